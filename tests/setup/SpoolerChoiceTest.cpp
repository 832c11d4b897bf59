// Setup's spooler by TOLVANE_SPOOLER, and unset by the machine's queue.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/fake/CapturedDiagnostics.h"
#include "setup/SpoolerChoice.h"

using namespace tolvane;

// spoolerFormFor accepts "embedded" and "cups" in either case and treats empty as Embedded.
// Anything else gives nullopt, including a trailing space or a longer word such as "cupsd".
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
  // If Drucker.txt cannot be opened, the text stays empty and every part is reported as missing.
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

namespace {

using Queues = Result<std::vector<PrinterEntry>>;

// The machine's queues as the scheduler lists them, and whether it was asked.
struct Scheduler {
  // answer defaults to an empty list. The function that queues() returns captures this and counts
  // each call in asked, so the Scheduler must outlive that function.
  Queues answer = std::vector<PrinterEntry>{};
  int asked = 0;
  std::function<Queues()> queues() {
    return [this] {
      ++asked;
      return answer;
    };
  }
};

}  // namespace

// Unset or empty, the machine's queue on the Tolvane device decides.
TEST(SpoolerChoice, UnsetTheMachinesQueueOnTheTolvaneDeviceChoosesCups) {
  // In these cases only the device "tolvane:/", in either letter case, selects Cups, whatever the
  // queue's name. A URI that merely contains it, or a different scheme such as "tolvane-pdf:/",
  // leaves the embedded spooler.
  const struct {
    std::vector<PrinterEntry> queues;
    SpoolerForm form;
  } cases[] = {
      {{}, SpoolerForm::Embedded},
      {{{"Laser", "ipp://printer.local/ipp/print", "", ""}}, SpoolerForm::Embedded},
      {{{"Laser", "socket://10.0.0.9", "", ""}, {"Tolvane", "tolvane:/", "", ""}}, SpoolerForm::Cups},
      {{{"PDF", "tolvane:/", "", ""}}, SpoolerForm::Cups},  // another name, the same device
      {{{"Tolvane", "TOLVANE:/", "", ""}}, SpoolerForm::Cups},
      {{{"Tolvane", "file:///tmp/tolvane:/", "", ""}}, SpoolerForm::Embedded},
      {{{"Tolvane", "tolvane-pdf:/", "", ""}}, SpoolerForm::Embedded},
  };
  for (const auto& c : cases) {
    Scheduler cups{.answer = c.queues};
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(chooseSpoolerForm("", cups.queues(), diagnostics), c.form) << c.queues.size();
    // With the variable empty, the scheduler is asked exactly once per choice.
    EXPECT_EQ(cups.asked, 1);
  }
}

TEST(SpoolerChoice, ASchedulerThatDoesNotAnswerLeavesTheEmbeddedSpooler) {
  // The queue listing returns a failure, so the choice falls back to Embedded, and the diagnostics
  // must repeat the action that failed.
  Scheduler cups{.answer = failure("list the CUPS queues", "/run/cups/cups.sock", ETIMEDOUT)};
  CapturedDiagnostics diagnostics;
  EXPECT_EQ(chooseSpoolerForm("", cups.queues(), diagnostics), SpoolerForm::Embedded);
  EXPECT_TRUE(diagnostics.saidSomething("list the CUPS queues")) << "said why";
}

// A value forces its form, and the scheduler is not asked.
TEST(SpoolerChoice, AValueForcesTheFormWithoutAskingTheScheduler) {
  const struct {
    const char* value;
    SpoolerForm form;
  } cases[] = {{"embedded", SpoolerForm::Embedded}, {"Embedded", SpoolerForm::Embedded},
               {"cups", SpoolerForm::Cups},         {"lpd", SpoolerForm::Embedded}};
  for (const auto& c : cases) {
    Scheduler withQueue{.answer = std::vector<PrinterEntry>{{"Tolvane", "tolvane:/", "", ""}}};
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(chooseSpoolerForm(c.value, withQueue.queues(), diagnostics), c.form) << c.value;
    EXPECT_EQ(withQueue.asked, 0) << c.value;
    // Only the unknown value may make the diagnostics say "names no spooler".
    EXPECT_EQ(diagnostics.saidSomething("names no spooler"), std::string(c.value) == "lpd") << c.value;
  }
}
