// SIGTERM, SIGINT and SIGHUP reach the program as a call on its event loop,
// and get their former actions back afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <vector>

#include "platform/linux/EndSignals.h"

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
