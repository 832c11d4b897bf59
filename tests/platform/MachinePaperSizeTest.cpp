// The machine's paper size read from its file.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/linux/support/MachinePaperSize.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// letter comes back as Letter and legal as Legal, and a comment line before the size is skipped.
TEST(MachinePaperSize, ReadsTheFileAndFallsBackToA4) {
  TempDir t;
  t.write("letter", "letter\n");
  t.write("legal-after-comment", "# set by the installer\nlegal\n");
  t.write("empty", "");
  t.write("late", std::string(5000, '#') + "\nletter\n");  // past the 4 KB that are read
  EXPECT_EQ(pageSizeOfMachine(t / "letter"), "Letter");
  EXPECT_EQ(pageSizeOfMachine(t / "legal-after-comment"), "Legal");
  EXPECT_EQ(pageSizeOfMachine(t / "empty"), "A4");
  EXPECT_EQ(pageSizeOfMachine(t / "missing"), "A4");
  EXPECT_EQ(pageSizeOfMachine(t / "late"), "A4");
  // An empty, missing, too-long or directory file each falls back to A4.
  EXPECT_EQ(pageSizeOfMachine(t.path()), "A4") << "a folder in its place";
}

}  // namespace
