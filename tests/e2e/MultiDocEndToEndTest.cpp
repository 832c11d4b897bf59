// Multi-document mode end to end: TolvaneA, Tolvane and tolvane-print as
// real processes, unattended, with Debian's Ghostscript, the mode switched
// through the assistant's control channel ("TolvaneA multidoc on|off").
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "PostScript.h"
#include "TestHome.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

// The assistant's control channel: "TolvaneA multidoc on|off".
ProgramResult control(const TestHome& d, const std::vector<std::string>& args) {
  std::vector<std::string> argv{builtProgram("assistant/TolvaneA")};
  argv.insert(argv.end(), args.begin(), args.end());
  return d.run(argv, 60);
}

// Switches the mode through the control channel, waiting for an assistant
// that is still starting, or still busy with its last collection.
void multiDoc(const TestHome& d, const std::string& state) {
  ProgramResult r;
  ASSERT_TRUE(eventually([&] { return (r = control(d, {"multidoc", state})).exitStatus != 1; }, 60)) << r.err;
  ASSERT_EQ(r.exitStatus, 0) << r.err;
}

// Prints a job and waits until the assistant has collected it as n.ps.
void printCollected(const TestHome& d, const std::string& job, int n) {
  d.dir.write("job.ps", job);
  auto r = d.print(d.dir / "job.ps");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  ASSERT_TRUE(eventually([&] { return fs::exists(d.install(std::to_string(n) + ".ps")); }, 30)) << d.assistantErr();
}

// Waits until the collection's PDF lies on the desktop and the assistant
// has deleted the collected jobs.
bool collectionDone(const TestHome& d, const std::string& pdf, int jobs) {
  return eventually([&] {
    bool gone = true;
    for (int n = 1; n <= jobs; ++n) gone = gone && !fs::exists(d.install(std::to_string(n) + ".ps"));
    return gone && fs::exists(d.desktop(pdf));
  }, 120);
}

std::string pagesOf(int job, int count) {
  return postScript(std::vector<std::string>(static_cast<std::size_t>(count), "Job " + std::to_string(job)),
                    "Teil " + std::to_string(job));
}

}  // namespace

TEST(MultiDocEndToEnd, JobsBecomeOnePdfInPrintOrderAndASecondCollectionItsOwn) {
  AssistantHome d;
  d.startAssistant();
  multiDoc(d, "on");
  for (int job = 1; job <= 3; ++job) printCollected(d, pagesOf(job, job), job);
  multiDoc(d, "off");
  ASSERT_TRUE(collectionDone(d, "MultiDoc.pdf", 3)) << d.assistantErr();
  EXPECT_EQ(pdfPages(d.desktop("MultiDoc.pdf")), 6);
  std::string text = toolOutput({"pdftotext", d.desktop("MultiDoc.pdf"), "-"});
  EXPECT_LT(text.find("Job 1"), text.find("Job 2"));
  EXPECT_LT(text.find("Job 2"), text.find("Job 3"));
  EXPECT_FALSE(fs::exists(d.desktop("MultiDoc.ps")));
  std::string first = d.dir.read("home/Desktop/MultiDoc.pdf");

  multiDoc(d, "on");
  printCollected(d, pagesOf(4, 1), 1);
  multiDoc(d, "off");
  ASSERT_TRUE(collectionDone(d, "MultiDoc (2).pdf", 1)) << d.assistantErr();
  EXPECT_EQ(pdfPages(d.desktop("MultiDoc (2).pdf")), 1);
  EXPECT_EQ(d.dir.read("home/Desktop/MultiDoc.pdf"), first) << "the first collection's PDF stays as it was";
  EXPECT_EQ(d.assistantErr().find("message box"), std::string::npos) << d.assistantErr();
}

