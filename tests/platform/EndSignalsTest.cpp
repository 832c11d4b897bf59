// SIGTERM, SIGINT and SIGHUP reach the program as a call on its event loop,
// and get their former actions back afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/linux/LinuxProcesses.h"
#include "platform/linux/support/EndSignals.h"

using namespace tolvane;

namespace {
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* a = new QCoreApplication(argc, argv);
  return *a;
}
}  // namespace

TEST(EndSignals, ASignalBecomesACallOnTheEventLoop) {
  app();
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    ::signal(sig, SIG_DFL);
    std::vector<int> got;
    {
      EndSignals signalsToEnd([&](int n) { got.push_back(n); });
      ASSERT_TRUE(signalsToEnd.armed());
      EndSignals second([&](int) {});
      EXPECT_FALSE(second.armed()) << "one at a time";
      ::raise(sig);  // caught: the test lives on
      EXPECT_TRUE(got.empty()) << "nothing runs inside the handler";
      for (int i = 0; i < 100 && got.empty(); ++i) app().processEvents();
      EXPECT_EQ(got, std::vector<int>{sig});
    }
    struct sigaction now = {};
    ::sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the former action is back";
  }
}

// nohup, or a background job of a script: what was ignored stays ignored.
TEST(EndSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  app();
  ::signal(SIGHUP, SIG_IGN);
  ::signal(SIGTERM, SIG_DFL);
  std::vector<int> got;
  {
    EndSignals signalsToEnd([&](int n) { got.push_back(n); });
    ASSERT_TRUE(signalsToEnd.armed());
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    for (int i = 0; i < 100 && got.empty(); ++i) app().processEvents();
    for (int i = 0; i < 10; ++i) app().processEvents();
    EXPECT_EQ(got, std::vector<int>{SIGTERM});
  }
  struct sigaction now = {};
  ::sigaction(SIGHUP, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// A wait for a task sleeps in the kernel; a signal that comes before it or
// during it breaks it at once, so that the program ends without waiting for
// the task. The task here would end by itself after 30 s; had the signal not
// broken the wait, waitFor would answer that it ended.
TEST(EndSignals, ASignalBreaksTheWaitForATask) {
  app();
  for (bool before : {true, false}) {
    ::signal(SIGTERM, SIG_DFL);
    std::vector<int> got;
    EndSignals signalsToEnd([&](int n) { got.push_back(n); });
    ASSERT_TRUE(signalsToEnd.armed());
    LinuxProcesses p(::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin");
    auto task = p.start({"sleep", "30"}, WindowStyle::Normal, Lifetime::EndsWithUs);
    ASSERT_TRUE(task);
    if (before) ::raise(SIGTERM);  // caught, but not yet delivered when the wait begins
    std::thread sender;
    if (!before) sender = std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(::getpid(), SIGTERM);
    });
    EXPECT_FALSE(p.waitFor(*task, 120000)) << (before ? "before" : "during");
    if (sender.joinable()) sender.join();
    EXPECT_TRUE(p.isRunning(*task));
    for (int i = 0; i < 100 && got.empty(); ++i) app().processEvents();
    EXPECT_EQ(got, std::vector<int>{SIGTERM});
    p.stop(*task);
  }
}
