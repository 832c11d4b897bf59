#pragma once
// Whether a user's assistant runs, asked from outside their session (by the
// CUPS backend, as that user): the assistant holds its single-instance lock
// in the user's runtime folder for as long as it runs.
#include <string>
#include <vector>

namespace tolvane {

// Where a session's assistant keeps its lock (RuntimeFolder.h): the login
// session's runtime folder (/run/user/<uid>, its XDG_RUNTIME_DIR) and, for
// a session without one, the runtime folder in the user's home.
std::vector<std::string> runtimeFoldersOf(unsigned uid, const std::string& home);

// Whether lockName is held in one of the folders. Only a folder of the
// user's alone counts (no link, mode 0700): a lock in a folder that another
// could write to might be theirs, and would hold the user's jobs back.
bool lockHeldInOwnFolder(const std::vector<std::string>& folders, unsigned uid, const std::string& lockName);

}  // namespace tolvane
