// tolvane: the CUPS backend of the printer "Tolvane" (device tolvane:/).
// CUPS runs it as root for each job: `tolvane job-id user title copies
// options [file]`, the job's PostScript on standard input unless a file is
// named. It opens the job as root, then, in a child process that has become
// the job's user, finds that user's Tolvane port in their registry store
// and hands the job over as the print command does. The parent stays root
// and keeps two limits on the child: the part that depends on the user's
// home (their store and their port's folder) ends within kHomeLimitMs, the
// whole hand-over within kHardLimitMs; past either the child is ended and
// the job cancelled, so that one user's home holds nobody else's job for
// longer. Every user of the queue sees one line per job, chosen by the exit
// status and, for a PDF job, the page options that it goes without
// (PageOptions.h); the reasons go to CUPS's log. With no arguments it prints
// its device line for `lpinfo -v`.
//
// On a print server in office mode (OfficeSite.h) a job of a user whose
// assistant does not run is converted at once, in the same child, into the
// user's output folder (ConvertHere.h); the whole run then has
// kOfficeLimitMs. A trusted local submitter (Samba) may name the job's owner.
//
// Exit status: 0 delivered, 5 the job is cancelled (unknown user, root or
// a system account, not set up for the user, the job can't be written, its
// document came cut short, a limit passed), 4 the backend is installed
// wrongly. A job is never held on its user's behalf: CUPS runs one job of
// the queue at a time, so the backend's every wait would be everybody's.
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iostream>

#include "common/SpoolProtocol.h"
#include "cups/BackendArguments.h"
#include "cups/BackendLog.h"
#include "cups/CupsOptions.h"
#include "cups/ConvertHere.h"
#include "cups/HandOver.h"
#include "cups/OfficeSite.h"
#include "cups/PageOptions.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxDiagnostics.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxRegistry.h"
#include "platform/linux/LinuxSpoolFolders.h"
#include "platform/linux/support/AssistantPresence.h"
#include "platform/linux/support/LimitedChild.h"
#include "platform/linux/support/UserAccount.h"

using namespace tolvane;

