// form2 with the manual steps, the port-name dialog, and the unattended
// forms of Setup's windows, which show nothing and say one line.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "Modal.h"
#include "TempDir.h"
#include "WindowFixture.h"
#include "common/gui/CaptionFit.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeSpooler.h"
#include "platform/fake/ScriptedMessageBoxes.h"
#include "platform/linux/LinuxFiles.h"
#include "setup/ManualSteps.h"
#include "setup/gui/Form2Window.h"
#include "setup/gui/ManualWindows.h"
#include "setup/gui/PortNameDialog.h"

using namespace tolvane;
using tolvane::test::app;
using tolvane::test::onModal;
using tolvane::test::TempDir;

namespace {
// Used after a modal window has returned, or after a call that must not show one, to check that no
// top-level window was left open.
bool anyWindowVisible() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return true;
  return false;
}
}  // namespace

TEST(Form2Window, LayoutCaptionAndTheTextBox) {
  app();
  Texte1 texts = tolvane::test::germanTexts();
  Form2Window w(texts, "Schritt 1\nSchritt 2");
  EXPECT_EQ(w.size(), QSize(643, 459));
  EXPECT_EQ(w.windowTitle(), "Manuelle Druckerinstallation");
  // Only the close button is offered; the minimise and maximise hints must both be off.
  EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  QPlainTextEdit* t = w.text1();
  EXPECT_EQ(t->geometry(), QRect(8, 8, 625, 441));
  EXPECT_TRUE(t->isReadOnly());
  EXPECT_EQ(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(t->toPlainText(), "Schritt 1\nSchritt 2");
  EXPECT_EQ(t->font().pointSizeF(), 9.75);
  // On failure the message names the family that was picked, so a missing fixed-pitch font shows
  // in the output.
  EXPECT_TRUE(QFontInfo(t->font()).fixedPitch()) << QFontInfo(t->font()).family().toStdString();
  w.show();
  QRect free = w.screen()->availableGeometry();
  // The frame's centre may lie at most 2 pixels (Manhattan distance) from the centre of the
  // screen's free area, which leaves room for rounding.
  EXPECT_LE((w.frameGeometry().center() - free.center()).manhattanLength(), 2) << "centred on the screen";
}

TEST(Form2Window, ShowsDruckerTxtWholeEmptyOrWhyItIsMissing) {
  app();
  Texte1 texts = tolvane::test::germanTexts();
  CapturedDiagnostics diagnostics;
  std::string longSteps;
  // 200 lines, each ending in "\r\n"; the "steps" case below expects exactly 200 "\n" and a text
  // ending in "Einfügen\n", so every CRLF must turn into LF and nothing may be cut off.
  for (int i = 1; i <= 200; ++i) longSteps += "Schritt " + std::to_string(i) + ": Einfügen\r\n";
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::function<bool(const QString&)> shown;
  };
  // The file holds many steps, is empty, or does not exist; nullopt means Drucker.txt is never
  // written.
  const Case cases[] = {
      {"steps", longSteps, [](const QString& t) { return t.count('\n') == 200 && t.endsWith("Einfügen\n"); }},
      {"empty file", std::string(), [](const QString& t) { return t.isEmpty(); }},
      {"missing", std::nullopt, [](const QString& t) { return t.startsWith("Die Datei \"Drucker.txt\" fehlt"); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.file) dir.write("Drucker.txt", *c.file);
    QString shown;
    // onModal is set up before showForm2, because showForm2 blocks in the window's modal loop; the
    // action copies the text and closes the window, which lets showForm2 return.
    onModal<Form2Window>([&shown](Form2Window& w) {
      shown = w.text1()->toPlainText();
      w.close();
    });
    // false selects the attended form, which shows the window; the unattended test below passes
    // true.
    showForm2(LinuxFiles(), texts, diagnostics, dir.path(), false);
    EXPECT_TRUE(c.shown(shown)) << c.name << ": " << shown.left(80).toStdString();
    EXPECT_FALSE(anyWindowVisible()) << c.name;
  }
  // One diagnostics object serves all three cases and stays empty, so even the missing file is
  // reported only in the window's text.
  EXPECT_TRUE(diagnostics.said().empty());
}

TEST(Form2Window, EveryLineOfTheDeliveredStepsFitsTheBoxUnbroken) {
  app();
  Texte1 texts = tolvane::test::germanTexts();
  // The real setup folder is read, and the two ASSERTs check that the text holds the expected
  // commands before any width is measured.
  std::string steps = manualStepsText(LinuxFiles(), std::string(TOLVANE_SOURCE_DIR) + "/setup");
  ASSERT_NE(steps.find("tolvane-registry import"), std::string::npos);
  ASSERT_NE(steps.find("lpadmin -p Tolvane"), std::string::npos);
  Form2Window w(texts, steps);
  w.show();
  QPlainTextEdit* t = w.text1();
  // Room is the viewport width minus the document margin on both sides; a line whose advance fits
  // in it is shown without a break.
  int room = t->viewport()->width() - 2 * static_cast<int>(t->document()->documentMargin());
  QFontMetrics metrics(t->font(), t);
  int lines = 0;
  for (const QString& line : QString::fromStdString(steps).split('\n')) {
    EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
    ++lines;
  }
  // More than 50 lines must be measured, so an almost empty text cannot pass.
  EXPECT_GT(lines, 50);
}

TEST(PortNameDialog, AnswersTheNameEnteredOrNothingWhenCancelled) {
  app();
  struct Case {
    const char* name;
    std::function<void(PortNameDialog&)> act;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"OK", [](PortNameDialog& d) {
         // Blanks around the typed path are dropped from the answer.
         QTest::keyClicks(d.field(), "  /home/u/Tolvane.ps ");
         QTest::mouseClick(d.okButton(), Qt::LeftButton);
       }, "/home/u/Tolvane.ps"},
      {"Enter", [](PortNameDialog& d) {
         QTest::keyClicks(d.field(), "/p/x.ps");
         // Return in the field acts as the OK button.
         QTest::keyClick(d.field(), Qt::Key_Return);
       }, "/p/x.ps"},
      {"Abbrechen", [](PortNameDialog& d) {
         QTest::keyClicks(d.field(), "/p/x.ps");
         // Cancel answers nothing even though a path was typed.
         QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
       }, std::nullopt},
      {"closed", [](PortNameDialog& d) { d.close(); }, std::nullopt},
      {"only blanks: OK stays off", [](PortNameDialog& d) {
         QTest::keyClicks(d.field(), "   ");
         EXPECT_FALSE(d.okButton()->isEnabled());
         QTest::keyClick(d.field(), Qt::Key_Return);
         // Return did not accept, so the dialog may still be open; rejecting it here ends its
         // modal loop, which keeps the test from hanging.
         if (d.isVisible()) d.reject();
       }, std::nullopt},
  };
  for (const Case& c : cases) {
    onModal<PortNameDialog>([&c](PortNameDialog& d) {
      // Every case first checks the fresh dialog: OK is disabled and the field is empty.
      EXPECT_FALSE(d.okButton()->isEnabled()) << c.name << ": nothing entered yet";
      EXPECT_TRUE(d.field()->text().isEmpty()) << c.name;
      c.act(d);
    });
    CapturedDiagnostics diagnostics;
    // false selects the attended asker, which shows the modal dialog; the title is passed to it
    // when called, and it returns the trimmed name or nullopt.
    EXPECT_EQ(portNameAsker(diagnostics, false)("Local Port"), c.answer) << c.name;
    EXPECT_TRUE(diagnostics.said().empty()) << c.name;
  }
  // A dialog built directly, without a modal loop, is used for the fixed layout checks.
  PortNameDialog d;
  EXPECT_EQ(d.windowTitle(), "Anschlussname");
  EXPECT_EQ(d.size(), PortNameDialog::kClientSize);
  EXPECT_EQ(d.field()->geometry(), PortNameDialog::kField);
  for (QWidget* c : std::vector<QWidget*>{d.prompt(), d.okButton(), d.cancelButton()})
    EXPECT_TRUE(captionFits(c)) << captionOf(c).toStdString();
}

