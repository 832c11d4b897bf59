/*
 * Turns the arguments CUPS gives a backend into either a device-listing request or a job, and
 * rejects any other form.
 */
#include "BackendArguments.h"

namespace tolvane {

std::optional<BackendArguments> parseBackendArguments(const std::vector<std::string>& args) {
  BackendArguments parsed;
  if (args.empty()) {
    parsed.listDevices = true;
    return parsed;
  }
  if (args.size() != 5 && args.size() != 6) return std::nullopt;
  // Without a sixth argument, file stays empty, so the job is read from standard input.
  parsed.job = {args[0], args[1], args[2], args[3], args[4], args.size() == 6 ? args[5] : ""};
  if (parsed.job.user.empty()) return std::nullopt;
  return parsed;
}

}  // namespace tolvane
