// The built converter, unattended, with Debian's Ghostscript.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>

#include <regex>

#include "PostScript.h"
#include "RunningConverter.h"
#include "TestHome.h"
#include "base/Paths.h"

using namespace tolvane::test;
using tolvane::baseName;
using tolvane::dirName;
using tolvane::joinPath;

namespace {

// The built converter, run in the test home.
ProgramResult convert(const TestHome& h, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& changes = {}) {
  std::vector<std::string> argv{builtProgram("converter/Tolvane")};
  argv.insert(argv.end(), args.begin(), args.end());
  return h.run(argv, 120, changes);
}

bool exists(const TestHome& h, const std::string& name) { return std::filesystem::exists(h.dir / name); }

// The converter on a job that never ends, running until the test ends it.
std::unique_ptr<RunningConverter> endless(const TestHome& h, const std::string& name) {
  h.dir.write(name, "%!PS\n{} loop\n");
  std::vector<std::string> argv{builtProgram("converter/Tolvane"), h.dir / name, "/a"};
  return std::make_unique<RunningConverter>(argv, h.env());
}

// The files in a folder, hidden ones too, by name.
std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file() || e.is_symlink()) names.insert(e.path().filename().string());
  return names;
}

}  // namespace

TEST(ConverterEndToEnd, AutoRunMakesThePdfBesideThePostScript) {
  struct Case { const char* name; };
  for (auto c : {Case{"Brief.ps"}, Case{"Mein Brief (v2).ps"}, Case{"Relatório Ärger.prn"}, Case{"BRIEF.PS"},
                 Case{"it's.ps"}, Case{"a b/alice.ps"}}) {
    TestHome h;
    h.dir.write(c.name, postScript({"Erste Seite", "Zweite Seite"}));
    auto r = convert(h, {h.dir / c.name, "/a"});
    std::string pdf = (h.dir / c.name).substr(0, (h.dir / c.name).rfind('.')) + ".pdf";
    EXPECT_EQ(r.exitStatus, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, "PDF: " + pdf + "\n") << c.name;
    EXPECT_EQ(pdfPages(pdf), 2) << c.name;
    EXPECT_NE(toolOutput({"pdftotext", pdf, "-"}).find("Zweite Seite"), std::string::npos) << c.name;
    EXPECT_FALSE(exists(h, c.name)) << "the PostScript file is deleted";
    EXPECT_NE(r.err.find("open: " + pdf), std::string::npos);
  }
}

TEST(ConverterEndToEnd, FailuresKeepThePostScriptAndSaySo) {
  struct Case { const char* what; std::string content; bool olderPdf; };
  for (const auto& c : {Case{"not PostScript", "this is plain text, not a job\n", false},
                        Case{"broken PostScript", "%!PS\n/x 1 def x x undefinedoperator showpage\n", false},
                        Case{"broken, with an older PDF", "%!PS\nundefinedoperator\n", true}}) {
    TestHome h;
    h.dir.write("Job.ps", c.content);
    if (c.olderPdf) h.dir.write("Job.pdf", "%PDF-1.3 older");
    auto r = convert(h, {h.dir / "Job.ps", "/a"});
    EXPECT_EQ(r.exitStatus, 1) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find("text \"Fehler beim erzugen des PDF! Kein PDF erstellt.\" icon warning"), std::string::npos)
        << c.what << r.err;
    EXPECT_TRUE(exists(h, "Job.ps")) << c.what;
    if (c.olderPdf) EXPECT_EQ(h.dir.read("Job.pdf"), "%PDF-1.3 older") << c.what << ": the older PDF is kept";
    else EXPECT_FALSE(exists(h, "Job.pdf")) << c.what;
  }
}