TEST(ManualWindows, UnattendedNothingIsShownAndOneLineNamesWhatIsLeftToDo) {
  app();
  Texte1 texts = tolvane::test::germanTexts();
  FakeSpooler spooler;
  ScriptedMessageBoxes boxes;
  TempDir dir;
  // The file is written as "drucker.TXT", and the form2 case expects its one line to name exactly
  // that path.
  dir.write("drucker.TXT", "steps");
  // The port path is the name that the MakePort1 case must mention.
  const std::string port = "/home/u/.local/share/tolvane/programs/Tolvane/Tolvane.ps";
  struct Case {
    const char* name;
    std::function<void(CapturedDiagnostics&)> call;
    std::string named;
  };
  const Case cases[] = {
      {"MakePort1", [&](CapturedDiagnostics& d) {
         EXPECT_EQ(showMakePort1(spooler, boxes, texts, d, port, true), MakePortOutcome::Unanswered);
       }, port},
      {"form2", [&](CapturedDiagnostics& d) { showForm2(LinuxFiles(), texts, d, dir.path(), true); },
       dir / "drucker.TXT"},
      {"port-name dialog", [&](CapturedDiagnostics& d) {
         EXPECT_EQ(portNameAsker(d, true)("Local Port"), std::nullopt);
       }, "Local Port"},
  };
  for (const Case& c : cases) {
    CapturedDiagnostics diagnostics;
    c.call(diagnostics);
    // Each unattended call must say exactly one line, which names the port, the steps file or the
    // dialog's title.
    ASSERT_EQ(diagnostics.said().size(), 1u) << c.name;
    EXPECT_NE(diagnostics.said()[0].find(c.named), std::string::npos) << c.name << ": " << diagnostics.said()[0];
    EXPECT_FALSE(anyWindowVisible()) << c.name;
  }
  // Across all three cases the unattended forms neither ask the spooler nor show a message box.
  EXPECT_TRUE(spooler.calls.empty());
  EXPECT_TRUE(boxes.shown().empty());
}
