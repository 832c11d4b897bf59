/*
 * Maps delivery outcomes and internal statuses to CUPS exit codes and limits printing to person
 * accounts.
 */
#include "BackendStatus.h"

#include "base/Accounts.h"

namespace tolvane {

BackendStatus statusOf(Delivery delivery) {
  switch (delivery) {
    case Delivery::Delivered: return kBackendOk;
    case Delivery::TimedOut: return kBackendCancel;
    case Delivery::WriteFailed: return kBackendCancel;
  }
  return kBackendCancel;
}

// kBackendCutShort (65) leaves as kBackendCancel (5); every other status passes through unchanged.
int cupsExitStatus(BackendStatus status) { return status == kBackendCutShort ? kBackendCancel : status; }

bool mayPrint(unsigned uid) { return isPersonAccount(uid); }

}  // namespace tolvane
