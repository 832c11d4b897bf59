/*
 * Runs another private cupsd for tests run as root, in a fresh /tmp folder made by mkdtemp. The
 * constructor lays out folders and configuration, forks cupsd and polls its socket until a connect
 * succeeds; the destructor stops it and removes the whole folder. Its backend is a shell script
 * that lists one device and discards its input. Its default policy is the shipped policy file
 * renamed to "default" with its authentication requirement removed. ThrowawayUser adds a user with
 * a random name through useradd and deletes it when destroyed.
 */
#include "TestScheduler.h"

#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace tolvane::test {

namespace {

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The daemon counts as ready once a connect to its Unix socket succeeds. The copy stops one byte
// short of sun_path, so the zeroed address stays terminated.
bool answers(const std::string& socketPath) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  socketPath.copy(addr.sun_path, sizeof addr.sun_path - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

std::string randomLetters(int n) {
  std::random_device rd;
  std::string s;
  // Each letter is a random_device value modulo 26, so every name is made of "a" to "z".
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + rd() % 26);
  return s;
}

}  // namespace

std::string commandOutput(const std::string& shellCommand) {
  std::string out;
  FILE* p = ::popen(shellCommand.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buffer;
  // Reads in 4096-byte chunks until fread returns 0. Only standard output is captured, which is
  // why the callers append "2>&1".
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0;) out.append(buffer.data(), n);
  ::pclose(p);
  return out;
}

TestScheduler::TestScheduler(bool withTolvanePolicy) {
  // Without root, or if mkdtemp fails, nothing is laid out or started and root_ stays empty.
  if (::geteuid() != 0) return;
  char name[] = "/tmp/tvcupsXXXXXX";
  if (!::mkdtemp(name)) return;
  root_ = name;
  socket_ = root_ + "/run/cups.sock";
  layOut(withTolvanePolicy);
  pid_ = ::fork();
  if (pid_ == 0) {
    std::string conf = root_ + "/etc/cupsd.conf", files = root_ + "/etc/cups-files.conf";
    ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
    ::_exit(127);
  }
  // Ready in well under a second; a bound of ten.
  for (int i = 0; i < 200 && pid_ > 0 && !ready_; ++i) {
    ready_ = answers(socket_);
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TestScheduler::~TestScheduler() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Signal 0 only checks whether the process is still there; SIGKILL is sent only if it outlived
    // about five seconds of waiting.
    if (::kill(pid_, 0) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  std::error_code ignored;
  // root_ is empty when the constructor returned early, and then nothing is removed.
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

std::string TestScheduler::errorLog() const { return slurp(root_ + "/log/error_log"); }

void TestScheduler::layOut(bool withTolvanePolicy) {
  fs::path r = root_;
  for (const char* d : {"etc", "bin/backend", "bin/filter", "spool", "log", "cache", "state", "run"})
    fs::create_directories(r / d);
  // Clients of every user reach the socket through these folders.
  fs::permissions(r, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec);
  // Others may reach the socket by its name but may not list the run folder.
  fs::permissions(r / "run", fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  const fs::path system = "/usr/lib/cups";
  for (const auto& e : fs::directory_iterator(system / "filter")) fs::create_symlink(e.path(), r / "bin/filter" / e.path().filename());
  for (const char* d : {"cgi-bin", "daemon", "driver", "monitor", "notifier"})
    if (fs::exists(system / d)) fs::create_symlink(system / d, r / "bin" / d);
  // A stand-in for the Tolvane backend: the queue's device must have one.
  writeText(r / "bin/backend/tolvane", "#!/bin/sh\n[ $# -eq 0 ] && echo 'direct tolvane \"Unknown\" \"Tolvane\"'\ncat >/dev/null\nexit 0\n");
  fs::permissions(r / "bin/backend/tolvane", fs::perms::owner_all);
  for (const char* f : {"raw.types", "raw.convs"})
    if (fs::exists(fs::path("/etc/cups") / f)) fs::copy_file(fs::path("/etc/cups") / f, r / "etc" / f);
  writeText(r / "etc/cups-files.conf",
            "ServerRoot " + root_ + "/etc\nServerBin " + root_ + "/bin\nRequestRoot " + root_ + "/spool\nCacheDir " +
                root_ + "/cache\nStateDir " + root_ + "/state\nAccessLog " + root_ + "/log/access_log\nErrorLog " +
                root_ + "/log/error_log\nPageLog " + root_ + "/log/page_log\nSystemGroup root\nFileDevice No\n");
  std::string policies = slurp(std::string(TOLVANE_SOURCE_DIR) + "/cups/tolvane-policy.conf");
  std::string defaults = policies;
  // "<Policy tolvane>" is 16 characters, so exactly the first policy's opening tag becomes
  // "<Policy default>".
  defaults.replace(defaults.find("<Policy tolvane>"), 16, "<Policy default>");
  // The default policy is Debian's: job creation needs no authentication.
  std::size_t auth = defaults.find("    AuthType Default\n    Require valid-user\n");
  // Removes only the first "AuthType Default / Require valid-user" pair, which leaves job creation
  // open in the default policy.
  defaults.erase(auth, std::string("    AuthType Default\n    Require valid-user\n").size());
  // The shipped policies follow the derived default only when withTolvanePolicy is set.
  writeText(r / "etc/cupsd.conf", "Listen " + socket_ + "\nBrowsing No\nWebInterface No\nLogLevel debug\n" +
                                      "DefaultPolicy default\n" +
                                      // cupsd takes the peer's credentials only where a location matches.
                                      "<Location />\n  Order allow,deny\n</Location>\n" + defaults + (withTolvanePolicy ? policies : ""));
}

ThrowawayUser::ThrowawayUser() {
  if (::geteuid() != 0) return;
  name_ = "tvt" + randomLetters(6);
  // No home (-M), no group of its own (-N), a nologin shell, and the output is discarded.
  std::string command = "useradd -M -N -s /usr/sbin/nologin " + name_ + " 2>&1";
  commandOutput(command);
  // Success is judged by getpwnam finding the name, not by useradd's output. made_ alone decides
  // whether the destructor runs userdel.
  if (passwd* pw = ::getpwnam(name_.c_str())) {
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
    made_ = true;
  }
}

ThrowawayUser::~ThrowawayUser() {
  if (made_) commandOutput("userdel " + name_ + " 2>&1");
}

}  // namespace tolvane::test