TEST(MultiDocEndToEnd, ALinkAtTheNameAndTheUsersOwnFileAreLeftAlone) {
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "a planted link at MultiDoc.ps" : "the user's own multidoc.ps");
    AssistantHome d;
    d.dir.write("victim.txt", "keep");
    if (link) fs::create_symlink(d.dir / "victim.txt", d.desktop("MultiDoc.ps"));
    else d.dir.write("home/Desktop/multidoc.ps", "mine");
    d.startAssistant();
    multiDoc(d, "on");
    printCollected(d, pagesOf(1, 2), 1);
    multiDoc(d, "off");
    ASSERT_TRUE(collectionDone(d, "MultiDoc (2).pdf", 1)) << d.assistantErr();
    EXPECT_EQ(pdfPages(d.desktop("MultiDoc (2).pdf")), 2);
    EXPECT_EQ(d.dir.read("victim.txt"), "keep");
    if (link) EXPECT_TRUE(fs::is_symlink(d.desktop("MultiDoc.ps")));
    else EXPECT_EQ(d.dir.read("home/Desktop/multidoc.ps"), "mine");
  }
}

// Printed jobs are the user's alone (0600), and so is the PDF of their
// collection, whatever the umask would give a new file.
TEST(MultiDocEndToEnd, TheCollectionsPdfIsTheUsersAlone) {
  const mode_t before = ::umask(022);
  AssistantHome d;
  d.startAssistant();
  multiDoc(d, "on");
  printCollected(d, pagesOf(1, 1), 1);
  printCollected(d, pagesOf(2, 1), 2);
  multiDoc(d, "off");
  ASSERT_TRUE(collectionDone(d, "MultiDoc.pdf", 2)) << d.assistantErr();
  struct stat st;
  ASSERT_EQ(::stat(d.desktop("MultiDoc.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::umask(before);
}

TEST(MultiDocEndToEnd, AJobGhostscriptRejectsGoesToTheUserAndTheNextCollectionWorks) {
  AssistantHome d;
  d.startAssistant();
  multiDoc(d, "on");
  printCollected(d, pagesOf(1, 1), 1);
  std::string bad = "%!PS-Adobe-3.0\n%%Title: Kaputt\nno_such_operator\nshowpage\n";
  printCollected(d, bad, 2);
  multiDoc(d, "off");
  std::string folder = d.desktop("MultiDoc Aufträge/");
  ASSERT_TRUE(eventually([&] { return fs::exists(folder + "2.ps"); }, 120)) << d.assistantErr();
  EXPECT_EQ(d.dir.read("home/Desktop/MultiDoc Aufträge/2.ps"), bad);
  EXPECT_EQ(d.dir.read("home/Desktop/MultiDoc Aufträge/1.ps"), pagesOf(1, 1));
  ASSERT_TRUE(eventually([&] { return d.assistantErr().find("MultiDoc Aufträge") != std::string::npos; }, 10))
      << d.assistantErr();
  EXPECT_FALSE(fs::exists(d.desktop("MultiDoc.pdf")));
  EXPECT_FALSE(fs::exists(d.desktop("MultiDoc.ps")));

  multiDoc(d, "on");
  printCollected(d, pagesOf(3, 3), 1);
  multiDoc(d, "off");
  ASSERT_TRUE(collectionDone(d, "MultiDoc.pdf", 1)) << d.assistantErr();
  EXPECT_EQ(pdfPages(d.desktop("MultiDoc.pdf")), 3);
}

TEST(MultiDocEndToEnd, TheControlChannelSaysWhatWentWrong) {
  AssistantHome d;
  auto none = control(d, {"multidoc", "on"});
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_NE(none.err.find("no assistant runs"), std::string::npos) << none.err;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"multidoc", "sideways"}, {"--help"}}) {
    auto r = control(d, args);
    EXPECT_EQ(r.exitStatus, 2) << args[0];
    EXPECT_NE(r.err.find("usage: TolvaneA [multidoc on|off]"), std::string::npos) << r.err;
  }
  // Collected jobs left by an earlier run go to the user at the next start.
  d.dir.write("home/.local/share/tolvane/programs/Tolvane/1.ps", pagesOf(1, 1));
  d.dir.write("home/.local/share/tolvane/programs/Tolvane/2.ps", pagesOf(2, 1));
  d.startAssistant();
  ASSERT_TRUE(eventually([&] { return fs::exists(d.desktop("MultiDoc Aufträge/2.ps")); }, 30)) << d.assistantErr();
  EXPECT_EQ(d.dir.read("home/Desktop/MultiDoc Aufträge/1.ps"), pagesOf(1, 1));
  multiDoc(d, "on");
  auto again = control(d, {"multidoc", "on"});
  EXPECT_EQ(again.exitStatus, 0) << again.err;
}
