#pragma once
// Temporary files that must not outlive their process: their names are
// removed when the process ends by return, exit or a signal that can be
// caught. Only SIGKILL and a power cut escape it; files that must survive
// not even those have no name at all (O_TMPFILE).
#include <string>

namespace tolvane {

// Creates the file name in the folder dirFd with the flags and mode of
// openat (O_CREAT | O_EXCL belong in them) and keeps its name for removal,
// with the signals blocked in between, so that no signal finds the file
// made but not yet kept. The descriptor, or -1 with errno set. slot
// receives the number to pass to forget.
int createRemovedAtExit(int dirFd, const std::string& name, int flags, unsigned mode, int& slot);

// The file has its final name now, or is removed already: it is no longer
// removed at exit.
void forget(int slot);

}  // namespace tolvane
