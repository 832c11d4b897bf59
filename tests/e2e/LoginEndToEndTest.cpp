// tolvane-login as the desktop runs it at a login, in a test home with a
// distribution folder of the built programs: the first login sets the user
// up through Setup from that folder; the next finds the user set up, only
// starts the assistant, and ends at once; root is left alone. As root the
// user is an id of an ordinary account without an entry of its own
// (setpriv), which the home is given to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>

#include "TestHome.h"
#include "platform/linux/support/SingleInstance.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kTestUser = 4242;

class LoginHome : public TestHome {
 public:
  LoginHome() {
    // The login sets up unattended by itself.
    vars["TOLVANE_UNATTENDED"] = "";
    fs::create_directories(dist());
    for (const char* p :
         {"converter/Tolvane", "assistant/TolvaneA", "setup/Setup", "setup/tolvane-login", "print/tolvane-print"})
      fs::copy_file(builtProgram(p), dist() + "/" + fs::path(p).filename().string());
    fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/assistant/site", dist() + "/site", fs::copy_options::recursive);
    fs::copy_file(std::string(TOLVANE_SOURCE_DIR) + "/setup/Drucker.txt", dist() + "/Drucker.txt");
    if (::getuid() != 0) return;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    for (const char* f : {"home", "run", "tmp"}) runProgram({"/bin/chown", "-R", "4242:4242", dir / f}, {}, 30);
  }
  ~LoginHome() {
    if (assistantRuns()) run(asUser({dist() + "/tolvane-print", "--stop", "--timeout", "10"}));
    eventually([&] { return !assistantRuns(); }, 10);
  }
  std::string dist() const { return dir / "dist"; }
  // argv as the home's user: this process's own, or as root the test user.
  std::vector<std::string> asUser(std::vector<std::string> argv) const {
    if (::getuid() != 0) return argv;
    std::vector<std::string> full = {
        "/usr/bin/setpriv", "--reuid", std::to_string(kTestUser), "--regid", std::to_string(kTestUser),
        "--clear-groups",   "--"};
    full.insert(full.end(), argv.begin(), argv.end());
    return full;
  }
  // Whether an assistant holds this home's lock; a lock file that is not
  // there yet is not made here, where it would be root's.
  bool assistantRuns() const {
    if (!fs::exists(dir / "run/TolvaneA.lock")) return false;
    auto lock = tolvane::SingleInstanceLock::acquire(dir / "run/TolvaneA.lock");
    return lock && *lock == nullptr;
  }
  ino_t inode(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
};

}  // namespace

TEST(LoginEndToEnd, TheFirstLoginSetsUpAndTheNextOnlyStartsTheAssistant) {
  LoginHome h;
  if (::getuid() != 0 && ::getuid() < 1000) GTEST_SKIP() << "runs as a system account, which the login leaves alone";
  auto first = h.run(h.asUser({h.dist() + "/tolvane-login"}), 180);
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_NE(first.err.find("Setup wurde erfolgreich beendet."), std::string::npos) << first.err;
  for (const char* program : {"Tolvane", "TolvaneA", "uninstall", "tolvane-installed"})
    EXPECT_TRUE(fs::is_regular_file(h.install(program))) << program;
  ASSERT_TRUE(eventually([&] { return h.assistantRuns(); }, 20)) << "Setup starts the assistant";

  // The next login, with no assistant running: Setup does not run again
  // (the programs keep their files), the assistant is started.
  ASSERT_EQ(h.run(h.asUser({h.dist() + "/tolvane-print", "--stop", "--timeout", "10"})).exitStatus, 0);
  ASSERT_TRUE(eventually([&] { return !h.assistantRuns(); }, 20));
  const ino_t assistantFile = h.inode(h.install("TolvaneA"));
  const auto started = std::chrono::steady_clock::now();
  auto next = h.run(h.asUser({h.dist() + "/tolvane-login"}), 60);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(next.exitStatus, 0) << next.err;
  EXPECT_EQ(next.err, "") << "Setup ran again";
  EXPECT_EQ(h.inode(h.install("TolvaneA")), assistantFile) << "the assistant was installed again";
  EXPECT_TRUE(eventually([&] { return h.assistantRuns(); }, 20)) << "the login starts the assistant";
  // Measured, not asserted: the login of a user who is set up.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  ::testing::Test::RecordProperty("login_set_up_ms", static_cast<int>(ms));
  std::cout << "tolvane-login for a user who is set up: " << ms << " ms (with the test's process start)\n";
}

TEST(LoginEndToEnd, RootIsLeftAlone) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root";
  LoginHome h;
  auto login = h.run({h.dist() + "/tolvane-login"}, 60);
  EXPECT_EQ(login.exitStatus, 0) << login.err;
  EXPECT_EQ(login.err, "");
  EXPECT_FALSE(fs::exists(h.home(".local/share/tolvane")));
  EXPECT_FALSE(h.assistantRuns());
}

// A FIFO planted where the record of the installation lies: the login does
// not wait for a writer that never comes; it takes the user for one not set
// up, and Setup puts a plain record in its place.
TEST(LoginEndToEnd, AFifoInPlaceOfTheRecordHoldsNothingUp) {
  LoginHome h;
  if (::getuid() != 0 && ::getuid() < 1000) GTEST_SKIP() << "runs as a system account, which the login leaves alone";
  fs::create_directories(h.install());
  fs::copy_file(builtProgram("assistant/TolvaneA"), h.install("TolvaneA"));
  ASSERT_EQ(::mkfifo(h.install("tolvane-installed").c_str(), 0600), 0);
  if (::getuid() == 0) runProgram({"/bin/chown", "-R", "4242:4242", h.dir / "home"}, {}, 30);
  auto login = h.run(h.asUser({h.dist() + "/tolvane-login"}), 120);
  ASSERT_EQ(login.exitStatus, 0) << "the login ended by its own: " << login.err;
  EXPECT_NE(login.err.find("Setup wurde erfolgreich beendet."), std::string::npos) << login.err;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(h.install("tolvane-installed"))));
}
