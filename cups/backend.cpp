// tolvane: the CUPS backend of the printer "Tolvane" (device tolvane:/).
// CUPS runs it as root for each job: `tolvane job-id user title copies
// options [file]`, the job's PostScript on standard input unless a file is
// named. It opens the job as root, then, in a child process that has become
// the job's user, finds that user's Tolvane port in their registry store
// and hands the job over as the print command does. The parent stays root
// and ends the child when the hand-over passes its hard limit. With no
// arguments it prints its device line for `lpinfo -v`.
//
// Exit status: 0 delivered, 5 the job is cancelled (unknown user, root or
// a system account, not set up for the user, the job can't be written),
// 6 the job is held for later (the user's spool stays busy, or the
// hand-over passed its limit), 4 the backend is installed wrongly.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "cups/BackendArguments.h"
#include "cups/HandOver.h"
#include "platform/linux/HiveFile.h"
#include "platform/linux/LimitedChild.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxSpoolFolder.h"
#include "platform/linux/StreamDiagnostics.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/UserAccount.h"

using namespace tolvane;

namespace {

constexpr int kHardLimitMs = 60000;

// Where Setup keeps a user's registry store when XDG_DATA_HOME is not moved.
std::string storeOf(const UserAccount& account) { return account.home + "/.local/share/tolvane/registry.reg"; }

int asUser(const UserAccount& account, const BackendJob& job, std::istream& data, Diagnostics& log) {
  if (Status became = becomeUser(account); !became) {
    log.say("DEBUG: " + became.failure().text());
    log.say("ERROR: The Tolvane backend can't act for the job's user");
    return kBackendStop;
  }
  endWithParent();
  SystemClock clock;
  HiveFile store(storeOf(account), log, clock);
  LinuxFiles files;
  SpoolFolderOpener open = [&](const std::string& folder) -> Result<std::unique_ptr<SpoolFolder>> {
    std::string path = files.resolve(folder).value_or(folder);
    auto opened = LinuxSpoolFolder::open(path, clock);
    if (!opened) return opened.failure();
    (*opened)->watchForChanges();
    if (!(*opened)->ownedBy(account.uid)) return failure("open folder", path, EPERM, "not the user's own");
    return std::unique_ptr<SpoolFolder>(std::move(*opened));
  };
  const char* printer = std::getenv("PRINTER");
  HandOverJob handed{printer && *printer ? printer : "Tolvane", job.options, &data};
  return handOver(store, handed, open, clock, log);
}

}  // namespace

int main(int argc, char** argv) {
  auto args = parseBackendArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (args && args->listDevices) {
    std::cout << kDeviceLine << std::endl;
    return kBackendOk;
  }
  StreamDiagnostics log;
  if (!args) {
    std::cerr << "Usage: tolvane job-id user title copies options [file]" << std::endl;
    return kBackendStop;
  }
  const BackendJob& job = args->job;
  if (!runsAsRoot()) {
    log.say("ERROR: The Tolvane backend is installed wrongly: it must run as root (mode 0700)");
    return kBackendStop;
  }
  auto account = lookupAccount(job.user);
  if (!account || !mayPrint(account->uid)) {
    log.say(std::string("DEBUG: ") + (account ? "uid " + std::to_string(account->uid) : "no such account"));
    log.say("ERROR: Tolvane prints only for ordinary user accounts; the job was cancelled");
    return kBackendCancel;
  }
  std::ifstream file;
  if (!job.file.empty()) {
    file.open(job.file, std::ios::binary);  // as root: CUPS's own spool file
    if (!file) {
      log.say("DEBUG: " + job.file + " can't be read");
      log.say("ERROR: The job's data can't be read; the job was cancelled");
      return kBackendCancel;
    }
  }
  std::istream& data = job.file.empty() ? std::cin : file;
  SystemClock clock;
  ChildOutcome outcome = runLimited([&] { return asUser(*account, job, data, log); }, clock, kHardLimitMs);
  if (outcome.timedOut) {
    log.say("ERROR: Handing the job to Tolvane took too long; the job is held");
    return kBackendRetry;
  }
  if (!outcome.exitStatus) {
    log.say("ERROR: The Tolvane backend failed; the job was cancelled");
    return kBackendCancel;
  }
  return *outcome.exitStatus;
}
