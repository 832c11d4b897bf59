#include <gtest/gtest.h>

#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/SystemEnvironment.h"

using namespace tolvane;

TEST(SystemEnvironment, NamesMatchWithoutCaseAndExactSpellingWins) {
  SystemEnvironment env({"ProgramFiles=/opt/p", "tolvaneworkingdir=/spool", "Path=/a", "PATH=/b"});
  EXPECT_EQ(env.get("programfiles"), "/opt/p");
  EXPECT_EQ(env.get("TolvaneWorkingDir"), "/spool");
  EXPECT_EQ(env.get("PATH"), "/b");
  EXPECT_EQ(env.get("Path"), "/a");
  EXPECT_EQ(env.get("missing"), "");
}

TEST(SystemEnvironment, WindowsVariablesGetLinuxDefaults) {
  SystemEnvironment env({"HOME=/home/u"});
  EXPECT_EQ(env.get("windir"), "/home/u/.config/tolvane");
  EXPECT_EQ(env.get("programfiles"), "/home/u/.local/share/tolvane/programs");
  EXPECT_EQ(env.get("userprofile"), "/home/u");
  EXPECT_EQ(env.get("OS"), "Windows_NT");
}

TEST(SystemEnvironment, DefaultsFollowXdgFolders) {
  SystemEnvironment env({"HOME=/home/u", "XDG_CONFIG_HOME=/cfg", "XDG_DATA_HOME=/data"});
  EXPECT_EQ(env.get("WINDIR"), "/cfg/tolvane");
  EXPECT_EQ(env.get("programfiles"), "/data/tolvane/programs");
}

TEST(SystemEnvironment, ASetVariableWinsOverItsDefault) {
  SystemEnvironment env({"HOME=/home/u", "os=Windows_95", "windir=/w"});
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
