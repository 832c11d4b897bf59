#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/linux/SingleInstance.h"

#include <unistd.h>

using namespace tolvane;

TEST(SingleInstance, ASecondHolderIsRefusedUntilTheFirstEnds) {
  tolvane::test::TempDir t;
  auto first = SingleInstanceLock::acquire(t / "TolvaneA.lock");
  ASSERT_TRUE(first);
  EXPECT_FALSE(SingleInstanceLock::acquire(t / "TolvaneA.lock"));
  first.reset();
  EXPECT_TRUE(SingleInstanceLock::acquire(t / "TolvaneA.lock"));
}

TEST(SingleInstance, RuntimeDirFallsBackToAPrivateTempFolder) {
  EXPECT_EQ(runtimeDir("/run/user/1"), ::access("/run/user/1", W_OK) == 0 ? "/run/user/1" : runtimeDir(""));
  EXPECT_NE(runtimeDir("").find("/tmp/tolvane-"), std::string::npos);
}
