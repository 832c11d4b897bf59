// A whole file read without waiting on what stands in its place and never
// past its bound. Each read runs in a child under a bound on its time and
// its memory, so that a read that waits or goes on fails the test instead
// of hanging it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "TempDir.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/support/BoundedRead.h"
#include "platform/linux/support/LimitedChild.h"

using namespace tolvane;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr int kChildLimitMs = 20000;
constexpr rlim_t kChildMemory = rlim_t(256) << 20;  // the bound itself is 64 MB at most

// What the read says, told by the child's exit status: 0 read, 1 no file,
// 2 too large, 3 no regular file, 4 another failure.
int readInChild(const std::string& path, std::size_t maxBytes, std::size_t expectedSize = 0) {
  LinuxClock clock;
  ChildOutcome outcome = runLimited(
      [&] {
        struct rlimit memory {kChildMemory, kChildMemory};
        ::setrlimit(RLIMIT_DATA, &memory);
        auto bytes = readRegularFile(path, maxBytes);
        if (bytes) return bytes->size() == expectedSize ? 0 : 5;
        const Failure& f = bytes.failure();
        if (f.errorNumber == ENOENT) return 1;
        if (f.errorNumber == EFBIG) return 2;
        if (f.errorNumber == 0 && f.detail.find("not a regular file") != std::string::npos) return 3;
        return 4;
      },
      clock, kChildLimitMs);
  EXPECT_FALSE(outcome.timedOut) << path << " kept the read waiting";
  return outcome.exitStatus.value_or(-1);
}

TEST(BoundedRead, ARegularFileIsReadUpToItsBound) {
  TempDir t;
  t.write("small", "REGEDIT4\r\n");
  EXPECT_EQ(readInChild(t / "small", 10, 10), 0) << "exactly at the bound";
  EXPECT_EQ(readInChild(t / "small", 9), 2) << "one byte past it";
  EXPECT_EQ(readInChild(t / "missing", 10), 1);
  fs::create_symlink(t / "small", t / "link");
  EXPECT_EQ(readInChild(t / "link", 10, 10), 0) << "a link to a file reads the file";
}

TEST(BoundedRead, WhatIsNoRegularFileIsRefusedAtOnce) {
  TempDir t;
  ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", t / "zero");
  fs::create_symlink(t / "fifo", t / "to-fifo");
  fs::create_directory(t / "folder");
  for (const char* name : {"fifo", "zero", "to-fifo", "folder"})
    EXPECT_EQ(readInChild(t / name, std::size_t(64) << 20), 3) << name;
}

}  // namespace
