// A print server's office mode in the backend: its settings file, whose job
// a trusted submitter's claim makes it, the output folder it names, and the
// job converted at once into a folder of the user's (the converter stood in
// for by a function that writes the PDF as the converter does).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "common/SpoolProtocol.h"
#include "cups/DirectDelivery.h"
#include "cups/OfficeSite.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/VirtualClock.h"
#include "platform/linux/LinuxFiles.h"
#include "BuiltPdfReader.h"
#include "platform/linux/LinuxSpoolFolder.h"

using namespace tolvane;
using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

TEST(OfficeSiteTest, ReadsItsKeysAndPassesOverWhatItDoesNotKnow) {
  CapturedDiagnostics log;
  // Each line is read as "key = value", with the spaces around both sides dropped and a "#"
  // starting a trailing comment. The trusted submitters split on runs of spaces, so "  smbprint
  // lp " gives exactly two names.
  OfficeSite site = parseOfficeSite(
      "# written by tolvane-office\n"
      "office = on\n"
      "output-folder=~/PDF   # every user's own\n"
      "converter = /opt/t/Tolvane\n"
      "trusted-submitters =  smbprint   lp \n"
      "colour = blue\n"
      "no equals sign\n",
      log);
  EXPECT_TRUE(site.on);
  EXPECT_EQ(site.outputFolder, "~/PDF");
  EXPECT_EQ(site.converter, "/opt/t/Tolvane");
  EXPECT_EQ(site.trustedSubmitters, (std::vector<std::string>{"smbprint", "lp"}));
  EXPECT_TRUE(log.saidSomething("line 6: unknown key \"colour\""));
  EXPECT_TRUE(log.saidSomething("line 7: no \"key = value\""));

  // An empty converter value falls back to kDefaultConverter rather than being kept empty, and
  // "off" leaves office mode off.
  OfficeSite off = parseOfficeSite("office = off\nconverter =\n", log);
  EXPECT_FALSE(off.on);
  EXPECT_EQ(off.converter, kDefaultConverter);
  // An empty text gives a site whose office mode is off, as no key turns it on.
  EXPECT_FALSE(parseOfficeSite("", log).on);
}

