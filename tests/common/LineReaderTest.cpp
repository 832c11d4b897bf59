#include <gtest/gtest.h>

#include "TempDir.h"
#include "common/LineReader.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::TempDir;

TEST(LineReader, LinesEndAtCrOrCrLfAndALoneLfStays) {
  struct Case { std::string bytes; std::vector<std::string> lines; };
  for (const auto& c : std::vector<Case>{
           {"", {}},
           {"a\r\nb\rc", {"a", "b", "c"}},
           {"a\nb\nc\n", {"a\nb\nc\n"}},
           {"a\r\r\nb\r\n", {"a", "", "b"}},
           {"\r", {""}},
       }) {
    EXPECT_EQ(splitCrLines(c.bytes), c.lines);
    TempDir t;
    t.write("job.ps", c.bytes);
    LineReader r(LinuxFiles(), t / "JOB.ps");
    ASSERT_TRUE(r.isOpen());
    std::vector<std::string> read;
    while (auto l = r.next()) read.push_back(*l);
    EXPECT_EQ(read, c.lines);
  }
}

TEST(LineReader, AMissingFileIsNotOpen) {
  TempDir t;
  EXPECT_FALSE(LineReader(LinuxFiles(), t / "none").isOpen());
}
