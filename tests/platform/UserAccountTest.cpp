// Becoming a user, as the CUPS backend's worker does: the change of user
// clears the kernel's signal that ends a process with its parent, and a
// worker that outlived its root parent would act on for a job nobody watches.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/linux/support/UserAccount.h"

namespace {

TEST(UserAccount, ABecomeUserStillEndsWithItsParent) {
  if (!tolvane::runsAsRoot()) GTEST_SKIP() << "needs root";
  auto nobody = tolvane::lookupAccount("nobody");
  ASSERT_TRUE(nobody.has_value());
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (!tolvane::becomeUser(*nobody)) ::_exit(2);
    int signal = 0;
    ::prctl(PR_GET_PDEATHSIG, &signal, 0, 0, 0);
    ::_exit(::getuid() == nobody->uid && signal == SIGTERM ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the user could not be had; 1: no signal ends it with its parent";
}

}  // namespace
