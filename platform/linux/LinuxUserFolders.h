#pragma once
// The user's folders as the desktop defines them, through Qt's
// QStandardPaths: the XDG base folders and the XDG user dirs.
#include <string>

#include "base/Result.h"
#include "platform/UserFolders.h"

namespace tolvane {

// Home, config, data, desktop and cache folders of the user this process runs as.
UserFolders systemUserFolders();

// The user's runtime folder, for locks that only this user may touch:
// $XDG_RUNTIME_DIR, else runtime-<user> in the temp folder, created when
// missing. Only a real folder (no symbolic link) that this user owns with
// mode 0700 is taken; a failure says why none was.
Result<std::string> privateRuntimeFolder();

}  // namespace tolvane
