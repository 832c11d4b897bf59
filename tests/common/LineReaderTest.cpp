#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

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

// A named pipe where a job should be would block the assistant for good
// (nobody writes into it); a device would never end: only a plain file is
// read, also behind a link.
TEST(LineReader, OnlyAPlainFileIsOpened) {
  TempDir t;
  ASSERT_EQ(::mkfifo((t / "pipe.ps").c_str(), 0600), 0);
  std::filesystem::create_directory(t / "folder.ps");
  std::filesystem::create_symlink("/dev/zero", t / "zero.ps");
  t.write("plain.ps", "%!PS\r\n");
  std::filesystem::create_symlink(t / "plain.ps", t / "link.ps");
  for (const char* name : {"pipe.ps", "folder.ps", "zero.ps"}) {
    LineReader r(LinuxFiles(), t / name);
    EXPECT_FALSE(r.isOpen()) << name;
    EXPECT_EQ(r.next(), std::nullopt) << name;
  }
  EXPECT_TRUE(LineReader(LinuxFiles(), t / "link.ps").isOpen());
}

namespace {
struct Part {
  std::string text;
  bool ended;
  bool operator==(const Part&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Part& p) { return os << "{" << p.text << ", " << p.ended << "}"; }
}  // namespace

// A line longer than the limit comes in parts; the line's ending belongs to
// the part before it, also where the part is full just there.
TEST(LineReader, LongLinesComeInPartsOfAtMostTheLimit) {
  struct Case { std::string bytes; std::size_t limit; std::vector<Part> parts; };
  for (const auto& c : std::vector<Case>{
           {"abcdef\r\nxy", 4, {{"abcd", false}, {"ef", true}, {"xy", true}}},
           {"abcd\r\nef\r", 4, {{"abcd", true}, {"ef", true}}},
           {"abcd", 4, {{"abcd", true}}},
           {"a\nb\nc", 2, {{"a\n", false}, {"b\n", false}, {"c", true}}},
           {"\r\r\n\r", 1, {{"", true}, {"", true}, {"", true}}},
           {"abc", 0, {{"a", false}, {"b", false}, {"c", true}}},
           {"", 4, {}},
       }) {
    TempDir t;
    t.write("job.ps", c.bytes);
    LineReader r(LinuxFiles(), t / "job.ps");
    std::vector<Part> parts;
    bool ended = false;
    while (auto p = r.nextPart(ended, c.limit)) parts.push_back({*p, ended});
    EXPECT_EQ(parts, c.parts) << c.bytes;
  }
}

// The reader fills its buffer in blocks: a CR LF that straddles two blocks
// is one line ending, and whole lines come back whole however long.
TEST(LineReader, LineEndsAcrossBlocksAndLongWholeLines) {
  TempDir t;
  const std::string block(64 * 1024 - 1, 'x'), huge(300 * 1024, 'y');
  t.write("job.ps", block + "\r\n" + "b\r" + huge + "\r\nend");
  LineReader r(LinuxFiles(), t / "job.ps");
  std::vector<std::string> lines;
  while (auto l = r.next()) lines.push_back(*l);
  EXPECT_EQ(lines, (std::vector<std::string>{block, "b", huge, "end"}));
}

// A job of one LF-only line of many megabytes never comes out in a part
// longer than the limit, and every byte comes out once.
TEST(LineReader, AHugeLfOnlyJobStaysWithinTheLimit) {
  TempDir t;
  std::string chunk;
  for (int i = 0; i < 1000; ++i) chunk += "line " + std::to_string(i) + " of many\n";
  {
    std::ofstream out(t / "job.ps", std::ios::binary);
    for (int i = 0; i < 400; ++i) out << chunk;  // about 8 MB
  }
  LineReader r(LinuxFiles(), t / "job.ps");
  const std::size_t limit = 64 * 1024;
  std::size_t total = 0, longest = 0;
  bool ended = false;
  while (auto p = r.nextPart(ended, limit)) {
    total += p->size();
    longest = std::max(longest, p->size());
    if (ended) break;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(total, chunk.size() * 400);
  EXPECT_EQ(longest, limit);
  EXPECT_FALSE(r.nextPart(ended, limit)) << "one line, no more";
}
