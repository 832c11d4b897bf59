#include "ConvertHere.h"

#include "DirectDelivery.h"
#include "base/Paths.h"
#include "common/Layout.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxPdfDocuments.h"
#include "platform/linux/LinuxSpoolFolders.h"
#include "platform/linux/support/CollectedRun.h"
#include "platform/linux/support/ScratchFolder.h"

namespace tolvane {

namespace {

// What the converter says that is kept for CUPS's log.
constexpr std::size_t kMostConverterWords = 16 * 1024;

// The converter as the user, in an environment of the user's own (none of
// CUPS's: its HOME and TMPDIR are CUPS's folders), without a display, its
// temporary files (and its Ghostscript's) in a folder of the job's own that
// goes with the job however the converter ended. Its words go to CUPS's
// log, line by line. Asked to end (CUPS cancels the job, a limit passed),
// this process has the converter end as it ends when asked.
RunConverter converterFor(const UserAccount& account, Diagnostics& log) {
  return [&account, &log](const std::vector<std::string>& argv) -> Result<int> {
    std::vector<std::string> env = {"HOME=" + account.home, "USER=" + account.name, "LOGNAME=" + account.name,
                                    "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8", "TOLVANE_UNATTENDED=yes"};
    auto scratch = ScratchFolder::create("/tmp", "tolvane-job-");
    if (scratch) env.push_back("TMPDIR=" + (*scratch)->path());
    else log.say("DEBUG: no folder of the job's own for temporary files: " + scratch.failure().text());
    std::string said;
    Result<int> status = runCollected({.argv = argv, .environment = env, .in = Redirect::null()}, said,
                                      kMostConverterWords);
    for (std::size_t at = 0; at < said.size();) {
      std::size_t end = said.find('\n', at);
      if (end == std::string::npos) end = said.size();
      if (end > at) log.say("DEBUG: converter: " + said.substr(at, end - at));
      at = end + 1;
    }
    return status;
  };
}

}  // namespace

int convertHere(const UserAccount& account, const BackendJob& job, std::istream& data, const OfficeSite& site,
                Diagnostics& log, const std::function<void()>& homeDone) {
  LinuxClock clock;
  LinuxFiles files;
  std::string folder = siteOutputFolder(site, account.name, account.home);
  if (folder.empty()) folder = desktopOfHome(account.home);
  // Nobody else may have planted a link on the way, nor put anything there;
  // what is missing is asked nothing, and made.
  if (Status own = files.checkOwnFolder(folder); !own) {
    log.say("DEBUG: the output folder is not the user's own: " + own.failure().text());
    return kBackendCancel;
  }
  if (!files.isDirectory(folder))
    if (Status made = files.makeDirectories(folder); !made)
      log.say("DEBUG: the output folder can't be made: " + made.failure().text());
  LinuxSpoolFolders folders(files, clock, {.owner = account.uid, .opened = homeDone});
  auto opened = folders.open(folder);
  if (!opened) {
    log.say("DEBUG: no output folder of the user's own: " + opened.failure().text());
    return kBackendCancel;
  }
  log.say("DEBUG: no assistant of the user's runs: the job is converted into " + folder);
  // The PDF reader that lies beside the site's converter.
  LinuxPdfDocuments pdf{joinPath(dirName(site.converter), kPdfReaderProgram)};
  return deliverDirect({job.title, job.options, &data, site.converter}, **opened, files, pdf,
                       converterFor(account, log), log);
}

}  // namespace tolvane