TEST(OfficeSiteTest, OnlyAFileOfRootsAloneIsTaken) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root (the file must be root's)";
  TempDir dir;
  // The accepted baseline is root's own file (the test runs as root) at mode 0644, where only the
  // owner may write.
  dir.write("office.conf", "office = on\n");
  ::chmod((dir / "office.conf").c_str(), 0644);
  CapturedDiagnostics log;
  EXPECT_TRUE(readOfficeSite(dir / "office.conf", log).on);

  // Each case starts from a fresh copy of the accepted file at 0644 and spoils one property. Every
  // one of them must leave office mode off and say so in the diagnostics.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> spoil;
  } cases[] = {
      {"writable by others", [](const std::string& p) { ::chmod(p.c_str(), 0666); }},
      {"writable by its group", [](const std::string& p) { ::chmod(p.c_str(), 0664); }},
      {"another's", [](const std::string& p) { ASSERT_EQ(::chown(p.c_str(), 1, 1), 0); }},
      {"a link to root's file", [&dir](const std::string& p) {
         // The copy is replaced by a symlink whose target is the accepted root-owned file, so only
         // the link itself can make it refused.
         fs::remove(p);
         fs::create_symlink(dir / "office.conf", p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir / (std::string("spoiled-") + c.what);
    fs::copy_file(dir / "office.conf", path);
    ::chmod(path.c_str(), 0644);
    c.spoil(path);
    CapturedDiagnostics said;
    EXPECT_FALSE(readOfficeSite(path, said).on);
    EXPECT_TRUE(said.saidSomething("office mode stays off"));
  }
  CapturedDiagnostics quiet;
  // A missing file gives office mode off with an empty diagnostics log.
  EXPECT_FALSE(readOfficeSite(dir / "missing.conf", quiet).on);
  EXPECT_TRUE(quiet.said().empty()) << "no file is the usual case, not worth a word";
}

TEST(OfficeSiteTest, OnlyATrustedSubmitterNamesAnotherOwner) {
  OfficeSite site;
  site.trustedSubmitters = {"smbprint"};
  // The CUPS user owns the job unless it is root or named in trustedSubmitters. Only for those
  // does a non-empty tolvane-owner option name the owner; an empty one leaves root as owner.
  struct Case {
    std::string cupsUser, options, owner;
  } cases[] = {
      {"alice", "", "alice"},
      {"root", "tolvane-owner=alice", "alice"},          // Samba as root, authenticated by the socket
      {"smbprint", "tolvane-owner=alice", "alice"},      // a submitter the site trusts
      {"mallory", "tolvane-owner=alice", "mallory"},     // anyone else's claim is passed over
      {"alice", "tolvane-owner=alice", "alice"},
      {"root", "tolvane-owner=", "root"},
      {"mallory", "job-uuid=x tolvane-owner='alice'", "mallory"},
  };
  for (const Case& c : cases) {
    CapturedDiagnostics log;
    std::map<std::string, std::string> options;
    std::istringstream in(c.options);
    // Splits the option text on spaces into key=value pairs and strips one pair of single quotes.
    // So "job-uuid=x tolvane-owner='alice'" gives tolvane-owner = alice, and mallory still keeps
    // the job.
    for (std::string word; in >> word;) {
      auto eq = word.find('=');
      std::string value = word.substr(eq + 1);
      if (value.size() >= 2 && value.front() == '\'') value = value.substr(1, value.size() - 2);
      options[word.substr(0, eq)] = value;
    }
    EXPECT_EQ(jobOwner(c.cupsUser, options, site, log), c.owner) << c.cupsUser << " " << c.options;
    // The refusal is logged only when a claim was passed over. Here that is mallory's two cases;
    // alice claiming herself and root's empty claim log nothing.
    EXPECT_EQ(log.saidSomething("no trusted submitter"), c.owner == c.cupsUser && c.cupsUser == "mallory")
        << c.cupsUser << " " << c.options;
  }
}

TEST(OfficeSiteTest, TheOutputFolderIsTheUsersAndNeverClimbs) {
  struct Case {
    std::string pattern, folder;
  } cases[] = {
      {"", ""},
      {"~/PDF", "/home/alice/PDF"},
      {"~", "/home/alice"},
      {"/srv/pdf/%u", "/srv/pdf/alice"},
      {"/srv/%u/%u", "/srv/alice/alice"},
      {"PDF", ""},                      // relative: nowhere in particular
      {"~alice/PDF", ""},              // another's home is no pattern here
      {"/srv/pdf/../../etc", ""},
      {"~/./PDF", ""},
  };
  // "~" only at the start stands for the given home, and "%u" is replaced by the user name
  // wherever it appears. A relative pattern, "~name", or any "." or ".." component gives empty,
  // meaning no folder at all.
  for (const Case& c : cases) {
    OfficeSite site;
    site.outputFolder = c.pattern;
    EXPECT_EQ(siteOutputFolder(site, "alice", "/home/alice"), c.folder) << c.pattern;
  }
  OfficeSite climbing;
  climbing.outputFolder = "/srv/pdf/%u";
  // A user named ".." would turn "/srv/pdf/%u" into "/srv/pdf/..", which climbs out of /srv/pdf,
  // so the result is empty.
  EXPECT_EQ(siteOutputFolder(climbing, "..", "/home/x"), "") << "a name that climbs";
  // A name or a home that holds "%u" is taken as it is, once.
  EXPECT_EQ(siteOutputFolder(climbing, "a%ub", "/home/x"), "/srv/pdf/a%ub");
  OfficeSite home;
  home.outputFolder = "~/%u";
  // Traced: "~" becomes "/home/%u" and "%u" in the pattern becomes "bob", giving "/home/%u/bob".
  // The "%u" that came in with the home is not expanded again.
  EXPECT_EQ(siteOutputFolder(home, "bob", "/home/%u"), "/home/%u/bob");
}

TEST(DesktopOfHomeTest, TheUserDirsNameTheDesktop) {
  struct Case {
    std::string userDirs, desktop;  // the desktop below the home, or absolute
  } cases[] = {
      {"", "Desktop"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch"},
      {"XDG_DESKTOP_DIR=\"/data/desk\"\n", "/data/desk"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "Desktop"},
      {"XDG_DESKTOP_DIR=\"desk\"\n", "Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", "Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Schreib\rtisch\"\r\n", "Desktop"},
      {"XDG_DESKTOP_DIR=\"/data/de\tsk\"\n", "Desktop"},
  };
  // With no user-dirs file, the desktop is <home>/Desktop. The same holds for an XDG_DESKTOP_DIR
  // that is only $HOME, is relative, lacks its closing quote, or holds a carriage return or tab.
  // "$HOME/x" is taken below the home, and an absolute path is taken as it stands.
  for (const Case& c : cases) {
    TempDir home;
    if (!c.userDirs.empty()) {
      fs::create_directories(home / ".config");
      home.write(".config/user-dirs.dirs", c.userDirs);
    }
    // Relative expectations are joined to this case's own temporary home, since desktopOfHome
    // returns full paths.
    std::string expected = c.desktop.front() == '/' ? c.desktop : home / c.desktop;
    EXPECT_EQ(desktopOfHome(home.path()), expected) << c.userDirs;
  }
}

// The DSC title holds backslash-escaped parentheses; once delivered they give the name "Angebot
// (Entwurf)".
const std::string kPostScript =
    "%!PS-Adobe-3.0\n%%Title: (Angebot \\(Entwurf\\))\n%%EndComments\nshowpage\n%%EOF\n";
// A complete PDF whose catalog has no title, so the job's title has to name the file.
const std::string kUntitledPdf = "%PDF-1.4\n1 0 obj\n<</Type/Catalog>>\nendobj\ntrailer\n<</Root 1 0 R>>\n%%EOF\n";

// A job delivered into a folder of the test's own, with a converter that
// does what the real one does with a job: the PDF beside it, the job gone.
class DirectDeliveryTest : public ::testing::Test {
 protected:
  // Opens the test's folder as the spool folder and calls deliverDirect with the given data as its
  // input. The converter records each argument vector. It then fails to start, returns
  // converterStatus, or writes a PDF beside the job and removes the job.
  BackendStatus deliver(const std::string& data, const std::string& title = "Druckauftrag") {
    std::istringstream in(data);
    auto folder = LinuxSpoolFolder::open(dir.path(), clock);
    EXPECT_TRUE(folder) << folder.failure().text();
    RunConverter convert = [this](const std::vector<std::string>& argv) -> Result<int> {
      runs.push_back(argv);
      // A start failure with ENOENT, reported before any file is written.
      if (!converterStarts) return failure("start", argv[0], ENOENT);
      if (converterStatus != 0) return converterStatus;
      const std::string& job = argv[1];
      // argv[1] is the job's path; dropping its last three characters (".ps") and adding ".pdf"
      // keeps the base name, e.g. "Angebot (Entwurf).ps" becomes "Angebot (Entwurf).pdf".
      std::ofstream(job.substr(0, job.size() - 3) + ".pdf") << "%PDF-1.4\n";
      fs::remove(job);
      return 0;
    };
    return deliverDirect({title, "", &in, "/opt/tolvane/Tolvane"}, **folder, files, pdf, convert, log);
  }
  // Sorted so that expectations do not depend on the order in which the directory is listed.
  std::vector<std::string> namesInFolder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  VirtualClock clock;
  LinuxFiles files;
  LinuxPdfDocuments pdf = tolvane::test::builtPdfDocuments();
  CapturedDiagnostics log;
  std::vector<std::vector<std::string>> runs;
  bool converterStarts = true;
  int converterStatus = 0;
};

TEST_F(DirectDeliveryTest, AJobBecomesAPdfNamedAfterItsDocument) {
  // The converter gets the program, the job's path inside the folder and "/a", and afterwards only
  // the PDF is left.
  EXPECT_EQ(deliver(kPostScript), kBackendOk);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"/opt/tolvane/Tolvane", dir / "Angebot (Entwurf).ps", "/a"}));
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Angebot (Entwurf).pdf"});
}

