#include "BackendLog.h"

#include "base/LogLine.h"

namespace tolvane {

namespace {

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// The same for every delivered job, so that it tells nobody whether the
// job's user is logged in: a job for a user who is not waits for them.
const std::string kWentToTolvane = "The job went to Tolvane; its PDF appears while its user is logged in";
// A print server in office mode converts the jobs of users who are not.
const std::string kWentToOffice = "The job went to Tolvane; its PDF appears in its user's folder";

}  // namespace

std::string shownLine(BackendStatus status, const std::vector<std::string>& unapplied, bool office) {
  const std::string& went = office ? kWentToOffice : kWentToTolvane;
  switch (status) {
    case kBackendOk:
      if (unapplied.empty()) return "INFO: " + went;
      return "INFO: " + went + "; " + listed(unapplied) + (unapplied.size() == 1 ? " is" : " are") +
             " not applied to a PDF job";
    case kBackendCancel: return "ERROR: Tolvane could not take the job; it was cancelled (CUPS's log tells why)";
    case kBackendCutShort:
      return "ERROR: The document of the job came cut short (a CUPS filter may have failed); Tolvane did not "
             "deliver it";
    case kBackendStop: return "ERROR: The Tolvane backend is installed wrongly (CUPS's log tells why)";
  }
  return shownLine(kBackendCancel);
}

std::string cupsLine(const std::string& line) {
  for (const char* word : {"DEBUG: ", "INFO: ", "ERROR: "}) {
    const std::string prefix = word;
    if (line.rfind(prefix, 0) == 0) return prefix + escapedLine(std::string_view(line).substr(prefix.size()));
  }
  return "DEBUG: " + escapedLine(line);
}

void CupsLog::say(const std::string& line) { out_.say(cupsLine(line)); }

void LogOnly::say(const std::string& line) {
  const std::string debug = "DEBUG: ";
  if (line.rfind(debug, 0) == 0) log_.say(line);
  else log_.say(debug + line);
}

}  // namespace tolvane
