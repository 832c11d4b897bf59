#pragma once
// Waiting in the kernel for a byte lock that another open file holds: the
// waiter sleeps until that very lock is let go (its holder unlocked it,
// closed its file or died), so that a line of waiters wakes one at a time,
// each when the one before it is done, and no waiter uses a watch of the
// file system (inotify instances are few per user). Every wait has a bound.
#include <sys/types.h>

namespace tolvane {

// Sets (F_WRLCK) or lets go (F_UNLCK) this open file's lock on the byte at
// `at`, without waiting: false when another open file holds it.
bool lockByte(int fd, off_t at, short type);

// Whether a write lock on the byte at `at` of fd's file would be refused:
// another open file of it holds the byte.
bool byteHeldByOther(int fd, off_t at);

enum class ByteWait { Free, StillHeld, CantWait };

// Waits at most maxMs for the byte at `at` to be free, then lets it go at
// once: Free when it was free or came free; StillHeld when maxMs passed
// first or a signal of the program's came; CantWait when no timer could
// bound the wait (the caller then sleeps its own way). A timer of this
// thread's own ends the wait at its bound.
ByteWait awaitByteFree(int fd, off_t at, int maxMs);

}  // namespace tolvane
