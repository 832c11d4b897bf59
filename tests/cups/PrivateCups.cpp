/*
 * Builds and runs a cupsd private to one test run inside a temporary folder. writePrivateCupsd
 * lays out its folders, links the system's filters and helpers, installs the built backend for
 * root alone, and writes cups-files.conf and cupsd.conf. privateCupsCommand runs CUPS client
 * programs as root against its socket, and addTolvaneQueue makes the queue with lpadmin.
 * PrivateCups ties these together: the constructor writes the layout, forks cupsd, waits until
 * lpstat reports it running, then adds the queue, keeping any failure in problem_. The destructor
 * stops the daemon, and the job queries read the error log.
 */
#include "PrivateCups.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ProgramRunner.h"
#include "platform/linux/support/MachinePaperSize.h"

namespace fs = std::filesystem;

namespace tolvane::test {

namespace {

const std::string kSystemServerBin = "/usr/lib/cups";

// Read at each call, so a change to the shipped policy file reaches the next cupsd written.
std::string shippedPolicy() { return fileText(std::string(TOLVANE_SOURCE_DIR) + "/cups/tolvane-policy.conf"); }
// The PPD that the administrator's lpadmin takes.
const std::string kShippedPpd = std::string(TOLVANE_SOURCE_DIR) + "/cups/Tolvane.ppd";

// Debian's default policy, as /etc/cups/cupsd.conf has it: creating a job
// needs no authentication, and the operations on a job believe the name the
// client gives.
const char* kDebianDefaultPolicy = R"(<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    Order deny,allow
  </Limit>
  <Limit Send-Document Send-URI Hold-Job Release-Job Restart-Job Purge-Jobs Set-Job-Attributes Create-Job-Subscription Renew-Subscription Cancel-Subscription Get-Notifications Reprocess-Job Cancel-Current-Job Suspend-Current-Job Resume-Job Cancel-My-Jobs Close-Job CUPS-Move-Job>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit CUPS-Get-Document>
    AuthType Default
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Add-Modify-Class CUPS-Delete-Class CUPS-Set-Default CUPS-Get-Devices>
    AuthType Default
    Require user @SYSTEM
    Order deny,allow
  </Limit>
  <Limit Pause-Printer Resume-Printer Enable-Printer Disable-Printer Pause-Printer-After-Current-Job Hold-New-Jobs Release-Held-New-Jobs Deactivate-Printer Activate-Printer Restart-Printer Shutdown-Printer Startup-Printer Promote-Job Schedule-Job-After Cancel-Jobs CUPS-Accept-Jobs CUPS-Reject-Jobs>
    AuthType Default
    Require user @SYSTEM
    Order deny,allow
  </Limit>
  <Limit Cancel-Job CUPS-Authenticate-Job>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

// cupsd takes the socket peer's credentials only where a location matches;
// administration is left to root, as this cupsd exists for one test run.
const char* kLocation = "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n";

}  // namespace

// Both variables point client programs at this root's socket and state folder instead of the
// system's cupsd.
std::map<std::string, std::string> privateCupsClient(const std::string& root) {
  return {{"CUPS_SERVER", root + "/run/cups.sock"}, {"CUPS_STATEDIR", root + "/state"}};
}

void writePrivateCupsd(const std::string& root, bool tolvanePolicy) {
  // The root is made readable and traversable by every user, so processes not running as root
  // reach the folders beneath it.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  for (const char* d : {"etc", "etc/ppd", "bin", "bin/backend", "bin/filter", "spool", "spool/tmp", "log", "cache",
                        "state", "run"})
    fs::create_directories(root + "/" + d);
  // These folders get 0755 explicitly, since create_directories leaves their modes to the umask.
  for (const char* d : {"bin", "bin/backend", "bin/filter", "etc", "run", "log"})
    ::chmod((root + "/" + d).c_str(), 0755);
  for (const auto& e : fs::directory_iterator(kSystemServerBin + "/filter"))
    fs::create_symlink(e.path(), root + "/bin/filter/" + e.path().filename().string());
  for (const char* d : {"cgi-bin", "daemon", "driver", "monitor", "notifier"})
    fs::create_symlink(kSystemServerBin + "/" + d, root + "/bin/" + d);
  for (const char* f : {"raw.types", "raw.convs"})
    if (fs::exists(std::string("/etc/cups/") + f)) fs::copy_file(std::string("/etc/cups/") + f, root + "/etc/" + f);
  std::string backend = root + "/bin/backend/tolvane";
  // Owned by root with mode 0700. cupsd runs a backend that others may neither read nor execute as
  // root.
  fs::copy_file(builtProgram("cups/tolvane"), backend);
  ::chown(backend.c_str(), 0, 0);
  ::chmod(backend.c_str(), 0700);
  // Every path cupsd uses lies below root. SystemGroup root leaves administration to root, and
  // FileDevice No refuses file: device URIs.
  std::ofstream(root + "/etc/cups-files.conf")
      << "ServerRoot " << root << "/etc\nServerBin " << root << "/bin\nRequestRoot " << root << "/spool\nTempDir "
      << root << "/spool/tmp\nCacheDir " << root << "/cache\nStateDir " << root << "/state\nAccessLog " << root
      << "/log/access_log\nErrorLog " << root << "/log/error_log\nPageLog " << root << "/log/page_log\nPrintcap "
      << root << "/etc/printcap\nSystemGroup root\nFileDevice No\n";
  // The error log is never rotated: the tests and the benchmarks read it whole.
  std::ofstream(root + "/etc/cupsd.conf") << "Listen " << root << "/run/cups.sock"
                                          << "\nBrowsing No\nWebInterface No\nLogLevel debug\nMaxLogSize 0\n"
                                             "DefaultAuthType Basic\nMaxJobs 500\nPreserveJobFiles 86400\n"
                                             "DefaultPolicy default\n"
                                          << kLocation << kDebianDefaultPolicy << (tolvanePolicy ? shippedPolicy() : "");
}

