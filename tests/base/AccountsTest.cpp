// Which accounts are people: the one rule that the login's set-up and the
// CUPS backend both follow.
#include <gtest/gtest.h>

#include "base/Accounts.h"

using namespace tolvane;

TEST(PersonAccount, RootSystemAccountsAndNobodyAreNoPeople) {
  const struct {
    unsigned uid;
    bool person;
    const char* what;
  } cases[] = {
      {0, false, "root"},
      {1, false, "daemon"},
      {999, false, "the last system account"},
      {1000, true, "the first user"},
      {60000, true, "the last id useradd hands out"},
      {65533, true, "below the overflow id"},
      {65534, false, "nobody"},
      {65535, true, "above the overflow id"},
      {1234567890u, true, "a directory service's user"},
      {4294967294u, false, "(uid_t)-2, no id"},
      {4294967295u, false, "(uid_t)-1, no id"},
  };
  for (const auto& c : cases) EXPECT_EQ(isPersonAccount(c.uid), c.person) << c.what << " (" << c.uid << ")";
}
