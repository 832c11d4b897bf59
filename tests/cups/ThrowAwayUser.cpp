/*
 * Makes a real user account with useradd, or adopts an existing one, and reads its uid, gid and
 * home from the password database. Commands run as that user through setpriv, in an environment
 * built around their home and a private run folder. setUpTolvane runs the distribution's Setup and
 * then polls the lock file until the assistant appears. Unless keep() was called, the destructor
 * stops the assistant, kills the user's processes and deletes the account with its home.
 * Distribution builds a temporary folder of the built programs, readable by everyone, for such
 * users to install from.
 */
#include "ProgramRunner.h"
#include "ThrowAwayUser.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "e2e/TestHome.h"
#include "platform/linux/support/SingleInstance.h"

namespace fs = std::filesystem;

namespace tolvane::test {

namespace {

std::string randomLetters(int n) {
  std::random_device entropy;
  std::mt19937 gen(entropy());
  std::uniform_int_distribution<int> letter(0, 25);
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + letter(gen));
  return s;
}

// The processes of that user (all of them started by the test).
std::vector<pid_t> processesOf(uid_t uid) {
  std::vector<pid_t> pids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string n = e.path().filename();
    // Entries of /proc that are not all digits, such as "self", are not processes.
    if (n.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat st {};
    // The owner of /proc/<pid> is taken as the process's user; a process that has already ended
    // fails stat and is skipped.
    if (::stat(e.path().c_str(), &st) == 0 && st.st_uid == uid) pids.push_back(std::stoi(n));
  }
  return pids;
}

}  // namespace

ThrowAwayUser::ThrowAwayUser(const std::string& prefix) : name_(prefix + randomLetters(6)) {
  // If useradd fails, uid_ stays 0, so made() is false and the constructor does nothing more.
  if (runProgram({"/usr/sbin/useradd", "-m", "-s", "/bin/sh", name_}, {}, 30).exitStatus != 0) return;
  adopt();
  // The folders are made as the user, so the user owns them; run then gets mode 700 and serves as
  // the private runtime folder.
  run({"/bin/mkdir", "-p", home("Desktop"), home("run")});
  run({"/bin/chmod", "700", home("run")});
}

ThrowAwayUser::ThrowAwayUser(const Existing& existing) : name_(existing.name), dist_(existing.dist) { adopt(); }

void ThrowAwayUser::adopt() {
  // If the name is unknown, uid_, gid_ and home_ keep their defaults.
  if (struct passwd* pw = ::getpwnam(name_.c_str())) {
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
    home_ = pw->pw_dir;
  }
}

ThrowAwayUser::~ThrowAwayUser() {
  if (kept_) return;
  if (made()) {
    // The assistant is asked to stop before the kills below reach it.
    if (assistantRuns()) stopAssistant();
    // Every process still owned by the uid gets SIGKILL before userdel removes the account.
    for (pid_t pid : processesOf(uid_)) ::kill(pid, SIGKILL);
  }
  runProgram({"/usr/sbin/userdel", "-r", "-f", name_}, {}, 30);
}

ProgramResult ThrowAwayUser::run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                 int timeoutSeconds) const {
  return runInEnvironment(asUser(argv), environment(env), timeoutSeconds);
}

std::vector<std::string> ThrowAwayUser::asUser(const std::vector<std::string>& argv) const {
  std::vector<std::string> full = {"/usr/bin/setpriv", "--reuid", std::to_string(uid_), "--regid",
                                   std::to_string(gid_), "--init-groups", "--"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

std::map<std::string, std::string> ThrowAwayUser::environment(const std::map<std::string, std::string>& env) const {
  // The environment of a test home, in the user's own home and runtime
  // folder (the system's temp folder), naming the user.
  auto all = programEnvironment({home_, home("run"), ""});
  all["USER"] = all["LOGNAME"] = name_;
  // Entries from the caller override the defaults, including USER and LOGNAME.
  for (const auto& [k, v] : env) all[k] = v;
  return all;
}

bool ThrowAwayUser::setUpTolvane(const std::string& dist, std::string& problem) {
  dist_ = dist;
  ProgramResult setup = run({dist + "/Setup", "setup"}, {{"TOLVANE_UNATTENDED", "yes"}}, 60);
  if (setup.exitStatus != 0) {
    problem = "Setup failed: " + setup.err;
    return false;
  }
  if (!eventually([&] { return assistantRuns(); }, 20)) {
    problem = "the assistant did not start: " + setup.err;
    return false;
  }
  return true;
}

bool ThrowAwayUser::assistantRuns() const {
  if (!fs::exists(home("run/TolvaneA.lock"))) return false;
  auto lock = tolvane::SingleInstanceLock::acquire(home("run/TolvaneA.lock"));
  // The assistant counts as running when acquiring the lock yields a result that holds null.
  return lock && *lock == nullptr;
}

void ThrowAwayUser::stopAssistant() {
  // Without a known distribution folder there is no tolvane-print to ask, so this only waits.
  if (!dist_.empty()) run({dist_ + "/tolvane-print", "--stop", "--timeout", "10"}, {}, 30);
  eventually([&] { return !assistantRuns(); }, 10);
}

void ThrowAwayUser::give(const std::string& name, const std::string& bytes) const {
  std::ofstream(home(name), std::ios::binary) << bytes;
  ::chown(home(name).c_str(), uid_, uid_);
}

Distribution::Distribution() : path_(fs::temp_directory_path() / ("tolvane-dist-" + randomLetters(8))) {
  fs::create_directories(path_);
  ::chmod(path_.c_str(), 0755);
  for (const char* p :
       {"converter/Tolvane", "assistant/TolvaneA", "platform/tolvane-pdf", "setup/Setup", "print/tolvane-print"})
    fs::copy_file(builtProgram(p), path_ + "/" + fs::path(p).filename().string());
  fs::copy(std::string(TOLVANE_SOURCE_DIR) + "/assistant/site", path_ + "/site", fs::copy_options::recursive);
  fs::copy_file(std::string(TOLVANE_SOURCE_DIR) + "/setup/Drucker.txt", path_ + "/Drucker.txt");
  // a+rX lets other users read every file and enter every folder.
  runProgram({"/bin/chmod", "-R", "a+rX", path_}, {}, 30);
}

Distribution::~Distribution() { fs::remove_all(path_); }

}  // namespace tolvane::test
