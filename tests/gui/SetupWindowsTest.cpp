// The window MakePort1 on the offscreen platform: its layout, the picture
// of the port dialog and the arrow, and its buttons.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Captioned.h"
#include "Modal.h"
#include "WindowFixture.h"
#include "common/gui/CaptionFit.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeSpooler.h"
#include "platform/fake/ScriptedMessageBoxes.h"
#include "setup/gui/MakePort1Window.h"
#include "setup/gui/ManualWindows.h"
#include "setup/gui/PortNameDialog.h"

using namespace tolvane;
using tolvane::test::captioned;
using tolvane::test::app;
using tolvane::test::onModal;

namespace {

// The port name that MakePort1 puts on the clipboard and that the tests look for there and in the
// spooler.
const std::string kPort = "/home/u/.local/share/tolvane/programs/Tolvane/Tolvane.ps";

struct MakePortFixture {
  // The comma operator runs app() first, so the QApplication exists before any widget member is
  // built.
  Texte1 texts = (app(), tolvane::test::germanTexts());
  FakeSpooler spooler;
  ScriptedMessageBoxes boxes;
  CapturedDiagnostics diagnostics;
  // The members are built in the order of their declaration, and logic holds the fakes declared
  // above it while window holds logic, so this order must stay.
  MakePort1 logic{spooler, boxes, texts, diagnostics, kPort, putOnClipboard};
  MakePort1Window window{logic};
};

// Lightness runs from 0 to 255; below 80 counts as dark for the arrow and caption checks.
bool isDark(QColor c) { return c.lightness() < 80; }

}  // namespace

TEST(MakePort1Window, LayoutTextsAndFonts) {
  MakePortFixture f;
  MakePort1Window& w = f.window;
  EXPECT_EQ(w.size(), QSize(574, 212));
  EXPECT_EQ(w.windowTitle(), "Local Port");
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(w.label(1)->geometry(), QRect(16, 8, 513, 33));
  EXPECT_EQ(w.label(2)->geometry(), QRect(16, 96, 177, 81));
  EXPECT_EQ(w.image1()->geometry(), QRect(240, 56, 327, 93));
  EXPECT_EQ(w.command(1)->geometry(), QRect(16, 56, 105, 25));
  EXPECT_EQ(w.command(2)->geometry(), QRect(16, 176, 105, 25));
  EXPECT_EQ(w.command(3)->geometry(), QRect(424, 176, 137, 25));
  EXPECT_EQ(w.label(1)->text(), "Klicken Sie auf 'Hinzufügen' damit untenstehendes Fenster erscheint!");
  EXPECT_EQ(w.label(2)->text(), "Klicken Sie dann mit der rechten Maustaste in das Feld un wählen Sie \"Einfügen\"!");
  EXPECT_EQ(w.command(1)->text(), "Hinzufügen");
  EXPECT_EQ(w.command(2)->text(), "Fertig");
  EXPECT_EQ(w.command(3)->text(), "Installation abbrechen");
  for (int n : {1, 2}) {
    EXPECT_TRUE(w.label(n)->font().bold());
    // The labels may be smaller than 9.75 points but must share one size, as the next check
    // requires.
    EXPECT_LE(w.label(n)->font().pointSizeF(), 9.75);
  }
  EXPECT_EQ(w.label(1)->font().pointSizeF(), w.label(2)->font().pointSizeF()) << "one size for both";
  auto controls = captioned(&w);
  // Five captioned controls: the two labels and the three buttons.
  EXPECT_EQ(controls.size(), 5u);
  for (QWidget* c : controls) {
    EXPECT_TRUE(captionFits(c)) << captionOf(c).toStdString();
    // A caption may shrink to fit its control, but never below kSmallestCaptionPoints.
    EXPECT_GE(c->font().pointSizeF(), kSmallestCaptionPoints);
  }
}

TEST(MakePort1Window, ThePictureShowsThePortDialogWithAnEmptyFieldThatTheArrowPointsAt) {
  MakePortFixture f;
  QImage picture = portNameDialogPicture();
  EXPECT_EQ(picture.size(), QSize(327, 93));
  EXPECT_EQ(picture.format(), QImage::Format_RGB888) << "24-bit colour";
  EXPECT_EQ(f.window.image1()->pixmap().size(), QSize(327, 93));
  // The title bar is dark blue at its left end; the field's inside is empty.
  QColor title = picture.pixelColor(3, kPictureTitleHeight / 2 + 1);
  EXPECT_TRUE(title.blue() > 90 && title.red() < 60) << title.name().toStdString();
  // The field's rectangle is moved from dialog coordinates into the picture by
  // kPictureClientOrigin and shrunk by 3 pixels on each side to skip its border; every 7th pixel
  // of its middle row must match a real PortNameDialog's Base colour.
  QRect field = QRect(PortNameDialog::kField).translated(kPictureClientOrigin).adjusted(3, 3, -3, -3);
  QColor base = PortNameDialog().palette().color(QPalette::Base);
  for (int x = field.left(); x <= field.right(); x += 7)
    EXPECT_EQ(picture.pixelColor(x, field.center().y()), base) << "x " << x;
  // Both buttons carry a caption: their middles hold dark pixels.
  for (QRect button : {PortNameDialog::kOk, PortNameDialog::kCancel}) {
    // Shrinking by 6 pixels keeps the count inside the button's face; more than 10 dark pixels
    // there means that a caption was drawn.
    QRect inside = button.translated(kPictureClientOrigin).adjusted(6, 6, -6, -6);
    int dark = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x) dark += isDark(picture.pixelColor(x, y));
    EXPECT_GT(dark, 10) << button.x() << "," << button.y();
  }
  // The arrow's point lies in the pictured field, and the arrow is drawn
  // over the picture.
  const QPoint tip(320, 128);
  // The field is placed in window coordinates by adding image1's position to the picture's client
  // origin, so the tip at (320, 128) must fall inside it.
  QRect fieldInWindow = QRect(PortNameDialog::kField).translated(f.window.image1()->pos() + kPictureClientOrigin);
  EXPECT_TRUE(fieldInWindow.contains(tip));
  f.window.show();
  // The grab is scaled to the window's size, so the pixel coordinates below stay logical on any
  // device pixel ratio.
  QImage shown = f.window.grab().toImage().scaled(f.window.size());
  EXPECT_TRUE(isDark(shown.pixelColor(tip))) << "the point";
  EXPECT_TRUE(isDark(shown.pixelColor(284, 156))) << "the middle of the long line";
  EXPECT_TRUE(isDark(shown.pixelColor(310, 128))) << "the head's left line, over the picture";
  // 30 pixels to the right of the tip the field must still show its Base colour.
  EXPECT_EQ(shown.pixelColor(tip + QPoint(30, 0)), base) << "the field beside the point stays empty";
}

