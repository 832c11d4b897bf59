/*
 * Exercises HiveFile as the file store beneath Registery1: the file's mode and text layout, writes
 * from two forked processes at once, refusal to use a damaged file, merging exported .reg files
 * through importRegFile, and the default path built from UserFolders. Each test makes its own
 * TempDir, and all of them share one CapturedDiagnostics.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "common/Registery1.h"
#include "common/RegistryImport.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/linux/HiveFile.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::TempDir;

namespace {
CapturedDiagnostics diagnostics;
}

TEST(HiveFile, StoreIsATextFileOnlyItsOwnerCanRead) {
  TempDir t;
  HiveFile store(t / "tolvane/registry.reg", diagnostics);
  Registery1 reg(store);
  ASSERT_EQ(reg.RegWrite("HKCU", "Software\\Tolvane", "Desktop", "/home/u/Desktop"), "True");
  struct stat st;
  ASSERT_EQ(::stat((t / "tolvane/registry.reg").c_str(), &st), 0);
  // Only the permission bits are compared: 0600 is read and write for the owner and nothing for
  // group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text = t.read("tolvane/registry.reg");
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Tolvane]\r\n\"Desktop\"=\"/home/u/Desktop\""), std::string::npos);
}

TEST(HiveFile, TwoProcessesWritingAtOnceLoseNothing) {
  TempDir t;
  const std::string path = t / "registry.reg";
  constexpr int kWriters = 2, kEach = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    // Each child opens its own HiveFile and Registery1 on the same path and writes 40 values under
    // W0 or W1; _exit ends it without the test framework's teardown, so its exit status alone
    // carries the result.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      HiveFile store(path, diagnostics);
      Registery1 reg(store);
      bool ok = true;
      for (int i = 0; i < kEach; ++i)
        ok = reg.RegWrite("HKCU", "W" + std::to_string(w), "v" + std::to_string(i), std::to_string(i)) == "True" && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A fresh store in the parent must read back all 2 × 40 values, so neither writer's save dropped
  // the other's entries.
  HiveFile store(path, diagnostics);
  Registery1 reg(store);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(reg.RegRead("HKCU", "W" + std::to_string(w), "v" + std::to_string(i)), std::to_string(i));
}

TEST(HiveFile, ADamagedFileGivesFailureResultsAndIsNeverOverwritten) {
  TempDir t;
  const std::string damaged = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"v\"=\"unclosed\r\n";
  t.write("registry.reg", damaged);
  HiveFile store(t / "registry.reg", diagnostics);
  Registery1 reg(store);
  EXPECT_EQ(reg.RegRead("HKCU", "Software", "v"), "nicht gefunden");
  EXPECT_EQ(reg.RegWrite("HKCU", "Software", "w", "x"), "False");
  EXPECT_EQ(reg.RegDelete("HKCU", "Software", "v"), "False");
  EXPECT_EQ(reg.RegSubkeys("HKCU", ""), "");
  EXPECT_TRUE(diagnostics.saidSomething(t / "registry.reg:4:"));
  EXPECT_EQ(t.read("registry.reg"), damaged);
}

TEST(HiveFile, ImportMergesAnExportedFileAndRejectsADamagedOneWhole) {
  TempDir t;
  t.write("gs.reg",
          "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n"
          "\"GS_DLL\"=\"/usr/lib/gsdll32.dll\"\r\n");
  t.write("bad.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\nbroken\r\n");
  HiveFile store(t / "registry.reg", diagnostics);
  Registery1 reg(store);
  reg.RegWrite("HKCU", "Keep", "v", "1");
  EXPECT_EQ(importRegFile(LinuxFiles(), store, t / "gs.reg"), "");
  EXPECT_EQ(reg.RegRead("HKLM", "software\\afpl ghostscript\\7.04", "gs_dll"), "/usr/lib/gsdll32.dll");
  EXPECT_EQ(reg.RegRead("HKCU", "Keep", "v"), "1");
  EXPECT_EQ(importRegFile(LinuxFiles(), store, t / "bad.reg"), t / "bad.reg:4: value line without a quoted name");
  EXPECT_EQ(reg.RegRead("HKCU", "A", "x"), "nicht gefunden");
  EXPECT_NE(importRegFile(LinuxFiles(), store, t / "missing.reg"), "");
}

TEST(HiveFile, DefaultPath) {
  UserFolders folders{"/home/u", "/home/u/.config", "/data", "/home/u/Desktop"};
  EXPECT_EQ(HiveFile::defaultPath("/x/r.reg", folders), "/x/r.reg");
  EXPECT_EQ(HiveFile::defaultPath("", folders), "/data/tolvane/registry.reg");
  folders.data = "/home/u/.local/share/";
  EXPECT_EQ(HiveFile::defaultPath("", folders), "/home/u/.local/share/tolvane/registry.reg");
}