TEST(ConverterEndToEnd, AMissingInputFileGivesTextSeven) {
  TestHome h;
  auto r = convert(h, {h.dir / "missing.ps", "/a"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Kein PDF erstellt."), std::string::npos);
  EXPECT_FALSE(exists(h, "missing.pdf"));
}

TEST(ConverterEndToEnd, WithoutGhostscriptTextSixAndTheEnd) {
  TestHome h;
  h.dir.write("Job.ps", postScript({"x"}));
  auto r = convert(h, {h.dir / "Job.ps", "/a"}, {{"PATH", h.dir / "nobin"}});
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  EXPECT_NE(r.err.find("AFPL Ghostscript 7.xx wurde nicht gefunden."), std::string::npos) << r.err;
  EXPECT_TRUE(exists(h, "Job.ps"));
  EXPECT_TRUE(exists(h, "home/.config/tolvane/Tolvane.ini"));
}

TEST(ConverterEndToEnd, TheCollectionFileRunsTheJobsOfTheSpoolFolder) {
  TestHome h;
  h.dir.write("spool dir/1.ps", postScript({"Job one"}));
  h.dir.write("spool dir/2.ps", postScript({"Job two a", "Job two b"}));
  std::string folder = h.dir / "spool dir/";
  h.dir.write("out/MultiDoc.ps", "(" + folder + "1.ps) run\r\n(" + folder + "2.ps) run\r\n\r\n");
  h.dir.write("secret.ps", postScript({"Secret"}));
  auto r = convert(h, {h.dir / "out/MultiDoc.ps", "/a"}, {{"TolvaneWorkingDir", h.dir / "spool dir"}});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(pdfPages(h.dir / "out/MultiDoc.pdf"), 3);
  EXPECT_FALSE(exists(h, "out/MultiDoc.ps"));

  // Outside the spool folder nothing may be read (Ghostscript's own temp
  // folder aside, which is moved away from the test's folder here).
  h.dir.write("out/MultiDoc.ps", "(" + (h.dir / "secret.ps") + ") run\r\n\r\n");
  std::filesystem::remove(h.dir / "out/MultiDoc.pdf");
  std::filesystem::create_directories(h.dir / "tmp");
  r = convert(h, {h.dir / "out/MultiDoc.ps", "/a"},
                {{"TolvaneWorkingDir", h.dir / "spool dir"}, {"TMPDIR", h.dir / "tmp"}});
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_TRUE(exists(h, "out/MultiDoc.ps"));
  EXPECT_FALSE(exists(h, "out/MultiDoc.pdf")) << "a failed run leaves no half PDF behind";
}

// The quiet form runs by itself only when the settings say so.
const char* const kQuietSettings =
    "gswin32c = /usr/bin/gs\r\nparam = -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE#pdfwrite \r\nAutoRun = true\r\n"
    "PdfQuality = printer\r\nPdfVersion = 1.4\r\nPdfFontRes = 300\r\nPdfImageRes = 300\r\nDelPs = true\r\n"
    "openpdf = true\r\n";

TEST(ConverterEndToEnd, QuietFormWritesTheNamedPdf) {
  TestHome h;
  h.dir.write("in.ps", postScript({"quiet"}));
  h.dir.write("home/.config/tolvane/Tolvane.ini", kQuietSettings);
  auto r = convert(h, {"/q", "/o", h.dir / "OUT.pdf", h.dir / "IN.ps"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(pdfPages(h.dir / "out.pdf"), 1);
  EXPECT_TRUE(exists(h, "in.ps")) << "the quiet form deletes nothing";
  EXPECT_EQ(r.err.find("open:"), std::string::npos) << "and opens nothing";
}

TEST(ConverterEndToEnd, QuietFormTakesPathsWithABlankAndWithTheSwitch) {
  for (std::string folder : {"ab dir", "alice", "a b/x"}) {
    TestHome h;
    h.dir.write(folder + "/in.ps", postScript({"quiet one", "quiet two"}));
    h.dir.write("home/.config/tolvane/Tolvane.ini", kQuietSettings);
    auto r = convert(h, {"/q", "/o", h.dir / (folder + "/out.pdf"), h.dir / (folder + "/in.ps")});
    EXPECT_EQ(r.exitStatus, 0) << folder << "\n" << r.err;
    EXPECT_EQ(r.err.find("Kein PDF erstellt."), std::string::npos) << folder << "\n" << r.err;
    EXPECT_EQ(pdfPages(h.dir / (folder + "/out.pdf")), 2) << folder;
    EXPECT_NE(toolOutput({"pdftotext", h.dir / (folder + "/out.pdf"), "-"}).find("quiet two"), std::string::npos);
    EXPECT_TRUE(exists(h, folder + "/in.ps")) << folder;
  }
}

// "%d" and its kin in a name are no page numbers for Ghostscript: each job
// makes its own PDF, and the user's 1.pdf and 2.pdf beside it stay as they are.
TEST(ConverterEndToEnd, PercentSignsInNamesAreThemselves) {
  for (std::string name : {"%d", "Rabatt 20% Sommer", "%s%s%n", "100%", "%%", "20% dir/%d", "%02d %x %l %"}) {
    TestHome h;
    std::string folder = dirName(h.dir / name);
    std::filesystem::create_directories(folder);
    for (const char* mine : {"1.pdf", "2.pdf", "01.pdf"}) h.dir.write(joinPath(dirName(name), mine), "mine");
    h.dir.write(name + ".ps", postScript({"Seite eins", "Seite zwei"}));
    auto r = convert(h, {h.dir / (name + ".ps"), "/a"});
    EXPECT_EQ(r.exitStatus, 0) << name << "\n" << r.err;
    EXPECT_EQ(r.out, "PDF: " + (h.dir / name) + ".pdf\n") << name;
    EXPECT_EQ(pdfPages(h.dir / (name + ".pdf")), 2) << name;
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"1.pdf", "2.pdf", "01.pdf", baseName(name) + ".pdf"})) << name;
    for (const char* mine : {"1.pdf", "2.pdf", "01.pdf"})
      EXPECT_EQ(h.dir.read(joinPath(dirName(name), mine)), "mine") << name;
  }
}

// A failed run never touches an older PDF of the same name, however long the
// name; a run that succeeds replaces it, and a link there is replaced, not
// written through.
TEST(ConverterEndToEnd, AnOlderPdfIsTouchedOnlyByASuccessfulRun) {
  std::string longName(251, 'x');  // "x…x.pdf" is 255 bytes, the longest name there is
  for (std::string name : {std::string("Brief"), longName}) {
    TestHome h;
    h.dir.write(name + ".pdf", "%PDF-1.3 older");
    h.dir.write(name + ".ps", "%!PS\nundefinedoperator\n");
    auto r = convert(h, {h.dir / (name + ".ps"), "/a"});
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_EQ(h.dir.read(name + ".pdf"), "%PDF-1.3 older") << name.size();
    EXPECT_EQ(filesIn(h.dir.path()), (std::set<std::string>{name + ".ps", name + ".pdf"})) << "nothing left aside";

    h.dir.write(name + ".ps", postScript({"neu"}));
    r = convert(h, {h.dir / (name + ".ps"), "/a"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(pdfPages(h.dir / (name + ".pdf")), 1) << name.size();
    EXPECT_EQ(filesIn(h.dir.path()), std::set<std::string>{name + ".pdf"});
  }
  TestHome h;
  h.dir.write("victim.txt", "mine");
  std::filesystem::create_symlink(h.dir / "victim.txt", h.dir / "Brief.pdf");
  h.dir.write("Brief.ps", postScript({"neu"}));
  auto r = convert(h, {h.dir / "Brief.ps", "/a"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(std::filesystem::is_symlink(h.dir / "Brief.pdf"));
  EXPECT_EQ(pdfPages(h.dir / "Brief.pdf"), 1);
  EXPECT_EQ(h.dir.read("victim.txt"), "mine");
}

TEST(ConverterEndToEnd, TheSwitchAloneIsNoSuccess) {
  for (std::vector<std::string> args : {std::vector<std::string>{"/a"}, {"", "/a"}, {" ", "/a"}}) {
    TestHome h;
    auto r = convert(h, args);
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_EQ(r.out.find("PDF:"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Kein PDF erstellt."), std::string::npos) << r.err;
    EXPECT_EQ(filesIn(h.dir.path()), std::set<std::string>{});
  }
}

// Ghostscript's entries exported on Windows and imported here name
// C:\gs\...\gswin32c.exe: the converter runs gs from the PATH instead.
TEST(ConverterEndToEnd, ImportedWindowsEntriesFallBackToGsOnThePath) {
  TestHome h;
  h.dir.write("gs.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n"
                        "\"GS_DLL\"=\"C:\\\\gs\\\\gs7.04\\\\bin\\\\gsdll32.dll\"\r\n");
  ASSERT_EQ(h.run({builtProgram("tools/tolvane-registry"), "import", h.dir / "gs.reg"}, 120,
                  {{"TOLVANE_REGISTRY", h.dir / "home/registry.reg"}})
                .exitStatus,
            0);
  h.dir.write("Job.ps", postScript({"x"}));
  auto r = convert(h, {h.dir / "Job.ps", "/a"}, {{"TOLVANE_REGISTRY", h.dir / "home/registry.reg"}});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(pdfPages(h.dir / "Job.pdf"), 1);
}

// A signal ends the converter as closing its window does: Ghostscript is
// stopped, its file removed, the older PDF and the job kept, and the status
// says that no PDF was made.
TEST(ConverterEndToEnd, ASignalStopsGhostscriptAndLeavesNothingBehind) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    TestHome h;
    h.dir.write("Job.pdf", "%PDF-1.3 older");
    auto converter = endless(h, "Job.ps");
    pid_t gs = converter->waitForGhostscript();
    ASSERT_GT(gs, 0) << sig;
    converter->signal(sig);
    EXPECT_EQ(converter->wait(), 3) << sig;
    EXPECT_TRUE(ends(gs)) << sig << ": Ghostscript does not outlive the converter";
    EXPECT_EQ(h.dir.read("Job.pdf"), "%PDF-1.3 older") << sig;
    EXPECT_EQ(filesIn(h.dir.path()), (std::set<std::string>{"Job.ps", "Job.pdf"})) << sig;
  }
}

// SIGKILL can't be caught: Ghostscript is killed with the converter all the
// same, and all that is left is its hidden file, recognisably ours.
TEST(ConverterEndToEnd, AKilledConverterTakesGhostscriptWithIt) {
  TestHome h;
  h.dir.write("Job.pdf", "%PDF-1.3 older");
  auto converter = endless(h, "Job.ps");
  pid_t gs = converter->waitForGhostscript();
  ASSERT_GT(gs, 0);
  converter->signal(SIGKILL);
  EXPECT_EQ(converter->wait(), 128 + SIGKILL);
  EXPECT_TRUE(ends(gs)) << "Ghostscript does not outlive the converter";
  EXPECT_EQ(h.dir.read("Job.pdf"), "%PDF-1.3 older");
  auto left = filesIn(h.dir.path());
  left.erase("Job.ps");
  left.erase("Job.pdf");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(std::regex_match(*left.begin(), std::regex(R"(\.~tolvane-[A-Za-z0-9]{6}\.pdf)"))) << *left.begin();
}

TEST(ConverterEndToEnd, GhostscriptPastTheLimitIsStoppedWithTextSeven) {
  TestHome h;
  h.dir.write("Job.ps", "%!PS\n{} loop\n");
  auto r = convert(h, {h.dir / "Job.ps", "/a"}, {{"TOLVANE_GS_TIMEOUT", "2"}});
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_NE(r.err.find("Ghostscript ran longer than 2 s and was stopped"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("text \"Fehler beim erzugen des PDF! Kein PDF erstellt.\" icon warning"), std::string::npos);
  EXPECT_EQ(filesIn(h.dir.path()), std::set<std::string>{"Job.ps"});
}

// Unattended, the converter asks Ghostscript once what it understands and
// keeps the answer in the user's cache folder; the next run takes it from
// there and leaves the file as it was.
TEST(ConverterEndToEnd, TheAnswerOfGhostscriptIsKeptForTheNextRun) {
  TestHome h;
  const std::string cache = h.dir / "home/.cache/tolvane/ghostscript-probe";
  std::string kept;
  std::filesystem::file_time_type keptTime;
  for (int run = 1; run <= 2; ++run) {
    h.dir.write("Brief.ps", postScript({"Seite " + std::to_string(run)}));
    auto r = convert(h, {h.dir / "Brief.ps", "/a"});
    ASSERT_EQ(r.exitStatus, 0) << run << "\n" << r.err;
    EXPECT_EQ(pdfPages(h.dir / "Brief.pdf"), 1) << run;
    EXPECT_EQ(r.err.find("can't be kept"), std::string::npos) << r.err;
    ASSERT_TRUE(std::filesystem::is_regular_file(cache)) << run;
    if (run == 1) {
      kept = h.dir.read("home/.cache/tolvane/ghostscript-probe");
      keptTime = std::filesystem::last_write_time(cache);
      EXPECT_NE(kept.find("/usr/bin/gs\n"), std::string::npos) << kept;
      continue;
    }
    EXPECT_EQ(h.dir.read("home/.cache/tolvane/ghostscript-probe"), kept);
    EXPECT_EQ(std::filesystem::last_write_time(cache), keptTime) << "taken, not asked and written again";
  }
}

namespace {

// A copy of the built converter in a folder of the test's, with the PDF
// reader beside it and whatever else a test puts there.
std::string converterCopy(const TestHome& h) {
  std::filesystem::create_directories(h.dir / "programs");
  const std::string copy = h.dir / "programs/Tolvane";
  std::filesystem::copy_file(builtProgram("converter/Tolvane"), copy);
  std::filesystem::copy_file(builtProgram("platform/tolvane-pdf"), h.dir / "programs/tolvane-pdf");
  return copy;
}

// Where a user may watch: a display and no unattended mode.
const std::map<std::string, std::string> kWatched{
    {"DISPLAY", ":97"}, {"QT_QPA_PLATFORM", ""}, {"TOLVANE_UNATTENDED", ""}};

}  // namespace

// Where a user may watch, the converter becomes the program with the window
// beside it, with the same arguments. A stand-in records them.
TEST(ConverterEndToEnd, WatchedItBecomesTheWindowProgramBesideIt) {
  TestHome h;
  const std::string converter = converterCopy(h);
  h.dir.write("programs/tolvane-converter-window", "#!/bin/sh\necho \" $*\" >\"$HOME/../window-run\"\n");
  std::filesystem::permissions(h.dir / "programs/tolvane-converter-window", std::filesystem::perms::owner_all);
  h.dir.write("Brief.ps", postScript({"Seite"}));
  auto r = h.run({converter, h.dir / "Brief.ps", "/a"}, 60, kWatched);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  ASSERT_TRUE(exists(h, "window-run")) << r.err;
  EXPECT_NE(h.dir.read("window-run").find(" " + (h.dir / "Brief.ps") + " /a"), std::string::npos)
      << h.dir.read("window-run");
  EXPECT_FALSE(exists(h, "Brief.pdf")) << "the window program converts, not this one";
  auto unattended = h.run({converter, h.dir / "Brief.ps", "/a"}, 60);
  EXPECT_EQ(unattended.exitStatus, 0) << unattended.err;
  EXPECT_TRUE(exists(h, "Brief.pdf")) << "unattended it converts itself";
}

// Without the window program beside it the job is still converted, and
// standard error says why no window came.
TEST(ConverterEndToEnd, WatchedWithoutTheWindowProgramItStillConverts) {
  TestHome h;
  const std::string converter = converterCopy(h);
  h.dir.write("Brief.ps", postScript({"Seite"}));
  auto r = h.run({converter, h.dir / "Brief.ps", "/a"}, 60, kWatched);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(exists(h, "Brief.pdf"));
  EXPECT_NE(r.err.find("tolvane-converter-window"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the converter goes on without its window"), std::string::npos) << r.err;
}

// Ghostscript 10 ends with status 0 where the disk fills up under it
// ("ioerror (-12) on closing pdfwrite device"), its PDF cut short: the
// converter replaces nothing with it, keeps the job and says why.
namespace {

void expectNothingReplaced(const ProgramResult& r, const std::string& folder) {
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_NE(r.err.find("Kein PDF erstellt."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Ghostscript's PDF is not taken (check the PDF " + folder + "/.~tolvane-"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fileText(folder + "/Job.pdf") == "%PDF-1.3 older") << "the older PDF stays";
  EXPECT_EQ(filesIn(folder), (std::set<std::string>{"Job.pdf", "Job.ps"})) << "the job stays, nothing is left";
}

}  // namespace

TEST(ConverterEndToEnd, GhostscriptsPdfCutShortReplacesNothing) {
  TestHome h;
  // Ghostscript's stand-in: the real one, whose PDF then loses its second half.
  h.dir.write("bin/gs",
              "#!/bin/sh\n/usr/bin/gs \"$@\" || exit\n"
              "for a; do case \"$a\" in -sOutputFile#*) out=${a#-sOutputFile#};; esac; done\n"
              "[ -z \"$out\" ] || truncate -s $(($(stat -c %s \"$out\") / 2)) \"$out\"\nexit 0\n");
  std::filesystem::permissions(h.dir / "bin/gs", std::filesystem::perms::owner_all);
  h.dir.write("jobs/Job.ps", postScript({"Erste Seite", "Zweite Seite"}));
  h.dir.write("jobs/Job.pdf", "%PDF-1.3 older");
  auto r = convert(h, {h.dir / "jobs/Job.ps", "/a"}, {{"PATH", (h.dir / "bin") + ":/usr/bin:/bin"}});
  expectNothingReplaced(r, h.dir / "jobs");
}

// A file system of 512 KiB of its own (root only) that the job's PDF, of
// 2000 pages and some 850 KB, overflows when Ghostscript ends the PDF (with
// more pages it would fail already on a page, and end with status 1).
TEST(ConverterEndToEnd, AFullDiskUnderGhostscriptReplacesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root";
  TestHome h;
  const std::string disk = h.dir / "disk";
  std::filesystem::create_directories(disk);
  auto mounted = h.run({"/usr/bin/mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", disk});
  if (mounted.exitStatus != 0) GTEST_SKIP() << "no tmpfs can be mounted here: " << mounted.err;
  struct Unmount {
    const TestHome& h;
    std::string disk;
    ~Unmount() { h.run({"/usr/bin/umount", disk}); }
  } unmount{h, disk};
  h.dir.write("disk/Job.ps",
              "%!PS\n1 1 2000 { /n exch def /Helvetica findfont 12 scalefont setfont 72 720 moveto "
              "n 20 string cvs show showpage } for\n");
  h.dir.write("disk/Job.pdf", "%PDF-1.3 older");
  auto r = convert(h, {disk + "/Job.ps", "/a"});
  expectNothingReplaced(r, disk);
}
