// The installation's port and printer steps over the fake spooler, and the
// manual windows they fall back on.
#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "setup/PrinterAdd1.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// The spool file inside the install folder is the name Setup gives the port; the spooler lists and
// the tests compare against it.
std::string portOf(const SetupFixture& f) { return f.install("Tolvane.ps"); }

}  // namespace

TEST(InstallPrinter, APortThatIsThereIsUsedAndOnlyThePrinterIsCreated) {
  SetupFixture f;
  f.spooler.portList.push_back({portOf(f), "Local Port", "Local Port", 1});
  EXPECT_EQ(f.start("setup"), kSetupOk);
  EXPECT_EQ(f.spooler.calls,
            (std::vector<std::string>{"ports ", "printers", "addPrinter Tolvane | Apple Laserwriter 12/600"}));
  ASSERT_EQ(f.spooler.added.size(), 1u);
  EXPECT_EQ(f.spooler.added[0].portName, portOf(f));
}

TEST(InstallPrinter, APrinterWhoseNameMerelyContainsTolvaneCountsAsThere) {
  for (const char* name : {"Tolvane", "Kopie von TOLVANE (2)", "mytolvane"}) {
    SetupFixture f;
    f.spooler.portList.push_back({portOf(f), "Local Port", "", 1});
    f.spooler.printerList.push_back({name, "LPT1:", "Apple LaserWriter", ""});
    EXPECT_EQ(f.start("setup"), kSetupOk);
    EXPECT_TRUE(f.spooler.added.empty()) << name;
    // An existing printer is only reported, in a box that comes before the final message, and no
    // add is tried.
    EXPECT_EQ(f.steps(), (std::vector<std::string>{"box " + f.text(Text::PrinterExists),
                                                   "box " + f.text(Text::SetupDone)}))
        << name;
    EXPECT_EQ(f.boxes.shown()[0].title, f.text(Text::SetupTitle));
    EXPECT_EQ(f.boxes.shown()[0].icon, Icon::Information);
  }
}

TEST(InstallPrinter, OutsideTheNtRouteTheUserAddsPortAndPrinterByHand) {
  for (const char* os : {"Windows_98", "", "linux"}) {
    SetupFixture f;
    f.env.set("os", os);
    // An empty "os" is turned into an unset variable, so the unset case is also covered as a route
    // other than NT.
    if (!*os) f.env.unset("os");
    // The user follows MakePort1 and form2.
    f.onMakePort1 = [&f](int) { f.spooler.portList.push_back({portOf(f), "Local Port", "", 1}); };
    f.onForm2 = [&f] { f.spooler.printerList.push_back({"Tolvane", portOf(f), "", ""}); };
    EXPECT_EQ(f.start("setup"), kSetupOk);
    EXPECT_EQ(f.steps(), (std::vector<std::string>{"MakePort1", "form2", "box " + f.text(Text::SetupDone)})) << os;
    // After the user's steps Setup looks whether port and printer are there.
    EXPECT_EQ(f.spooler.calls, (std::vector<std::string>{"ports ", "ports ", "printers"})) << os;
  }
}

TEST(InstallPrinter, WhenBothPortCreationsFailMakePort1ComesBackUntilThePortIsThere) {
  SetupFixture f;
  // With no count given, every addPort is refused. MakePort1 comes back until its third showing
  // adds the port, yet only two automatic addPort calls are made, one per monitor, and they are
  // not repeated on later showings.
  f.spooler.refuse["addPort"] = {EACCES};
  f.onMakePort1 = [&f](int n) {
    if (n == 3) f.spooler.portList.push_back({portOf(f), "Local Port", "", 1});
  };
  EXPECT_EQ(f.start("setup"), kSetupOk);
  EXPECT_EQ(f.steps(), (std::vector<std::string>{"MakePort1", "MakePort1", "MakePort1",
                                                 "box " + f.text(Text::SetupDone)}));
  int addPorts = 0;
  for (const auto& c : f.spooler.calls) addPorts += c.starts_with("addPort ");
  EXPECT_EQ(addPorts, 2);  // "Local Port", then "Lokaler Anschluss"
  EXPECT_EQ(f.spooler.added.size(), 1u);
}

