#pragma once
// The user's folders as the desktop defines them, through Qt's
// QStandardPaths: the XDG base folders and the XDG user dirs.
#include <string>

#include "base/Result.h"
#include "platform/UserFolders.h"
// privateRuntimeFolder(), the runtime folder for the user's locks.
#include "platform/linux/support/RuntimeFolder.h"

namespace tolvane {

// Home, config, data, desktop and cache folders of the user this process runs as.
UserFolders systemUserFolders();

}  // namespace tolvane
