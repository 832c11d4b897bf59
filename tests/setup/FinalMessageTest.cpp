// Setup's final message and exit status tell the truth: "erfolgreich" and 0
// only when everything is there; otherwise what is missing and what to do,
// and status 1. The flow goes on past a failed part as before.
#include <gtest/gtest.h>

#include "SetupFixture.h"

using namespace tolvane;
using namespace tolvane::test;

namespace {

// The final message: the last box, which must not be the success message.
std::string failedFinalMessage(const SetupFixture& f) {
  EXPECT_FALSE(f.boxes.shown().empty());
  if (f.boxes.shown().empty()) return "";
  const Message& last = f.boxes.shown().back();
  EXPECT_NE(last.text, f.text(Text::SetupDone));
  EXPECT_EQ(last.icon, Icon::Error);
  EXPECT_EQ(last.text.rfind("Setup wurde nicht vollständig ausgeführt:", 0), 0u) << last.text;
  return last.text;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(FinalMessage, AProgramThatCouldNotBeWrittenIsNamedAndTheStatusIsAFailure) {
  SetupFixture f;
  // A folder stands where the converter goes: its write fails.
  std::filesystem::create_directories(f.install("Tolvane"));
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  std::string text = failedFinalMessage(f);
  EXPECT_TRUE(has(text, "Das Programm " + f.install("Tolvane") + " wurde nicht geschrieben")) << text;
  // The rest was done all the same.
  EXPECT_EQ(f.dir.read("programs/Tolvane/TolvaneA"), "assistant 2");
  EXPECT_EQ(f.spooler.added.size(), 1u);
}

TEST(FinalMessage, ADesktopFileThatCouldNotBeWrittenIsNamed) {
  SetupFixture f;
  std::filesystem::create_directories(f.dir / "home/.config/autostart/TolvaneA.desktop");
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  EXPECT_TRUE(has(failedFinalMessage(f), "home/.config/autostart/TolvaneA.desktop wurde nicht geschrieben"));
}

TEST(FinalMessage, AMissingPortUnattendedIsNamedWithWhatToDo) {
  SetupFixture f;
  f.spooler.refuse["addPort"] = {EACCES};
  f.makePortAnswers = {MakePortOutcome::Unanswered};
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  std::string text = failedFinalMessage(f);
  EXPECT_TRUE(has(text, "Der Anschluss \"" + f.install("Tolvane.ps") + "\" fehlt")) << text;
  EXPECT_TRUE(has(text, "Drucker.txt")) << text;
  EXPECT_TRUE(has(text, "Der Drucker \"Tolvane\" fehlt")) << text;
}

// As with CUPS when no scheduler answers: no printer can be added, and
// the manual steps are shown, but the printer is still not there.
TEST(FinalMessage, APrinterThatIsStillMissingAfterTheManualStepsIsNamed) {
  SetupFixture f;
  f.spooler.refuse["addPrinter"] = {ENOENT};
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  std::string text = failedFinalMessage(f);
  EXPECT_TRUE(has(text, "Der Drucker \"Tolvane\" fehlt")) << text;
  EXPECT_FALSE(has(text, "Anschluss")) << text;
  EXPECT_EQ(f.steps().front(), "form2");
}

TEST(FinalMessage, APrinterAddedDuringTheManualStepsCountsAsThere) {
  SetupFixture f;
  f.spooler.refuse["addPrinter"] = {ENOENT};
  f.onForm2 = [&f] { f.spooler.printerList.push_back({"Tolvane", f.install("Tolvane.ps"), "", ""}); };
  EXPECT_EQ(f.start("setup"), kSetupOk);
  EXPECT_EQ(f.boxes.shown().back().text, f.text(Text::SetupDone));
}

TEST(FinalMessage, ARefusedRuntimeFolderStartsNoAssistantAndSaysWhatToDo) {
  SetupFixture f;
  f.assistantLock.cannotTell = failure("find runtime folder", "/run/user/1000", 0, "not owned by this user");
  EXPECT_EQ(f.start("setup"), kSetupFailed);
  EXPECT_TRUE(f.processes.detached().empty());
  std::string text = failedFinalMessage(f);
  EXPECT_TRUE(has(text, "kein sicherer Laufzeitordner")) << text;
  EXPECT_TRUE(has(text, "XDG_RUNTIME_DIR")) << text;
}

// Where applications print through the spooler, they are told to choose the
// printer (text 65); with the embedded spooler alone, how to print with the
// print command and what the administrator would install.
TEST(FinalMessage, SaysHowToPrintWithTheSpoolerThereIs) {
  for (bool forApplications : {true, false}) {
    SetupFixture f;
    f.printerForApplications = forApplications;
    EXPECT_EQ(f.start("setup"), kSetupOk) << forApplications;
    const Message& last = f.boxes.shown().back();
    EXPECT_EQ(last.icon, Icon::Information);
    if (forApplications) {
      EXPECT_EQ(last.text, f.text(Text::SetupDone));
      continue;
    }
    EXPECT_EQ(last.text.rfind("Setup wurde erfolgreich beendet.\r\r", 0), 0u) << last.text;
    EXPECT_FALSE(has(last.text, "Wählen Sie unter")) << last.text;
    EXPECT_TRUE(has(last.text, f.dir / "dist/tolvane-print <Datei>")) << last.text;
    EXPECT_TRUE(has(last.text, "Administrator")) << last.text;
    EXPECT_TRUE(has(last.text, "Paket \"tolvane\"")) << last.text;
    EXPECT_TRUE(has(last.text, "CUPS-Warteschlange \"Tolvane\"")) << last.text;
    EXPECT_TRUE(has(last.text, f.dir / "dist/Drucker.txt")) << last.text;
  }
}

// The machine's queue is there: the user's store gets the printer's record
// with the user's port, so that the backend and the print command find it;
// a record from before will do. Where Setup made the printer, nothing more.
TEST(FinalMessage, APrinterThatWasThereIsRecordedWithTheUsersPort) {
  for (int refusal : {0, EEXIST, EACCES}) {
    SetupFixture f;
    f.spooler.printerList.push_back({"Tolvane", "tolvane:/", "", ""});
    std::vector<NewPrinter> recorded;
    f.recordPrinter = [&](const NewPrinter& p) -> Status {
      recorded.push_back(p);
      if (refusal) return failure("add printer", p.printerName, refusal);
      return Status::done();
    };
    EXPECT_EQ(f.start("setup"), kSetupOk) << refusal;
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.front().printerName, "Tolvane");
    EXPECT_EQ(recorded.front().portName, f.install("Tolvane.ps"));
    EXPECT_TRUE(f.spooler.added.empty()) << "no second queue";
    EXPECT_EQ(f.diagnostics.saidSomething("could not be recorded"), refusal == EACCES) << refusal;
  }
  SetupFixture made;
  int records = 0;
  made.recordPrinter = [&](const NewPrinter&) {
    ++records;
    return Status::done();
  };
  EXPECT_EQ(made.start("setup"), kSetupOk);
  EXPECT_EQ(made.spooler.added.size(), 1u);
  EXPECT_EQ(records, 0);
}
