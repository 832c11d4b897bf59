// The kernel wait for a byte lock that another open file holds: it ends when
// the byte comes free or at its bound, and keeps nothing locked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "TempDir.h"
#include "platform/linux/support/LockWait.h"

using namespace tolvane;
using tolvane::test::TempDir;
using namespace std::chrono_literals;

namespace {

// Two opens of one file in one process. byteHeldByOther sees the holder's lock from the waiter, so
// these locks belong to each open file and not to the process.
struct TwoOpenFiles {
  TempDir t;
  // t is declared first so the folder exists, and holder is opened before waiter so that its
  // O_CREAT makes the file that waiter opens.
  int holder = ::open((t / "line").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  int waiter = ::open((t / "line").c_str(), O_RDWR | O_CLOEXEC);
  ~TwoOpenFiles() {
    ::close(holder);
    ::close(waiter);
  }
};

}  // namespace

TEST(LockWait, AHeldByteEndsTheWaitAtItsBound) {
  TwoOpenFiles f;
  ASSERT_TRUE(lockByte(f.holder, 3, F_WRLCK));
  EXPECT_TRUE(byteHeldByOther(f.waiter, 3));
  EXPECT_FALSE(byteHeldByOther(f.waiter, 4));
  EXPECT_EQ(awaitByteFree(f.waiter, 3, 50), ByteWait::StillHeld);
  // A bound of 0 only looks: it answers StillHeld at once instead of waiting.
  EXPECT_EQ(awaitByteFree(f.waiter, 3, 0), ByteWait::StillHeld) << "no bound: only a look";
  EXPECT_EQ(awaitByteFree(f.waiter, 4, 50), ByteWait::Free);
  // The holder can lock byte 4 right after the wait, so finding the byte free left no lock on the
  // waiter's side.
  EXPECT_TRUE(lockByte(f.holder, 4, F_WRLCK)) << "the waiter keeps no lock on a byte it found free";
}

TEST(LockWait, TheWaitEndsWhenTheHolderLetsGo) {
  TwoOpenFiles f;
  ASSERT_TRUE(lockByte(f.holder, 7, F_WRLCK));
  // The bound is ten minutes, so only the unlock below can end the wait within the test.
  auto wait = std::async(std::launch::async, [&] { return awaitByteFree(f.waiter, 7, 600000); });
  EXPECT_EQ(wait.wait_for(100ms), std::future_status::timeout) << "it waits while the byte is held";
  ASSERT_TRUE(lockByte(f.holder, 7, F_UNLCK));
  ASSERT_EQ(wait.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(wait.get(), ByteWait::Free);
  // The holder can lock byte 7 again, so the waiter that saw the byte come free kept no lock.
  EXPECT_TRUE(lockByte(f.holder, 7, F_WRLCK)) << "the waiter let the byte go again";
}
