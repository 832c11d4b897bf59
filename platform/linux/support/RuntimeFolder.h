#pragma once
// The user's runtime folder: where the assistant keeps its single-instance
// lock and its control socket, so only a folder that nobody but this user
// can have made or can write into. The session's $XDG_RUNTIME_DIR
// (/run/user/<uid>, made by the login manager) where it is such a folder;
// else a folder in the user's home. A folder in the shared temp folder
// (such as Qt's runtime-<user> in /tmp) is never taken: anyone may make it
// first, and its owner would then keep the user's assistant from running.
#include <string>

#include "base/Result.h"

namespace tolvane {

// <home>/.local/state/tolvane/runtime-<host name>: one per machine, since
// a home may be shared by several machines (NFS), each with an assistant of
// its own.
std::string homeRuntimeFolder(const std::string& home);

// The runtime folder of this process's user, made when missing: a real
// folder (no symbolic link) of this user with mode 0700. $XDG_RUNTIME_DIR
// where it is one, else homeRuntimeFolder of $HOME (of the password
// database where $HOME is unset). A relative $XDG_RUNTIME_DIR is refused;
// a failure says why no folder was taken.
Result<std::string> privateRuntimeFolder();

}  // namespace tolvane