namespace {

// The user's store and their port's folder: read and opened in seconds
// when the home is sound.
constexpr int kHomeLimitMs = 5000;
// The largest registry store the backend reads for a user: Setup's store
// holds a few KB; reading one of 1 MB took 0.1 to 0.2 s, each job.
constexpr std::size_t kMostStoreBytes = std::size_t(64) << 10;
// The whole hand-over, the job's data included.
constexpr int kHardLimitMs = 60000;
// The whole run where the job may be converted here (ConvertHere.h): its
// Ghostscript, which the converter bounds too, included.
constexpr int kOfficeLimitMs = 15 * 60000;
int asUser(const UserAccount& account, const BackendJob& job, std::istream& data, const OfficeSite& site,
           Diagnostics& log, const std::function<void()>& homeDone) {
  if (Status became = becomeUser(account); !became) {
    log.say("DEBUG: the backend can't act for the job's user: " + became.failure().text());
    return kBackendStop;
  }
  if (site.on && !lockHeldInOwnFolder(runtimeFoldersOf(account.uid, account.home), account.uid, kAssistantLockName))
    return convertHere(account, job, data, site, log, homeDone);
  LinuxClock clock;
  const std::string storePath = registryStoreOfHome(account.home);
  // Read as it stands, never waited for: the user's lock on it is nobody
  // else's wait. A store of a few KB holds the ports; one past the bound is
  // not read, so that no store costs the queue long.
  LinuxRegistry store(storePath, log, clock, {.waitForLock = false, .maxBytes = kMostStoreBytes});
  LinuxFiles files;
  LinuxSpoolFolders folders(files, clock, {.owner = account.uid, .opened = homeDone});
  const char* printer = std::getenv("PRINTER");
  HandOverJob handed{printer && *printer ? printer : "Tolvane", job.title, job.options, &data};
  // A user who has never set Tolvane up (the package's login set-up does it
  // at their first login) gets the job where Setup will put their spool
  // folder; a user who removed Tolvane keeps their store, and is not served.
  if (!files.exists(storePath)) {
    const std::string port = portNameIn(programFilesOfHome(account.home));
    if (Status made = files.makeDirectories(dirName(port)); made) handed.portBeforeSetUp = port;
    else log.say("DEBUG: no spool folder for the user's first login: " + made.failure().text());
  }
  return handOver(store, handed, folders, clock, log);
}

// What the child's outcome ends the job with; a limit that passed is told
// in the log.
BackendStatus outcomeStatus(const ChildOutcome& outcome, int limitMs, Diagnostics& log) {
  if (outcome.timedOut && !outcome.stepDone) {
    log.say("DEBUG: the user's registry store or spool folder did not answer within " +
            std::to_string(kHomeLimitMs / 1000) + " s");
    return kBackendCancel;
  }
  if (outcome.timedOut) {
    log.say("DEBUG: the hand-over passed its limit of " + std::to_string(limitMs / 1000) + " s");
    return kBackendCancel;
  }
  if (outcome.notStarted) {
    log.say("DEBUG: the backend's child process could not start: " + outcome.notStarted->text());
    return kBackendCancel;
  }
  if (!outcome.exitStatus) {
    log.say("DEBUG: the backend's child process failed");
    return kBackendCancel;
  }
  switch (*outcome.exitStatus) {
    case kBackendOk: return kBackendOk;
    case kBackendStop: return kBackendStop;
    case kBackendCutShort: return kBackendCutShort;
    default: return kBackendCancel;
  }
}

// Ends the job: the line every user sees, and the status for CUPS.
int finish(BackendStatus status, Diagnostics& log, const std::vector<std::string>& unapplied = {},
           bool office = false) {
  log.say(shownLine(status, unapplied, office));
  return cupsExitStatus(status);
}

// The page options that CUPS applied to none of the job's data.
std::vector<std::string> unappliedOf(const BackendJob& job) {
  const char* type = std::getenv("FINAL_CONTENT_TYPE");
  return unappliedPageOptions(sendsPdf(type ? type : ""), job.copies, parseCupsOptions(job.options));
}

}  // namespace

int main(int argc, char** argv) {
  auto args = parseBackendArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (args && args->listDevices) {
    std::cout << kDeviceLine << std::endl;
    return kBackendOk;
  }
  // Every line to CUPS goes through this one, the child's too.
  LinuxDiagnostics standardError;
  CupsLog log(standardError);
  if (!args) {
    std::cerr << "Usage: tolvane job-id user title copies options [file]" << std::endl;
    return kBackendStop;
  }
  const BackendJob& job = args->job;
  if (!runsAsRoot()) {
    log.say("DEBUG: the Tolvane backend must run as root (mode 0700)");
    return finish(kBackendStop, log);
  }
  const char* sitePath = std::getenv(kOfficeSiteVariable.c_str());
  const OfficeSite site = readOfficeSite(sitePath && *sitePath ? sitePath : kOfficeSiteFile, log);
  const std::string owner = jobOwner(job.user, parseCupsOptions(job.options), site, log);
  auto account = lookupAccount(owner);
  if (!account || !mayPrint(account->uid)) {
    log.say("DEBUG: Tolvane prints only for ordinary user accounts: " +
            (account ? "uid " + std::to_string(account->uid) : std::string("no such account")));
    return finish(kBackendCancel, log);
  }
  std::ifstream file;
  if (!job.file.empty()) {
    file.open(job.file, std::ios::binary);  // as root: CUPS's own spool file
    if (!file) {
      log.say("DEBUG: the job's data can't be read: " + job.file);
      return finish(kBackendCancel, log);
    }
  }
  std::istream& data = job.file.empty() ? std::cin : file;
  LinuxClock clock;
  LogOnly childLog(log);
  const int limitMs = site.on ? kOfficeLimitMs : kHardLimitMs;
  ChildOutcome outcome = runLimited(
      [&](const std::function<void()>& homeDone) { return asUser(*account, job, data, site, childLog, homeDone); },
      clock, kHomeLimitMs, limitMs);
  return finish(outcomeStatus(outcome, limitMs, log), log, unappliedOf(job), site.on);
}