TEST(MakePort1Window, HinzufuegenPutsThePortNameOnTheClipboardAndAsksBothMonitors) {
  MakePortFixture f;
  // The spooler knows the second monitor as "Lokaler Anschluss" with "ss", while the window asks
  // for it with "ß", so that second call meets an unknown monitor.
  f.spooler.monitors = {"Local Port", "Lokaler Anschluss"};  // as the embedded spooler knows them
  // The clipboard starts with other text, so the check below proves the click replaced it.
  QGuiApplication::clipboard()->setText("something else");
  f.window.show();
  QTest::mouseClick(f.window.command(1), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kPort);
  EXPECT_EQ(f.spooler.calls, (std::vector<std::string>{"addPortByDialog Local Port",
                                                        "addPortByDialog Lokaler Anschluß"}));
  // One information box for the whole round, although both monitors were asked.
  ASSERT_EQ(f.boxes.shown().size(), 1u) << "the dialog was cancelled, and the second monitor is unknown";
  EXPECT_EQ(f.boxes.shown()[0].icon, Icon::Information);
  EXPECT_TRUE(f.window.isVisible()) << "the window stays open for another try";
  // The next dialog answers with kPort, so the second click adds a port; both monitors are asked
  // again, for 4 calls in all, and no new box appears.
  f.spooler.dialogAnswers = {kPort};
  QTest::mouseClick(f.window.command(1), Qt::LeftButton);
  EXPECT_EQ(f.spooler.calls.size(), 4u);
  EXPECT_EQ(f.boxes.shown().size(), 1u) << "no message once a port was added";
  EXPECT_EQ(f.spooler.portList.size(), 1u);
}

TEST(MakePort1Window, FertigTheCloseButtonAndAbbrechenLeaveTheWindow) {
  struct Way {
    const char* name;
    std::function<void(MakePort1Window&)> act;
    MakePortOutcome outcome;
  };
  // The close button and Escape end the window like Fertig; only "Installation abbrechen" gives
  // Cancelled.
  const Way ways[] = {
      {"Fertig", [](MakePort1Window& w) { QTest::mouseClick(w.command(2), Qt::LeftButton); }, MakePortOutcome::Done},
      {"close button", [](MakePort1Window& w) { w.close(); }, MakePortOutcome::Done},
      {"Escape", [](MakePort1Window& w) { QTest::keyClick(&w, Qt::Key_Escape); }, MakePortOutcome::Done},
      {"Installation abbrechen", [](MakePort1Window& w) { QTest::mouseClick(w.command(3), Qt::LeftButton); },
       MakePortOutcome::Cancelled},
  };
  for (const Way& way : ways) {
    MakePortFixture f;
    // onModal is set up before exec, because exec blocks until the action has left the window.
    onModal<MakePort1Window>([&way](MakePort1Window& w) { way.act(w); });
    f.window.exec();
    EXPECT_FALSE(f.window.isVisible()) << way.name;
    EXPECT_EQ(f.window.outcome(), way.outcome) << way.name;
    // Leaving the window in any of these ways never reaches the spooler.
    EXPECT_TRUE(f.spooler.calls.empty()) << way.name;
  }
}

TEST(MakePort1Window, ShownModallyItAnswersHowItWasLeft) {
  MakePortFixture f;
  onModal<MakePort1Window>([](MakePort1Window& w) { QTest::mouseClick(w.command(3), Qt::LeftButton); });
  // false runs the attended form, which shows the window modally and returns how it was left; the
  // same fakes serve two calls in a row.
  EXPECT_EQ(showMakePort1(f.spooler, f.boxes, f.texts, f.diagnostics, kPort, false), MakePortOutcome::Cancelled);
  onModal<MakePort1Window>([](MakePort1Window& w) { w.close(); });
  EXPECT_EQ(showMakePort1(f.spooler, f.boxes, f.texts, f.diagnostics, kPort, false), MakePortOutcome::Done);
  // Neither attended call says a diagnostic line.
  EXPECT_TRUE(f.diagnostics.said().empty());
}
