// Setup's spooler by TOLVANE_SPOOLER.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "setup/SpoolerChoice.h"

using namespace tolvane;

TEST(SpoolerChoice, TheVariableNamesTheForm) {
  EXPECT_EQ(spoolerFormFor(""), SpoolerForm::Embedded);
  EXPECT_EQ(spoolerFormFor("embedded"), SpoolerForm::Embedded);
  EXPECT_EQ(spoolerFormFor("Embedded"), SpoolerForm::Embedded);
  EXPECT_EQ(spoolerFormFor("cups"), SpoolerForm::Cups);
  EXPECT_EQ(spoolerFormFor("CUPS"), SpoolerForm::Cups);
  for (const char* other : {"cups ", "lpd", "windows", "cupsd"}) EXPECT_EQ(spoolerFormFor(other), std::nullopt) << other;
}

// What Drucker.txt tells an administrator for the CUPS queue: the commands
// with every setting the queue needs.
TEST(SpoolerChoice, ManualStepsNameTheCupsCommands) {
  std::ifstream in(std::string(TOLVANE_SOURCE_DIR) + "/setup/Drucker.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* part : {"TOLVANE_SPOOLER=cups ./Setup setup", "-DTOLVANE_INSTALL_CUPS_BACKEND=ON",
                           "-m 0700 cups/tolvane", "/usr/lib/cups/backend/tolvane", "cups/tolvane-policy.conf",
                           "lpadmin -p Tolvane -E -v tolvane:/", "-P cups/Tolvane.ppd", "-o PageSize=A4",
                           "-o printer-error-policy=abort-job", "-o printer-is-shared=false",
                           "-o printer-op-policy=tolvane"})
    EXPECT_NE(text.str().find(part), std::string::npos) << part;
}
