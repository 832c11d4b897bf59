// The manual steps that form2 shows: Drucker.txt read whole, its line
// breaks made uniform, and a line in its place when it can't be had.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/linux/LinuxFiles.h"
#include "setup/ManualSteps.h"

using namespace tolvane;
using tolvane::test::TempDir;

namespace {
bool saysItIsMissing(const std::string& text, const std::string& folder) {
  return text.find("\"Drucker.txt\" fehlt") != std::string::npos && text.find(folder) != std::string::npos &&
         text.find('\n') == std::string::npos;
}
}  // namespace

TEST(ManualSteps, TheWholeFileWithItsLineBreaksAsLineFeeds) {
  struct Case {
    const char* name;
    std::string bytes, shown;
  };
  // CR LF and a lone CR both become LF. In "a\rb\r\n\r\nc", the CR gives "a\nb", and the two CR LF
  // pairs give "\n\n", so the empty line is kept.
  const Case cases[] = {
      {"CR LF", "Schritt 1\r\nSchritt 2\r\n", "Schritt 1\nSchritt 2\n"},
      {"LF", "a\nb", "a\nb"},
      {"lone CR and an empty line", "a\rb\r\n\r\nc", "a\nb\n\nc"},
      {"empty", "", ""},
      {"UTF-8 kept byte for byte", "Einfügen » ß\n", "Einfügen » ß\n"},
      {"a NUL does not end the text", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("Drucker.txt", c.bytes);
    EXPECT_EQ(manualStepsText(LinuxFiles(), dir.path()), c.shown) << c.name;
  }
}

TEST(ManualSteps, TheFileIsFoundInAnyCase) {
  TempDir dir;
  dir.write("DRUCKER.TXT", "steps");
  // The name is matched without regard to case, and the path returned uses the spelling found on
  // disk.
  EXPECT_EQ(manualStepsPath(LinuxFiles(), dir.path()), dir / "DRUCKER.TXT");
  EXPECT_EQ(manualStepsText(LinuxFiles(), dir.path()), "steps");
}

TEST(ManualSteps, WhatCantBeReadBecomesOneLineThatSaysWhereTheFileBelongs) {
  TempDir dir;
  LinuxFiles files;
  EXPECT_EQ(manualStepsPath(files, dir.path()), dir / "Drucker.txt") << "the name as written when missing";
  EXPECT_TRUE(saysItIsMissing(manualStepsText(files, dir.path()), dir.path())) << "missing";

  // A folder, a FIFO and a link to /dev/zero must each be refused before reading, since reading a
  // FIFO or /dev/zero would never end.
  std::filesystem::create_directory(dir / "Drucker.txt");
  EXPECT_TRUE(saysItIsMissing(manualStepsText(files, dir.path()), dir.path())) << "a folder";
  std::filesystem::remove(dir / "Drucker.txt");

  ASSERT_EQ(::mkfifo((dir / "Drucker.txt").c_str(), 0600), 0);
  EXPECT_TRUE(saysItIsMissing(manualStepsText(files, dir.path()), dir.path())) << "a pipe, which would never end";
  std::filesystem::remove(dir / "Drucker.txt");

  std::filesystem::create_symlink("/dev/zero", dir / "Drucker.txt");
  EXPECT_TRUE(saysItIsMissing(manualStepsText(files, dir.path()), dir.path())) << "a link to a device";
  std::filesystem::remove(dir / "Drucker.txt");

  dir.write("Drucker.txt", std::string(kMaxManualStepsBytes + 1, 'x'));
  EXPECT_TRUE(saysItIsMissing(manualStepsText(files, dir.path()), dir.path())) << "too large";
  dir.write("Drucker.txt", std::string(kMaxManualStepsBytes, 'x'));
  EXPECT_EQ(manualStepsText(files, dir.path()).size(), kMaxManualStepsBytes) << "the largest that is read";

  if (::geteuid() != 0) {  // root reads any file
    ::chmod((dir / "Drucker.txt").c_str(), 0);
    EXPECT_TRUE(saysItIsMissing(manualStepsText(files, dir.path()), dir.path())) << "unreadable";
  }
}

// A link to a regular file is followed, and the text it points to still has its CR LF turned into
// LF.
TEST(ManualSteps, ALinkToTheStepsElsewhereIsFollowedForReading) {
  TempDir dir;
  dir.write("elsewhere/steps.txt", "Schritt\r\n");
  std::filesystem::create_symlink(dir / "elsewhere/steps.txt", dir / "Drucker.txt");
  EXPECT_EQ(manualStepsText(LinuxFiles(), dir.path()), "Schritt\n");
}
