// A program run to its end with what it says collected: the words kept up to
// their bound, the exit status, and an end signal to the caller passed on
// to the program, which ends as it ends when asked.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempDir.h"
#include "platform/linux/support/CollectedRun.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

TEST(CollectedRunTest, KeepsWhatTheProgramSaysUpToItsBound) {
  std::string said;
  auto status = runCollected({.argv = {"/bin/sh", "-c", "echo out; echo err >&2; exit 4"}}, said, 1024);
  ASSERT_TRUE(status) << status.failure().text();
  EXPECT_EQ(*status, 4);
  EXPECT_NE(said.find("out\n"), std::string::npos);
  EXPECT_NE(said.find("err\n"), std::string::npos);

  std::string cut;
  status = runCollected({.argv = {"/bin/sh", "-c", "yes x | tr -d '\\n' | head -c 100000"}}, cut, 10);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0) << "the program is read to its end past the bound";
  EXPECT_EQ(cut, std::string(10, 'x'));

  std::string none;
  EXPECT_FALSE(runCollected({.argv = {"/nonexistent/program"}}, none, 10));
}

TEST(CollectedRunTest, AnEndSignalToTheCallerEndsTheProgramAsAsked) {
  TempDir dir;
  const std::string ready = dir / "ready";
  std::thread asker([&ready] {
    for (int i = 0; i < 500 && !std::filesystem::exists(ready); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(::getpid(), SIGTERM);
  });
  std::string said;
  auto status = runCollected(
      {.argv = {"/bin/sh", "-c", "trap 'echo asked; exit 3' TERM; touch \"$0\"; while :; do sleep 0.02; done", ready}},
      said, 1024);
  asker.join();
  ASSERT_TRUE(status) << status.failure().text();
  EXPECT_EQ(*status, 3) << said;
  EXPECT_NE(said.find("asked"), std::string::npos);
  struct sigaction now = {};
  ::sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "the caller's own action is back";
}

}  // namespace
