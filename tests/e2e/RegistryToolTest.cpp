#include <gtest/gtest.h>

#include "ProgramRunner.h"
#include "TempDir.h"

using namespace tolvane::test;

TEST(RegistryTool, ImportThenExport) {
  TempDir t;
  t.write("gs.reg", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n\"GS_DLL\"=\"C:\\\\gs\\\\gsdll32.dll\"\r\n");
  std::map<std::string, std::string> env{{"TOLVANE_REGISTRY", t / "store.reg"}};
  auto tool = builtProgram("tools/tolvane-registry");
  EXPECT_EQ(runProgram({tool, "import", t / "gs.reg"}, env).exitStatus, 0);
  auto out = runProgram({tool, "export"}, env);
  EXPECT_EQ(out.exitStatus, 0);
  EXPECT_NE(out.out.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n\"GS_DLL\"=\"C:\\\\gs\\\\gsdll32.dll\""),
            std::string::npos)
      << out.out;
  EXPECT_EQ(runProgram({tool, "path"}, env).out, (t / "store.reg") + "\n");
  t.write("bad.reg", "REGEDIT4\r\n\"x\"=\"y\"\r\n");
  auto bad = runProgram({tool, "import", t / "bad.reg"}, env);
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_NE(bad.err.find("bad.reg:2:"), std::string::npos) << bad.err;
  EXPECT_EQ(runProgram({tool}, env).exitStatus, 2);
}