TEST_F(DirectDeliveryTest, APdfWithoutTitleIsNamedAfterTheJob) {
  // Only "Quartalsbericht" from this job title reaches the file name; the leading "smbprn.00000012
  // " does not.
  EXPECT_EQ(deliver(kUntitledPdf, "smbprn.00000012 Quartalsbericht"), kBackendOk);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0][1], dir / "Quartalsbericht.ps");
  EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Quartalsbericht.pdf"});
}

TEST_F(DirectDeliveryTest, NothingOfTheUsersIsWrittenOverNorFollowed) {
  dir.write("Angebot (Entwurf).pdf", "mine");
  dir.write("angebot (entwurf) (2).PS", "mine too");
  dir.write("elsewhere", "not to be touched");
  fs::create_symlink(dir / "elsewhere", dir / "Angebot (Entwurf) (3).ps");
  // Names are compared without regard to case, and a symlink counts as taken. The base name is
  // taken by the .pdf, "(2)" by the upper-case ".PS" and "(3)" by the link, so the job lands as
  // "(4)".
  EXPECT_EQ(deliver(kPostScript), kBackendOk);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0][1], dir / "Angebot (Entwurf) (4).ps");
  EXPECT_EQ(dir.read("Angebot (Entwurf).pdf"), "mine");
  EXPECT_EQ(dir.read("angebot (entwurf) (2).PS"), "mine too");
  EXPECT_EQ(dir.read("elsewhere"), "not to be touched");
  EXPECT_TRUE(fs::exists(dir / "Angebot (Entwurf) (4).pdf"));
}

