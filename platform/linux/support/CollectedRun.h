#pragma once
// A program run to its end with its standard output and error collected,
// so that its caller decides where its words go (the CUPS backend puts them
// into CUPS's log, where nobody else sees them).
#include <string>

#include "Spawn.h"
#include "base/Result.h"

namespace tolvane {

// Starts the program (options.out and options.err are replaced by one pipe;
// it ends with its parent), keeps at most keepBytes of what it says and
// waits for it: its exit status (128 + a signal that killed it). The wait
// has no bound of its own: the caller's process is the one a limit ends.
// Meanwhile SIGTERM, SIGINT and SIGHUP do not end the caller: they are
// passed on to the program as SIGTERM, which ends it as it ends when asked
// (its helpers stopped, its temporary files removed), and the caller gets
// its status as usual. Their former actions come back afterwards.
Result<int> runCollected(SpawnOptions options, std::string& output, std::size_t keepBytes);

}  // namespace tolvane
