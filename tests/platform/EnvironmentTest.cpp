/*
 * Checks LinuxEnvironment lookups: names match without regard to case, an exact spelling beats a
 * match in another case, Windows variables fall back to defaults built from the UserFolders, and a
 * set variable wins over its default. FakeEnvironment matches names the same way but has no
 * defaults.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/LinuxEnvironment.h"

using namespace tolvane;

namespace {
// By the defaults checked below, windir is built from the second folder, programfiles from the
// third and userprofile from the first.
const UserFolders kFolders{"/home/u", "/home/u/.config", "/home/u/.local/share", "/home/u/Desktop"};
}

TEST(LinuxEnvironment, NamesMatchWithoutCaseAndExactSpellingWins) {
  LinuxEnvironment env({"ProgramFiles=/opt/p", "tolvaneworkingdir=/spool", "Path=/a", "PATH=/b"}, kFolders);
  EXPECT_EQ(env.get("programfiles"), "/opt/p");
  EXPECT_EQ(env.get("TolvaneWorkingDir"), "/spool");
  // Both Path and PATH are set, so each exact spelling gets its own value rather than whichever
  // case-insensitive match comes first.
  EXPECT_EQ(env.get("PATH"), "/b");
  EXPECT_EQ(env.get("Path"), "/a");
  EXPECT_EQ(env.get("missing"), "");
}

TEST(LinuxEnvironment, WindowsVariablesGetLinuxDefaults) {
  LinuxEnvironment env({"HOME=/elsewhere"}, kFolders);
  // HOME=/elsewhere does not move userprofile, which still comes from the first UserFolders entry.
  EXPECT_EQ(env.get("windir"), "/home/u/.config/tolvane");
  EXPECT_EQ(env.get("programfiles"), "/home/u/.local/share/tolvane/programs");
  EXPECT_EQ(env.get("userprofile"), "/home/u");
  EXPECT_EQ(env.get("OS"), "Windows_NT");
}

TEST(LinuxEnvironment, DefaultsFollowTheUserFolders) {
  LinuxEnvironment env({}, UserFolders{"/h", "/cfg", "/data/", "/h/Desktop"});
  EXPECT_EQ(env.get("WINDIR"), "/cfg/tolvane");
  // The data folder ends in a slash, yet the default is /data/tolvane/programs, with no doubled
  // slash.
  EXPECT_EQ(env.get("programfiles"), "/data/tolvane/programs");
  EXPECT_EQ(env.get("UserProfile"), "/h");
}

TEST(LinuxEnvironment, ASetVariableWinsOverItsDefault) {
  LinuxEnvironment env({"HOME=/home/u", "os=Windows_95", "windir=/w"}, kFolders);
  EXPECT_EQ(env.get("os"), "Windows_95");
  EXPECT_EQ(env.get("windir"), "/w");
}

TEST(FakeEnvironment, HasNoDefaults) {
  FakeEnvironment env;
  EXPECT_EQ(env.get("os"), "");
  env.set("OS", "windows_nt");
  EXPECT_EQ(env.get("os"), "windows_nt");
  env.unset("Os");
  EXPECT_EQ(env.get("os"), "");
}
