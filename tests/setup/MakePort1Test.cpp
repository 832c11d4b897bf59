// The clicks of MakePort1 without its window: the port name on the
// clipboard, both monitors' port dialogs, the message only when neither
// added a port, and how the window was left.
#include <gtest/gtest.h>

#include <cerrno>

#include "common/Texte1.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeSpooler.h"
#include "platform/fake/ScriptedMessageBoxes.h"
#include "setup/MakePort1.h"

using namespace tolvane;

namespace {

// The spool file path that each test writes into a dialog answer and expects to find in the
// spooler's port list after a successful add.
const std::string kPort = "/home/u/.local/share/tolvane/programs/Tolvane/Tolvane.ps";
// Every click is expected to log exactly these three calls in this order, even when a monitor is
// absent: in "no monitor at all" the calls still equal kOneClick, but no dialog answer is used up.
const std::vector<std::string> kOneClick = {"clipboard " + kPort, "addPortByDialog Local Port",
                                            "addPortByDialog Lokaler Anschluß"};

// Members are initialised in declaration order, so logic is built after the spooler, boxes, texts
// and diagnostics it refers to; a new Fixture per case starts every log empty.
struct Fixture {
  Texte1 texts;
  FakeSpooler spooler;
  ScriptedMessageBoxes boxes;
  CapturedDiagnostics diagnostics;
  // The clipboard callback writes into spooler.calls, so comparing with kOneClick also checks that
  // the port name reaches the clipboard before either dialog opens.
  MakePort1 logic{spooler, boxes, texts, diagnostics, kPort,
                  // Logged with the spooler's calls, so that the order shows.
                  [this](const std::string& text) { spooler.calls.push_back("clipboard " + text); }};
  // Texts must be loaded before any click, because the expected failure message and title are the
  // German ones.
  Fixture() {
    texts.lang = 1;
    texts.TexteLaden();
  }
};

// answers are used up one per dialog shown, and nullopt stands for a cancel; answersLeft is how
// many stay unused. For example, two answers with one left means only one dialog was shown.
struct Case {
  const char* name;
  std::vector<std::string> monitors;
  std::vector<std::optional<std::string>> answers;
  bool added;
  std::size_t answersLeft;
};

}  // namespace