std::string privateCupsCommand(const std::string& root, const std::vector<std::string>& argv, int* status) {
  std::vector<std::string> full = argv;
  // A bare name is tried under /usr/bin first, and under /usr/sbin when no such file exists there,
  // as for lpadmin.
  if (full[0].find('/') == std::string::npos) full[0] = "/usr/bin/" + full[0];
  if (!fs::exists(full[0])) full[0] = "/usr/sbin/" + argv[0];
  auto env = privateCupsClient(root);
  env["CUPS_USER"] = "root";  // the name that cupsd checks against the socket's peer
  // Standard output and error come back joined, and the exit status goes through status when one
  // is given.
  ProgramResult r = runProgram(full, env, 30);
  if (status) *status = r.exitStatus;
  return r.out + r.err;
}

std::string addTolvaneQueue(const std::string& root, bool tolvanePolicy) {
  // The queue uses the device tolvane:/ with the shipped PPD and the machine's paper size as
  // default. It aborts the job on error, is not shared, and gets the tolvane operation policy only
  // when asked.
  std::vector<std::string> lpadmin = {"lpadmin", "-p", "Tolvane", "-E", "-v", "tolvane:/", "-P", kShippedPpd, "-o",
                                      "PageSize=" + pageSizeOfMachine(), "-o", "printer-error-policy=abort-job", "-o",
                                      "printer-is-shared=false"};
  if (tolvanePolicy) lpadmin.insert(lpadmin.end(), {"-o", "printer-op-policy=tolvane"});
  int status = -1;
  std::string out = privateCupsCommand(root, lpadmin, &status);
  // On failure the whole error log is appended after lpadmin's output to show why.
  return status == 0 ? "" : "lpadmin failed: " + out + fileText(root + "/log/error_log");
}

PrivateCups::PrivateCups(Options options) {
  // Without root nothing is written or started, and ready() is false.
  if (::geteuid() != 0) {
    problem_ = "needs root";
    return;
  }
  writePrivateCupsd(root_.path(), options.tolvanePolicy);
  // The queue is added only once cupsd answers; if the start fails, start() has already set
  // problem_.
  if (start() && options.queue) problem_ = addTolvaneQueue(root_.path(), options.tolvanePolicy);
}

PrivateCups::~PrivateCups() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // After SIGTERM, up to 50 polls 100 ms apart (about five seconds) wait for the exit. SIGKILL
    // and a blocking waitpid follow in every case, so the child is always reaped.
    for (int i = 0; i < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool PrivateCups::start() {
  pid_ = ::fork();
  // The child execs cupsd in the foreground on the private configuration; if exec fails,
  // _exit(127) keeps it from running the test's code.
  if (pid_ == 0) {
    std::string conf = root_ / "etc/cupsd.conf", files = root_ / "etc/cups-files.conf";
    ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
    ::_exit(127);
  }
  // Up to 100 tries 50 ms apart, about five seconds. It is ready once "lpstat -r" says the
  // scheduler is running; if the child has already exited, pid_ is cleared so the destructor
  // signals nothing.
  for (int i = 0; i < 100; ++i) {
    int status = -1;
    std::string out = command({"lpstat", "-r"}, &status);
    if (status == 0 && out.find("is running") != std::string::npos) return true;
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  problem_ = "cupsd did not start: " + errorLog();
  return false;
}

std::string PrivateCups::addStoppedQueue(const std::string& name) {
  int status = -1;
  // Made enabled and accepting under the default policy, then cupsdisable stops it, so jobs are
  // taken but never printed.
  std::string out = command({"lpadmin", "-p", name, "-E", "-v", "tolvane:/", "-P", kShippedPpd, "-o",
                             "printer-is-shared=false", "-o", "printer-op-policy=default"},
                            &status);
  if (status == 0) out = command({"cupsdisable", name}, &status);
  return status == 0 ? "" : "the queue " + name + " was not made: " + out;
}

std::string PrivateCups::command(const std::vector<std::string>& argv, int* status) const {
  return privateCupsCommand(root_.path(), argv, status);
}

std::string PrivateCups::errorLog() const { return fileText(root_ / "log/error_log"); }

int PrivateCups::backendStatus(const std::string& jobId) const {
  // The job number is what follows the last "-", e.g. "Tolvane-3" gives "3". The status is the
  // integer after the first "[Job 3] Backend returned status " in the error log.
  std::string number = jobId.substr(jobId.rfind('-') + 1);
  std::string log = errorLog();
  std::string mark = "[Job " + number + "] Backend returned status ";
  auto at = log.find(mark);
  if (at == std::string::npos) return -1;
  return std::atoi(log.c_str() + at + mark.size());
}

bool PrivateCups::jobCompleted(const std::string& jobId) const {
  // Looks for cupsd's completion line for that job number anywhere in the error log.
  std::string number = jobId.substr(jobId.rfind('-') + 1);
  return errorLog().find("[Job " + number + "] Job completed.") != std::string::npos;
}

}  // namespace tolvane::test