TEST(InstallPrinter, CancellingMakePort1EndsTheProgramWithNothingUndone) {
  for (const char* os : {"Windows_NT", "Windows_98"}) {
    SetupFixture f;
    f.env.set("os", os);
    f.spooler.refuse["addPort"] = {EACCES};
    // On NT the first Done leaves the port still missing, so MakePort1 comes back and the Cancel
    // ends Setup. On Windows_98 MakePort1 is the first window, so one Cancel is enough.
    f.makePortAnswers = {MakePortOutcome::Done, MakePortOutcome::Cancelled};
    if (std::string(os) == "Windows_98") f.makePortAnswers = {MakePortOutcome::Cancelled};
    EXPECT_EQ(f.start("setup"), kSetupCancelled) << os;
    EXPECT_TRUE(f.boxes.shown().empty()) << os;
    EXPECT_TRUE(f.spooler.added.empty()) << os;
    // Cancelling keeps what was already installed and the process already started: nothing is
    // rolled back.
    EXPECT_TRUE(f.exists(f.install("TolvaneA"))) << os;
    EXPECT_EQ(f.processes.detached().size(), 1u) << os;
  }
}

TEST(InstallPrinter, UnattendedTheLoopEndsAndTheFailedPrinterLeadsToForm2) {
  SetupFixture f;
  f.spooler.refuse["addPort"] = {EACCES};
  // Unanswered ends the MakePort1 loop after one showing. The printer is still tried, and its
  // failure leads on to form2.
  f.makePortAnswers = {MakePortOutcome::Unanswered};
  // Neither the port nor the printer is there: no success (FinalMessageTest).
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  ASSERT_EQ(f.steps().size(), 3u);
  EXPECT_EQ(f.steps()[0], "MakePort1");
  EXPECT_EQ(f.steps()[1], "form2");
  EXPECT_NE(f.boxes.shown().back().text, f.text(Text::SetupDone));
  EXPECT_TRUE(f.diagnostics.saidSomething("nobody could add it"));
  int printers = 0;
  for (const auto& c : f.spooler.calls) printers += c.starts_with("addPrinter ");
  EXPECT_EQ(printers, 3);
}

TEST(InstallPrinter, WhenNoDriverIsInstalledForm2ComesBeforeTheFinalMessage) {
  SetupFixture f;
  f.spooler.drivers.clear();
  f.onForm2 = [&f] { f.spooler.printerList.push_back({"Tolvane", portOf(f), "", ""}); };  // the user adds it
  EXPECT_EQ(f.start("setup"), kSetupOk);
  std::vector<std::string> tried;
  for (const auto& c : f.spooler.calls)
    if (c.starts_with("addPrinter ")) tried.push_back(c.substr(std::string("addPrinter Tolvane | ").size()));
  EXPECT_EQ(tried, kPrinterDrivers);
  EXPECT_EQ(f.steps(), (std::vector<std::string>{"form2", "box " + f.text(Text::SetupDone)}));
}

TEST(InstallPrinter, TheSecondDriverIsTriedWhenTheFirstIsMissing) {
  SetupFixture f;
  // Without the first driver, the second is used, and form2 is skipped because the printer was
  // added.
  f.spooler.drivers = {kPrinterDrivers[1], kPrinterDrivers[2]};
  f.start("setup");
  ASSERT_EQ(f.spooler.added.size(), 1u);
  EXPECT_EQ(f.spooler.added[0].driverName, kPrinterDrivers[1]);
  EXPECT_EQ(f.steps(), std::vector<std::string>{"box " + f.text(Text::SetupDone)});
}

TEST(InstallPrinter, APrinterListThatFailsTwiceEndsTheProgramWithoutAMessage) {
  SetupFixture f;
  // Every printer listing is refused, so both tries fail and Setup fails without showing a box.
  f.spooler.refuse["printers"] = {EIO};
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  EXPECT_TRUE(f.boxes.shown().empty());
  EXPECT_TRUE(f.spooler.added.empty());
}