TEST(MakePort1, HinzufuegenAsksBothMonitorsAndComplainsOnlyWhenNeitherAddedAPort) {
  const std::string embedded = "Lokaler Anschluss";  // the embedded spooler's German monitor, with "ss"
  // With the embedded spooler the German monitor is spelled "Anschluss", so only the "Local Port"
  // dialog is shown. Its answer decides the case, and the second answer ("/unused" or kPort) stays
  // unused.
  const Case cases[] = {
      {"both monitors, first adds", {"Local Port", "Lokaler Anschluß"}, {kPort, std::nullopt}, true, 0},
      {"both monitors, second adds", {"Local Port", "Lokaler Anschluß"}, {std::nullopt, kPort}, true, 0},
      {"both monitors, both cancelled", {"Local Port", "Lokaler Anschluß"}, {std::nullopt, std::nullopt}, false, 0},
      {"embedded spooler, name entered", {"Local Port", embedded}, {kPort, "/unused"}, true, 1},
      {"embedded spooler, cancelled", {"Local Port", embedded}, {std::nullopt, kPort}, false, 1},
      {"only the German monitor, name entered", {"Lokaler Anschluß"}, {kPort}, true, 0},
      {"only the German monitor, cancelled", {"Lokaler Anschluß"}, {std::nullopt}, false, 0},
      {"no monitor at all", {}, {kPort}, false, 1},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.spooler.monitors = c.monitors;
    f.spooler.dialogAnswers = c.answers;
    EXPECT_EQ(f.logic.clickCommand1(), c.added) << c.name;
    EXPECT_EQ(f.spooler.calls, kOneClick) << c.name;
    EXPECT_EQ(f.spooler.dialogAnswers.size(), c.answersLeft) << c.name << ": dialogs shown";
    // A port is added at most once per click: the list holds one entry on success and none
    // otherwise.
    EXPECT_EQ(f.spooler.portList.size(), c.added ? 1u : 0u) << c.name;
    if (c.added) {
      EXPECT_TRUE(f.boxes.shown().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(f.boxes.shown().size(), 1u) << c.name;
    const Message& m = f.boxes.shown()[0];
    EXPECT_EQ(m.text, "Das Anlegen des Lokalen Anschlusses schlug fehl. Der kann nicht automatisch installiert werden. "
                      "Bitte befolgen Sie die Instalationsanleitung!");
    EXPECT_EQ(m.title, "Tolvane 1.1s Beta8");
    EXPECT_EQ(m.icon, Icon::Information);
    EXPECT_EQ(m.buttons, Buttons::Ok);
    // The failure path needs exactly one box and no diagnostics, because a cancel or an absent
    // monitor does not count as an error.
    EXPECT_TRUE(f.diagnostics.said().empty()) << c.name << ": a cancel or a missing monitor is no fault";
    // Adding never ends the window, so outcome() stays empty even after a failed click.
    EXPECT_FALSE(f.logic.outcome()) << c.name << ": the window stays open";
  }
}

TEST(MakePort1, PressingHinzufuegenTwiceRepeatsTheClipboardAndBothCalls) {
  Fixture f;
  f.spooler.monitors = {"Local Port", "Lokaler Anschluss"};
  // First click: "Local Port" takes the cancel and the "ss" monitor shows no dialog, so the click
  // fails. Second click: "Local Port" takes kPort and succeeds.
  f.spooler.dialogAnswers = {std::nullopt, kPort};
  EXPECT_FALSE(f.logic.clickCommand1());
  EXPECT_TRUE(f.logic.clickCommand1());
  std::vector<std::string> twice = kOneClick;
  twice.insert(twice.end(), kOneClick.begin(), kOneClick.end());
  EXPECT_EQ(f.spooler.calls, twice);
  EXPECT_EQ(f.boxes.shown().size(), 1u) << "only the first try failed";
  ASSERT_EQ(f.spooler.portList.size(), 1u);
  EXPECT_EQ(f.spooler.portList[0].PortName, kPort);
}

TEST(MakePort1, ARefusalThatIsNoAnswerOfTheUserIsToldBesideTheMessage) {
  Fixture f;
  f.spooler.monitors = {"Local Port", "Lokaler Anschluß"};
  // The first dialog call is refused once with EACCES, and the only answer, a cancel, goes to the
  // German monitor's dialog. The refusal alone must produce a diagnostic, naming the monitor and
  // the permission error.
  f.spooler.refuse["addPortByDialog"] = {EACCES, 1};
  f.spooler.dialogAnswers = {std::nullopt};
  EXPECT_FALSE(f.logic.clickCommand1());
  EXPECT_EQ(f.boxes.shown().size(), 1u);
  ASSERT_EQ(f.diagnostics.said().size(), 1u);
  EXPECT_NE(f.diagnostics.said()[0].find("Local Port"), std::string::npos) << f.diagnostics.said()[0];
  // Matching "ermission" accepts both "Permission" and "permission".
  EXPECT_NE(f.diagnostics.said()[0].find("ermission"), std::string::npos) << f.diagnostics.said()[0];
}

// The second call in each way checks that a later action cannot change an outcome that is already
// set. For example, closing the window and then choosing "Installation abbrechen" still gives
// Done.
TEST(MakePort1, TheWindowIsLeftAsItsFirstWayOutSays) {
  struct Way {
    const char* name;
    void (MakePort1::*first)();
    void (MakePort1::*then)();
    MakePortOutcome outcome;
  };
  const Way ways[] = {
      {"Fertig", &MakePort1::clickCommand2, &MakePort1::closeWindow, MakePortOutcome::Done},
      {"close button", &MakePort1::closeWindow, &MakePort1::clickCommand3, MakePortOutcome::Done},
      {"Installation abbrechen", &MakePort1::clickCommand3, &MakePort1::closeWindow, MakePortOutcome::Cancelled},
  };
  for (const Way& w : ways) {
    Fixture f;
    EXPECT_FALSE(f.logic.outcome()) << w.name;
    (f.logic.*w.first)();
    (f.logic.*w.then)();
    EXPECT_EQ(f.logic.outcome(), w.outcome) << w.name;
    EXPECT_TRUE(f.spooler.calls.empty()) << w.name << ": leaving adds nothing";
    EXPECT_TRUE(f.boxes.shown().empty()) << w.name;
  }
}
