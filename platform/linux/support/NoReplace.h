#pragma once
// Names that never replace a file, for the Linux forms: the atomic
// no-replace rename, and the entry of a folder that matches a name without
// regard to case.
#include <optional>
#include <string>

namespace tolvane {

// Renames from (in the folder fromDir) to to (in toDir) unless to exists:
// 0, or the error number. renameat2 with RENAME_NOREPLACE does it in one
// step; where the file system lacks that (EINVAL, ENOSYS), a link and an
// unlink, which never replace either but leave both names for a moment.
// AT_FDCWD stands for the current folder, as in the *at calls.
int renameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);

// The entry of the folder whose name matches name without regard to case;
// the first in sorted order when several do.
std::optional<std::string> findNoCaseAt(int dirFd, const std::string& name);

}  // namespace tolvane
