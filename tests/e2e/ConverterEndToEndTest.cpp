// The built converter, unattended, with Debian's Ghostscript.
#include <gtest/gtest.h>

#include <filesystem>

#include "PostScript.h"
#include "ProgramRunner.h"
#include "TempDir.h"

using namespace tolvane::test;

namespace {

struct Home {
  TempDir dir;
  std::map<std::string, std::string> env() const {
    return {{"HOME", dir / "home"},          {"XDG_CONFIG_HOME", dir / "home/.config"},
            {"XDG_DATA_HOME", dir / "home/.local/share"}, {"TOLVANE_UNATTENDED", "1"},
            {"TOLVANE_REGISTRY", ""},        {"TolvaneWorkingDir", ""},
            {"XDG_RUNTIME_DIR", dir.path()}, {"PATH", "/usr/bin:/bin"}};
  }
  ProgramResult tolvane(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {}) const {
    std::vector<std::string> argv{builtProgram("converter/Tolvane")};
    argv.insert(argv.end(), args.begin(), args.end());
    auto e = env();
    for (auto& [k, v] : extra) e[k] = v;
    return runProgram(argv, e);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

int pages(const std::string& pdf) {
  std::string info = toolOutput({"pdfinfo", pdf});
  auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

}  // namespace

TEST(ConverterEndToEnd, AutoRunMakesThePdfBesideThePostScript) {
  struct Case { const char* name; };
  for (auto c : {Case{"Brief.ps"}, Case{"Mein Brief (v2).ps"}, Case{"Relatório Ärger.prn"}, Case{"BRIEF.PS"},
                 Case{"it's.ps"}, Case{"a b/alice.ps"}}) {
    Home h;
    h.dir.write(c.name, postScript({"Erste Seite", "Zweite Seite"}));
    auto r = h.tolvane({h.dir / c.name, "/a"});
    std::string pdf = (h.dir / c.name).substr(0, (h.dir / c.name).rfind('.')) + ".pdf";
    EXPECT_EQ(r.exitStatus, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, "PDF: " + pdf + "\n") << c.name;
    EXPECT_EQ(pages(pdf), 2) << c.name;
    EXPECT_NE(toolOutput({"pdftotext", pdf, "-"}).find("Zweite Seite"), std::string::npos) << c.name;
    EXPECT_FALSE(h.exists(c.name)) << "the PostScript file is deleted";
    EXPECT_NE(r.err.find("open: " + pdf), std::string::npos);
  }
}

TEST(ConverterEndToEnd, FailuresKeepThePostScriptAndSaySo) {
  struct Case { const char* what; std::string content; bool olderPdf; };
  for (const auto& c : {Case{"not PostScript", "this is plain text, not a job\n", false},
                        Case{"broken PostScript", "%!PS\n/x 1 def x x undefinedoperator showpage\n", false},
                        Case{"broken, with an older PDF", "%!PS\nundefinedoperator\n", true}}) {
    Home h;
    h.dir.write("Job.ps", c.content);
    if (c.olderPdf) h.dir.write("Job.pdf", "%PDF-1.3 older");
    auto r = h.tolvane({h.dir / "Job.ps", "/a"});
    EXPECT_EQ(r.exitStatus, 1) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find("text \"Fehler beim erzugen des PDF! Kein PDF erstellt.\" icon warning"), std::string::npos)
        << c.what << r.err;
    EXPECT_TRUE(h.exists("Job.ps")) << c.what;
    if (c.olderPdf) EXPECT_EQ(h.dir.read("Job.pdf"), "%PDF-1.3 older") << c.what << ": the older PDF is kept";
    else EXPECT_FALSE(h.exists("Job.pdf")) << c.what;
  }
}

TEST(ConverterEndToEnd, AMissingInputFileGivesTextSeven) {
  Home h;
  auto r = h.tolvane({h.dir / "missing.ps", "/a"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Kein PDF erstellt."), std::string::npos);
  EXPECT_FALSE(h.exists("missing.pdf"));
}

TEST(ConverterEndToEnd, WithoutGhostscriptTextSixAndTheEnd) {
  Home h;
  h.dir.write("Job.ps", postScript({"x"}));
  auto r = h.tolvane({h.dir / "Job.ps", "/a"}, {{"PATH", h.dir / "nobin"}});
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  EXPECT_NE(r.err.find("AFPL Ghostscript 7.xx wurde nicht gefunden."), std::string::npos) << r.err;
  EXPECT_TRUE(h.exists("Job.ps"));
  EXPECT_TRUE(h.exists("home/.config/tolvane/Tolvane.ini"));
}

TEST(ConverterEndToEnd, TheCollectionFileRunsTheJobsOfTheSpoolFolder) {
  Home h;
  h.dir.write("spool dir/1.ps", postScript({"Job one"}));
  h.dir.write("spool dir/2.ps", postScript({"Job two a", "Job two b"}));
  std::string folder = h.dir / "spool dir/";
  h.dir.write("out/MultiDoc.ps", "(" + folder + "1.ps) run\r\n(" + folder + "2.ps) run\r\n\r\n");
  h.dir.write("secret.ps", postScript({"Secret"}));
  auto r = h.tolvane({h.dir / "out/MultiDoc.ps", "/a"}, {{"TolvaneWorkingDir", h.dir / "spool dir"}});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(pages(h.dir / "out/MultiDoc.pdf"), 3);
  EXPECT_FALSE(h.exists("out/MultiDoc.ps"));

  // Outside the spool folder nothing may be read (Ghostscript's own temp
  // folder aside, which is moved away from the test's folder here).
  h.dir.write("out/MultiDoc.ps", "(" + (h.dir / "secret.ps") + ") run\r\n\r\n");
  std::filesystem::remove(h.dir / "out/MultiDoc.pdf");
  std::filesystem::create_directories(h.dir / "tmp");
  r = h.tolvane({h.dir / "out/MultiDoc.ps", "/a"},
                {{"TolvaneWorkingDir", h.dir / "spool dir"}, {"TMPDIR", h.dir / "tmp"}});
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_TRUE(h.exists("out/MultiDoc.ps"));
  EXPECT_FALSE(h.exists("out/MultiDoc.pdf")) << "a failed run leaves no half PDF behind";
}

// The quiet form runs by itself only when the settings say so.
const char* const kQuietSettings =
    "gswin32c = /usr/bin/gs\r\nparam = -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE#pdfwrite \r\nAutoRun = true\r\n"
    "PdfQuality = printer\r\nPdfVersion = 1.4\r\nPdfFontRes = 300\r\nPdfImageRes = 300\r\nDelPs = true\r\n"
    "openpdf = true\r\n";

TEST(ConverterEndToEnd, QuietFormWritesTheNamedPdf) {
  Home h;
  h.dir.write("in.ps", postScript({"quiet"}));
  h.dir.write("home/.config/tolvane/Tolvane.ini", kQuietSettings);
  auto r = h.tolvane({"/q", "/o", h.dir / "OUT.pdf", h.dir / "IN.ps"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(pages(h.dir / "out.pdf"), 1);
  EXPECT_TRUE(h.exists("in.ps")) << "the quiet form deletes nothing";
  EXPECT_EQ(r.err.find("open:"), std::string::npos) << "and opens nothing";
}

TEST(ConverterEndToEnd, QuietFormTakesPathsWithABlankAndWithTheSwitch) {
  for (std::string folder : {"ab dir", "alice", "a b/x"}) {
    Home h;
    h.dir.write(folder + "/in.ps", postScript({"quiet one", "quiet two"}));
    h.dir.write("home/.config/tolvane/Tolvane.ini", kQuietSettings);
    auto r = h.tolvane({"/q", "/o", h.dir / (folder + "/out.pdf"), h.dir / (folder + "/in.ps")});
    EXPECT_EQ(r.exitStatus, 0) << folder << "\n" << r.err;
    EXPECT_EQ(r.err.find("Kein PDF erstellt."), std::string::npos) << folder << "\n" << r.err;
    EXPECT_EQ(pages(h.dir / (folder + "/out.pdf")), 2) << folder;
    EXPECT_NE(toolOutput({"pdftotext", h.dir / (folder + "/out.pdf"), "-"}).find("quiet two"), std::string::npos);
    EXPECT_TRUE(h.exists(folder + "/in.ps")) << folder;
  }
}
