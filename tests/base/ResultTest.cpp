/*
 * Tests how a Failure renders as text and how Result<int> and Status convert to bool, with
 * value_or and failure() reaching the fallback and the stored failure.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "base/Result.h"

using namespace tolvane;

// The text is the operation, then the subject when it is not empty, a colon, the errno message and
// the note in parentheses; errno 0 leaves only the note.
TEST(Result, AFailureSaysOperationSubjectAndReason) {
  struct Case { Failure f; std::string text; };
  for (const auto& c : std::vector<Case>{
           {{"rename", "/h/a.ps", EEXIST, ""}, "rename /h/a.ps: File exists"},
           {{"start", "gs", ENOENT, "not on the PATH"}, "start gs: No such file or directory (not on the PATH)"},
           {{"read", "/h/r.reg", 0, "line 4: no key"}, "read /h/r.reg: line 4: no key"},
           {{"lock", "", EAGAIN, ""}, "lock: Resource temporarily unavailable"},
       })
    EXPECT_EQ(c.f.text(), c.text);
}

TEST(Result, AValueOrAFailureTestsAsBool) {
  Result<int> ok = 7;
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 7);
  Result<int> bad = failure("open", "x", ENOENT);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.value_or(3), 3);
  EXPECT_EQ(bad.failure().operation, "open");
  Status done;
  EXPECT_TRUE(done);
  Status failed = failure("write", "y", ENOSPC);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.failure().errorNumber, ENOSPC);
}
