#include <gtest/gtest.h>

#include <filesystem>

#include "TestHome.h"

using namespace tolvane::test;

TEST(RegistryTool, ImportThenExport) {
  TestHome home;
  const TempDir& t = home.dir;
  t.write("gs.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n\"GS_DLL\"=\"C:\\\\gs\\\\gsdll32.dll\"\r\n");
  home.vars = {{"TOLVANE_REGISTRY", t / "store.reg"}};
  auto tool = builtProgram("tools/tolvane-registry");
  EXPECT_EQ(home.run({tool, "import", t / "gs.reg"}).exitStatus, 0);
  auto out = home.run({tool, "export"});
  EXPECT_EQ(out.exitStatus, 0);
  EXPECT_NE(out.out.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n\"GS_DLL\"=\"C:\\\\gs\\\\gsdll32.dll\""),
            std::string::npos)
      << out.out;
  EXPECT_EQ(home.run({tool, "path"}).out, (t / "store.reg") + "\n");
  t.write("bad.reg", "REGEDIT4\r\n\"x\"=\"y\"\r\n");
  auto bad = home.run({tool, "import", t / "bad.reg"});
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_NE(bad.err.find("bad.reg:2:"), std::string::npos) << bad.err;
  EXPECT_EQ(home.run({tool}).exitStatus, 2);
}

// An import that can't reach the store fails and says so; nothing about it
// passes for success.
TEST(RegistryTool, ImportIntoADamagedStoreFails) {
  TestHome home;
  const TempDir& t = home.dir;
  t.write("gs.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\GPL Ghostscript\\10.00]\r\n\"GS_DLL\"=\"x\"\r\n");
  t.write("store.reg", "REGEDIT4\r\nbroken\r\n");
  home.vars = {{"TOLVANE_REGISTRY", t / "store.reg"}};
  auto r = home.run({builtProgram("tools/tolvane-registry"), "import", t / "gs.reg"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("store.reg:2: registry store damaged"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("gs.reg: not imported"), std::string::npos) << r.err;
  EXPECT_EQ(t.read("store.reg"), "REGEDIT4\r\nbroken\r\n");
}

// A crafted file far deeper than Windows allows is refused at its line and
// leaves the store as it was.
TEST(RegistryTool, AFileTooDeepIsRefusedAtItsLine) {
  TestHome home;
  const TempDir& t = home.dir;
  std::string deep = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"keep\"=\"1\"\r\n[HKEY_CURRENT_USER";
  for (int i = 0; i < 60000; ++i) deep += "\\k";
  t.write("deep.reg", deep + "]\r\n");
  home.vars = {{"TOLVANE_REGISTRY", t / "store.reg"}};
  auto tool = builtProgram("tools/tolvane-registry");
  auto r = home.run({tool, "import", t / "deep.reg"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, (t / "deep.reg") + ":5: key more than 512 levels deep\n");
  EXPECT_FALSE(std::filesystem::exists(t / "store.reg")) << "nothing was written";
}

// On a full disk the import fails and the store keeps its old bytes, rather
// than becoming an empty file while the tool reports success.
TEST(RegistryTool, AnImportOnAFullDiskFailsAndLeavesTheStore) {
  TestHome home;
  const TempDir& t = home.dir;
  std::string old = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Old]\r\n\"Kept\"=\"yes\"\r\n\r\n";
  t.write("store.reg", old);
  t.write("big.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\New]\r\n\"Big\"=\"" + std::string(8192, 'x') +
                         "\"\r\n");
  home.vars = {{"TOLVANE_REGISTRY", t / "store.reg"}};
  auto r = home.run(withFileSizeLimit(4096, {builtProgram("tools/tolvane-registry"), "import", t / "big.reg"}));
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_NE(r.err.find("registry store can't be written"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_TRUE(t.read("store.reg") == old) << "the store was changed";
  // With room, the same import succeeds.
  EXPECT_EQ(home.run({builtProgram("tools/tolvane-registry"), "import", t / "big.reg"}).exitStatus, 0);
}
