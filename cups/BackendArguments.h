#pragma once
// The command line CUPS runs a backend with: `job-id user title copies
// options [file]`, or nothing at all when it asks for the backend's devices.
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

// What `lpinfo -v` lists for this backend.
inline const std::string kDeviceLine = "direct tolvane:/ \"Tolvane\" \"Tolvane PDF\"";

struct BackendJob {
  std::string jobId, user, title, copies, options;
  std::string file;  // empty: the job comes on standard input
};

struct BackendArguments {
  bool listDevices = false;  // no arguments
  BackendJob job;
};

// args without the program's name. nullopt for any other count than 0, 5
// or 6, and for an empty user name.
std::optional<BackendArguments> parseBackendArguments(const std::vector<std::string>& args);

}  // namespace tolvane
