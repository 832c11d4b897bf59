// What a printed document's PostScript can reach through the converter's
// Ghostscript, and who may read the PDF: the built converter, unattended,
// with Debian's Ghostscript.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "PostScript.h"
#include "RunningConverter.h"
#include "SamplePdf.h"
#include "TestHome.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

ProgramResult convert(const TestHome& h, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& changes = {}) {
  std::vector<std::string> argv{builtProgram("converter/Tolvane")};
  argv.insert(argv.end(), args.begin(), args.end());
  return h.run(argv, 120, changes);
}

// PostScript that reads the file's first line and shows it on the page,
// or "verweigert" where Ghostscript refuses it.
std::string showRead(const std::string& path) {
  return "72 700 moveto mark { (" + path +
         ") (r) file 200 string readline pop } stopped { cleartomark (verweigert) } { exch pop } ifelse show\n";
}

// PostScript that writes "fremd" into the file, where Ghostscript lets it.
std::string tryWrite(const std::string& path) {
  return "mark { (" + path + ") (w) file dup (fremd) writestring closefile } stopped pop cleartomark\n";
}

std::string pageOf(const std::string& body) {
  return "/Helvetica findfont 20 scalefont setfont\n" + body + "showpage\n";
}

std::string textOf(const std::string& pdf) { return toolOutput({"pdftotext", pdf, "-"}); }

// Everything in a folder, folders too, by name.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

unsigned modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The process's umask for the test's scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : before_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(before_); }

 private:
  mode_t before_;
};

}  // namespace

