// Stopping a running assistant: the stop sentinel is handed to the spool
// folder as the printer port hands over a job, so that it never replaces a
// job that waits there; then Setup waits until the assistant has ended.
#include <sstream>

#include "Setup.h"
#include "common/SpoolPort.h"

namespace tolvane {

Status Setup::handOverStopSentinel() {
  auto folder = s_.spoolFolders.open(installDir_);
  if (!folder) return folder.failure();
  SpoolPort port(**folder, s_.clock, kSpoolFileName);
  std::istringstream sentinel(stopSentinelText());
  switch (port.deliver(sentinel, kHandOverBoundMs)) {
    case Delivery::Delivered:
      return Status::done();
    case Delivery::TimedOut:
      return failure("hand the stop request to", inInstallDir(kSpoolFileName), EBUSY,
                     "the spool file stayed taken for " + std::to_string(kHandOverBoundMs / 1000) + " s");
    case Delivery::WriteFailed:
      break;
  }
  return failure("write the stop request into", installDir_, 0, port.problem());
}

// On Linux the file of a running program can be deleted and replaced, so an
// old assistant that outlived the fixed wait would keep running, and would
// keep the new one from starting. Setup waits for it a while longer.
void Setup::waitForAssistantToEnd() {
  for (int waited = 0;; waited += kAssistantPollMs) {
    Result<bool> runs = s_.assistantLock.held();
    if (!runs) {
      s_.diagnostics.say("whether the assistant still runs can't be told: " + runs.failure().text());
      return;
    }
    if (!*runs) return;
    if (waited >= kAssistantEndBoundMs) {
      s_.diagnostics.say("the assistant still runs " + std::to_string((kStopWaitMs + waited) / 1000) +
                         " s after it was asked to stop; Setup goes on without it ending");
      return;
    }
    s_.clock.sleep(kAssistantPollMs);
  }
}

}  // namespace tolvane
