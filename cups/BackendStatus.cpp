#include "BackendStatus.h"

namespace tolvane {

BackendStatus statusOf(Delivery delivery) {
  switch (delivery) {
    case Delivery::Delivered: return kBackendOk;
    case Delivery::TimedOut: return kBackendRetry;
    case Delivery::WriteFailed: return kBackendCancel;
  }
  return kBackendCancel;
}

bool mayPrint(unsigned uid) { return uid >= kFirstUserId && uid != 65534; }

}  // namespace tolvane
