// What used to stop all printing in silence, with the real TolvaneA,
// Tolvane, tolvane-print and Ghostscript, unattended, in a temporary home.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <thread>

#include "PostScript.h"
#include "TestHome.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

// Prints a one-page job with that title.
ProgramResult printTitled(const TestHome& h, const std::string& title) {
  h.dir.write("job.ps", postScript({"page"}, title));
  return h.print(h.dir / "job.ps");
}

}  // namespace

// The job is copied into an output folder on another file system and its
// PDF made there.
TEST(StallEndToEnd, AnOutputFolderOnAnotherFileSystemGetsItsJobs) {
  AssistantHome h;
  QTemporaryDir out("/dev/shm/tolvane-out-XXXXXX");
  struct stat a, b;
  if (!out.isValid() || ::stat(h.dir.path().c_str(), &a) != 0 ||
      ::stat(out.path().toStdString().c_str(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system";
  const std::string folder = out.path().toStdString();
  h.vars["TolvaneOutputDir"] = folder;
  h.startAssistant();
  auto r = printTitled(h, "Fernbrief.doc");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(eventually([&] { return fs::exists(folder + "/Fernbrief.pdf") && !fs::exists(folder + "/Fernbrief.ps"); },
                        60))
      << h.assistantErr();
  EXPECT_FALSE(fs::exists(h.install("Step1.ps")));
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().rfind(".tolvane", 0), std::string::npos) << "no temporary file stays";
}

// A damaged registry store stops every job. The assistant says so once, as
// one message and one line on standard error, not at every poll. (The job
// is printed while the store still names the printer.)
TEST(StallEndToEnd, ADamagedRegistryStoreIsToldOnce) {
  AssistantHome h;
  auto r = printTitled(h, "Brief.doc");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  h.dir.write("home/.local/share/tolvane/registry.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software]\r\nbroken\r\n");
  h.startAssistant();
  const std::string notice = "message box: title \"Tolvane Assistent\" text \"Ein Druckauftrag wartet";
  ASSERT_TRUE(eventually([&] { return h.timesSaid(notice) > 0; }, 30)) << h.assistantErr();
  std::this_thread::sleep_for(std::chrono::seconds(7));  // two more polls
  EXPECT_EQ(h.timesSaid(notice), 1) << h.assistantErr();
  EXPECT_EQ(h.timesSaid("does not move on: the desktop folder can't be read from the registry store"), 1);
  EXPECT_EQ(h.timesSaid("registry.reg:3: registry store damaged"), 1) << h.assistantErr();
  EXPECT_TRUE(fs::exists(h.install("Step1.ps"))) << "the job waits, it is not lost";
}

// A desktop that leads to another user's folder (a link at ~/Desktop), or
// to a folder that everyone may write into without the sticky bit, gets no
// job: there the job could be read and replaced by others. The job waits in
// the spool folder, the user is told once and why, and it moves on as soon
// as the desktop is the user's own again.
TEST(StallEndToEnd, ADesktopThatIsNotTheUsersOwnGetsNoJob) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  struct Case { const char* what; unsigned owner; unsigned mode; const char* why; };
  for (auto c : {Case{"another's folder", 54321, 0777, "belongs to user id 54321"},
                 Case{"a folder open to all", 0, 0777, "others may write into it"}}) {
    AssistantHome h;
    const std::string foreign = h.dir / "foreign";
    fs::create_directory(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), c.owner, 0), 0);
    fs::permissions(foreign, static_cast<fs::perms>(c.mode));
    fs::remove(h.home("Desktop"));
    fs::create_directory_symlink(foreign, h.home("Desktop"));
    h.startAssistant();
    ASSERT_EQ(printTitled(h, "Salary Report").exitStatus, 0);
    const std::string notice = "message box: title \"Tolvane Assistent\" text \"Ein Druckauftrag wartet";
    ASSERT_TRUE(eventually([&] { return h.timesSaid(notice) > 0; }, 30)) << c.what << "\n" << h.assistantErr();
    std::this_thread::sleep_for(std::chrono::seconds(7));  // two more polls
    EXPECT_EQ(h.timesSaid(notice), 1) << c.what << "\n" << h.assistantErr();
    EXPECT_EQ(h.timesSaid("is not the user's own"), 1) << c.what << "\n" << h.assistantErr();
    EXPECT_GT(h.timesSaid(c.why), 0) << c.what << "\n" << h.assistantErr();
    EXPECT_TRUE(fs::exists(h.install("Step1.ps"))) << c.what;
    EXPECT_TRUE(fs::is_empty(foreign)) << c.what;

    fs::remove(h.home("Desktop"));
    fs::create_directory(h.home("Desktop"));
    EXPECT_TRUE(h.pdfsAppear({"Salary Report"}, 60)) << c.what << "\n" << h.assistantErr();
    EXPECT_TRUE(fs::is_empty(foreign)) << c.what;
  }
}