TEST_F(DirectDeliveryTest, AJobThatIsNotConvertedStaysUnderItsName) {
  struct Case {
    const char* what;
    bool starts;
    int status;
  } cases[] = {{"the converter does not start", false, 0}, {"the converter fails", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder and the recorded runs are emptied, so each case starts from the same empty
    // folder.
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    runs.clear();
    converterStarts = c.starts;
    converterStatus = c.status;
    // Whether the converter fails to start or exits non-zero, the backend returns kBackendCancel
    // and leaves the job file in place.
    EXPECT_EQ(deliver(kPostScript), kBackendCancel);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Angebot (Entwurf).ps"});
    // As the backend hands every job on: its title line made readable.
    EXPECT_EQ(dir.read("Angebot (Entwurf).ps"),
              "%!PS-Adobe-3.0\n%%Title: Angebot (Entwurf)\n%%EndComments\nshowpage\n%%EOF\n");
    EXPECT_TRUE(log.saidSomething("the job waits as " + (dir / "Angebot (Entwurf).ps")));
  }
}

TEST_F(DirectDeliveryTest, DataNoConverterReadsIsKeptAndNotConverted) {
  dir.write("Druckauftrag.prn", "an older one");
  // Data that is neither PostScript nor PDF is kept without a run of the converter. It lands as
  // ".prn" under the next free number beside the older file, which stays untouched.
  EXPECT_EQ(deliver("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\n"), kBackendCancel);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(namesInFolder(), (std::vector<std::string>{"Druckauftrag (2).prn", "Druckauftrag.prn"}));
  EXPECT_EQ(dir.read("Druckauftrag.prn"), "an older one");
}

// A document cut short on its way (a filter that failed part way) is
// neither converted nor kept: nothing of it reaches the user's folder.
TEST_F(DirectDeliveryTest, ADocumentCutShortIsNeitherConvertedNorKept) {
  dir.write("Druckauftrag.prn", "an older one");
  // Three truncations: a PostScript header with nothing after it, the PDF without its last 7
  // characters ("\n%%EOF\n"), and no data at all.
  for (const std::string& job : {std::string("%!PS-Adobe-3.0\n"), kUntitledPdf.substr(0, kUntitledPdf.size() - 7),
                                 std::string()}) {
    SCOPED_TRACE(job);
    // Each one returns kBackendCutShort, runs nothing and writes nothing, so only the older file
    // remains.
    EXPECT_EQ(deliver(job), kBackendCutShort);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Druckauftrag.prn"});
    EXPECT_TRUE(log.saidSomething("cut short")) << ::testing::PrintToString(log.said());
  }
}

}  // namespace
