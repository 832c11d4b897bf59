#pragma once
// Reads a whole file that someone else may have put in place: without
// waiting on a FIFO or a device (the open never blocks, and only a regular
// file is read), and never past a size bound, also when the file grows
// while it is read.
#include <cstddef>
#include <string>

#include "base/Result.h"

namespace tolvane {

// The file's bytes. Failures: ENOENT when there is no file, EFBIG when it
// holds more than maxBytes, no error number with a detail when it is no
// regular file (a FIFO, device, socket or folder); else the system's error.
Result<std::string> readRegularFile(const std::string& path, std::size_t maxBytes);

// The same for a file that root alone may change: a regular file (no link)
// of root's that neither its group nor others may write. Another fails with
// EPERM.
Result<std::string> readRootsFile(const std::string& path, std::size_t maxBytes);

}  // namespace tolvane
