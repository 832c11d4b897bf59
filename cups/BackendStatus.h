#pragma once
// The exit statuses of a CUPS backend that this one uses, and what each
// outcome of a hand-over ends with.
#include "common/SpoolPort.h"

namespace tolvane {

enum BackendStatus {
  kBackendOk = 0,      // the job is in the user's spool folder
  kBackendStop = 4,    // the installation is broken (not run as root, bad arguments)
  kBackendCancel = 5,  // this user's job can't be delivered: cancel it, the queue goes on
  kBackendRetry = 6,   // the user's spool stays busy: hold the job, the queue goes on
};

// A delivery that could not be written cancels the job; one that waited too
// long for the spool file is tried again later.
BackendStatus statusOf(Delivery delivery);

// Only people may print through the backend (base/Accounts.h): not root,
// not the system's accounts, not "nobody".
bool mayPrint(unsigned uid);

}  // namespace tolvane
