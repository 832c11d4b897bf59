// The test home: the programs of the end-to-end tests see its environment
// and nothing of the test's own, and every folder it names lies inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "TestHome.h"

using namespace tolvane::test;

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  std::sort(out.begin(), out.end());
  return out;
}

// A variable of the test's own environment, for the time of a test.
struct OwnVariable {
  OwnVariable(const char* name, const char* value) : name(name) { ::setenv(name, value, 1); }
  ~OwnVariable() { ::unsetenv(name); }
  const char* name;
};

}  // namespace

TEST(TestHome, ProgramsSeeItsEnvironmentAndNothingOfTheTests) {
  OwnVariable registry("TOLVANE_REGISTRY", "/somewhere/else.reg"), cups("CUPS_SERVER", "/run/cups/cups.sock");
  OwnVariable cache("XDG_CACHE_HOME", "/root/.cache");
  TestHome h;
  h.vars["TolvaneOutputDir"] = h.dir / "out";
  auto r = h.run({"/usr/bin/env"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  auto expected = environmentEntries(h.env());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines(r.out), expected);
  EXPECT_NE(r.out.find("TolvaneOutputDir=" + (h.dir / "out") + "\n"), std::string::npos) << r.out;
  for (const char* left : {"TOLVANE_REGISTRY=", "CUPS_SERVER=/run/cups/cups.sock", "TOLVANE_SPOOLER="})
    EXPECT_EQ(r.out.find(left), std::string::npos) << left;
  EXPECT_NE(r.out.find("CUPS_SERVER=" + (h.dir / "run/no-cupsd.sock") + "\n"), std::string::npos) << r.out;
}

TEST(TestHome, EveryFolderItNamesLiesInsideIt) {
  TestHome h;
  auto env = h.env();
  for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
    EXPECT_EQ(env[folder].rfind(h.dir.path() + "/", 0), 0u) << folder << "=" << env[folder];
}
