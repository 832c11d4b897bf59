#pragma once
// The exit statuses of a CUPS backend that this one uses, and what each
// outcome of a hand-over ends with.
#include "common/SpoolPort.h"

namespace tolvane {

enum BackendStatus {
  kBackendOk = 0,      // the job is in the user's spool folder
  kBackendStop = 4,    // the installation is broken (not run as root, bad arguments)
  kBackendCancel = 5,  // this user's job can't be delivered: cancel it, the queue goes on
  // Not a status for CUPS but the worker's word to the backend: the job's
  // document came cut short (JobEnd.h) and was not delivered. The backend
  // ends it as kBackendCancel with a line that says so.
  kBackendCutShort = 65,
};

// A delivery that could not be written cancels the job; so does one that
// could not be named in time (the backend's hand-over never waits for one).
BackendStatus statusOf(Delivery delivery);

// The status CUPS gets for an outcome.
int cupsExitStatus(BackendStatus status);

// Only people may print through the backend (base/Accounts.h): not root,
// not the system's accounts, not "nobody".
bool mayPrint(unsigned uid);

}  // namespace tolvane