// The temp folder that the user's programs are given (TMPDIR) is shared:
// a link planted there (/tmp/x -> ~/.profile) was written through, and a
// file there was read into the PDF. Ghostscript now gets a folder of its
// own inside it, which goes when the run ends; the document reaches
// nothing beside it, nor the user's other files.
TEST(GhostscriptReachEndToEnd, ADocumentReachesNothingInTheTempFolderNorBesideItself) {
  TestHome h;
  const std::string tmp = h.dir / "tmp";
  h.dir.write("tmp/secret.txt", "Geheimnis aus tmp\n");
  h.dir.write("home/.profile", "meins\n");
  h.dir.write("Nachbar.txt", "Geheimnis daneben\n");
  fs::create_symlink(h.home(".profile"), tmp + "/x");
  std::string body = showRead(tmp + "/secret.txt") + tryWrite(tmp + "/x") + tryWrite(tmp + "/planted.txt") +
                     "showpage\n" + showRead(h.dir / "Nachbar.txt") + tryWrite(h.dir / "Nachbar.txt") +
                     "showpage\n" + showRead(h.home(".profile"));
  h.dir.write("Job.ps", postScriptOf({pageOf(body)}, "Job"));
  auto r = convert(h, {h.dir / "Job.ps", "/a"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string text = textOf(h.dir / "Job.pdf");
  EXPECT_EQ(text.find("Geheimnis"), std::string::npos) << text;
  EXPECT_EQ(text.find("meins"), std::string::npos) << text;
  EXPECT_EQ(pdfPages(h.dir / "Job.pdf"), 3);
  EXPECT_EQ(h.dir.read("home/.profile"), "meins\n") << "written through the link in the temp folder";
  EXPECT_EQ(h.dir.read("Nachbar.txt"), "Geheimnis daneben\n");
  EXPECT_EQ(namesIn(tmp), (std::set<std::string>{"secret.txt", "x"})) << "nothing planted, nothing left behind";
}

// While Ghostscript runs, TMPDIR, TEMP and TMP name a folder of its own
// (mode 0700, in the user's temp folder); it goes when the run is stopped.
TEST(GhostscriptReachEndToEnd, GhostscriptsTempFolderIsItsOwnAndGoesWithTheRun) {
  TestHome h;
  h.dir.write("Job.ps", "%!PS\n{} loop\n");
  RunningConverter converter({builtProgram("converter/Tolvane"), h.dir / "Job.ps", "/a"}, h.env());
  pid_t gs = converter.waitForGhostscript();
  ASSERT_GT(gs, 0);
  std::ifstream in("/proc/" + std::to_string(gs) + "/environ");
  std::map<std::string, std::string> env;
  for (std::string entry; std::getline(in, entry, '\0');)
    if (auto eq = entry.find('='); eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  const std::string own = env["TMPDIR"];
  EXPECT_EQ(env["TEMP"], own);
  EXPECT_EQ(env["TMP"], own);
  EXPECT_EQ(own.rfind(h.dir / "tmp/", 0), 0u) << own;
  EXPECT_TRUE(fs::is_directory(own)) << own;
  EXPECT_EQ(modeOf(own), 0700u) << own;
  converter.signal(SIGTERM);
  EXPECT_EQ(converter.wait(), 3);
  EXPECT_FALSE(fs::exists(own)) << own;
  EXPECT_EQ(namesIn(h.dir / "tmp"), std::set<std::string>{});
}

// A collected job may read the jobs of its collection, and no other file
// of the spool folder: not a job that waits there for a PDF of its own.
TEST(GhostscriptReachEndToEnd, ACollectedJobReadsNoOtherFileOfTheSpoolFolder) {
  TestHome h;
  const std::string spool = h.dir / "spool dir";
  h.dir.write("spool dir/tolvane.ps.1", "Geheimnis eines anderen Auftrags\n");
  const std::string reads = showRead(spool + "/tolvane.ps.1") + showRead(spool + "/2.ps");
  h.dir.write("spool dir/1.ps", postScriptOf({pageOf(reads)}, "Eins"));
  h.dir.write("spool dir/2.ps", postScript({"Zwei"}));
  h.dir.write("out/MultiDoc.ps", "(" + spool + "/1.ps) run\r\n(" + spool + "/2.ps) run\r\n\r\n");
  auto r = convert(h, {h.dir / "out/MultiDoc.ps", "/a"}, {{"TolvaneWorkingDir", spool}});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(pdfPages(h.dir / "out/MultiDoc.pdf"), 2);
  const std::string text = textOf(h.dir / "out/MultiDoc.pdf");
  EXPECT_EQ(text.find("Geheimnis"), std::string::npos) << text;
  EXPECT_NE(text.find("verweigert"), std::string::npos) << text;
  EXPECT_NE(text.find("%!PS-Adobe-3.0"), std::string::npos) << "the collection's own job is readable: " << text;
  EXPECT_NE(text.find("Zwei"), std::string::npos) << text;
}

// The PDF may be read and written by no one else who may not read and
// write its source, and never by more than the umask allows: a printed job
// (0600) gives a PDF of the user's alone, a user's own file a PDF as
// readable as it is. The user may always read and write their new PDF.
TEST(GhostscriptReachEndToEnd, ThePdfIsAsPrivateAsItsSource) {
  struct Case { unsigned source; mode_t umask; unsigned pdf; bool pdfJob; };
  for (auto c : {Case{0600, 022, 0600, false}, Case{0640, 022, 0640, false}, Case{0644, 022, 0644, false},
                 Case{0666, 022, 0644, false}, Case{0664, 002, 0664, false}, Case{0644, 077, 0600, false},
                 Case{0400, 022, 0600, false}, Case{0604, 022, 0604, false}, Case{0600, 022, 0600, true},
                 Case{0644, 022, 0644, true}}) {
    TestHome h;
    ScopedUmask mask(c.umask);
    h.dir.write("Job.ps", c.pdfJob ? pdfSample({"Seite"}, "(Brief)") : postScript({"x"}));
    fs::permissions(h.dir / "Job.ps", static_cast<fs::perms>(c.source));
    auto r = convert(h, {h.dir / "Job.ps", "/a"});
    char what[64];
    std::snprintf(what, sizeof what, "source %04o, umask %03o%s", c.source, static_cast<unsigned>(c.umask),
                  c.pdfJob ? ", a PDF job" : "");
    ASSERT_EQ(r.exitStatus, 0) << what << "\n" << r.err;
    EXPECT_EQ(modeOf(h.dir / "Job.pdf"), c.pdf) << what;
  }
}

// Nor does the quiet form make a PDF more readable than its source.
TEST(GhostscriptReachEndToEnd, TheQuietFormsPdfIsAsPrivateAsItsSource) {
  TestHome h;
  ScopedUmask mask(022);
  h.dir.write("home/.config/tolvane/Tolvane.ini",
              "gswin32c = /usr/bin/gs\r\nparam = -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE#pdfwrite \r\nAutoRun = true\r\n"
              "PdfQuality = printer\r\nPdfVersion = 1.4\r\nPdfFontRes = 300\r\nPdfImageRes = 300\r\n");
  h.dir.write("in.ps", postScript({"x"}));
  fs::permissions(h.dir / "in.ps", fs::perms::owner_read | fs::perms::owner_write);
  auto r = convert(h, {"/q", "/o", h.dir / "out.pdf", h.dir / "in.ps"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(modeOf(h.dir / "out.pdf"), 0600u);
}

// A folder that another user owns, or that others may write into without
// the sticky bit, gets no PDF: the PostScript file stays, and standard
// error says why. A link on the way counts as the folder it leads to.
TEST(GhostscriptReachEndToEnd, NoPdfGoesIntoAFolderThatIsNotTheUsersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  struct Case { const char* what; unsigned owner; unsigned mode; bool link; const char* why; };
  for (auto c : {Case{"another's", 54321, 0777, false, "belongs to user id 54321"},
                 Case{"another's, by a link", 54321, 0755, true, "belongs to user id 54321"},
                 Case{"open to all", 0, 0777, false, "others may write into it"}}) {
    TestHome h;
    const std::string folder = h.dir / "foreign";
    h.dir.write("foreign/Job.ps", postScript({"x"}));
    ASSERT_EQ(::chown(folder.c_str(), c.owner, 0), 0);
    fs::permissions(folder, static_cast<fs::perms>(c.mode));
    const std::string at = c.link ? h.dir / "link" : folder;
    if (c.link) fs::create_directory_symlink(folder, at);
    auto r = convert(h, {at + "/Job.ps", "/a"});
    EXPECT_EQ(r.exitStatus, 1) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find("Kein PDF erstellt."), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"Job.ps"}) << c.what;
  }
}
