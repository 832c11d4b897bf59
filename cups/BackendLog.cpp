#include "BackendLog.h"

namespace tolvane {

std::string shownLine(BackendStatus status) {
  switch (status) {
    case kBackendOk: return "INFO: The job went to Tolvane";
    case kBackendCancel: return "ERROR: Tolvane could not take the job; it was cancelled (CUPS's log tells why)";
    case kBackendRetry: return "ERROR: Tolvane could not take the job yet; it is held and tried again later";
    case kBackendStop: return "ERROR: The Tolvane backend is installed wrongly (CUPS's log tells why)";
  }
  return shownLine(kBackendCancel);
}

void LogOnly::say(const std::string& line) {
  const std::string debug = "DEBUG: ";
  if (line.rfind(debug, 0) == 0) log_.say(line);
  else log_.say(debug + line);
}

}  // namespace tolvane
