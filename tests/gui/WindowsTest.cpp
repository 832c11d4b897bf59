// The Qt windows on the offscreen platform: layout, texts, and that the
// user's actions reach the converter as the window's events.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Captioned.h"
#include "assistant/gui/TrayImages.h"
#include "common/gui/CaptionFit.h"
#include "common/gui/GsDownload2.h"
#include "converter/gui/Form1Window.h"
#include "WindowFixture.h"

using namespace tolvane;
using tolvane::test::captioned;
using tolvane::test::shownText;

using tolvane::test::app;
using tolvane::test::WindowFixture;

// Sizes are in pixels; option(11) is placed relative to its frame, not to the window, and check(3)
// is hidden.
TEST(Form1Window, GeometryInPixelsFromTwips) {
  WindowFixture f;
  EXPECT_EQ(f.window->size(), QSize(402, 280));
  EXPECT_EQ(f.window->command(1)->geometry(), QRect(280, 248, 113, 25));
  EXPECT_EQ(f.window->option(11)->geometry(), QRect(136, 24, 113, 17)) << "relative to its frame";
  EXPECT_EQ(f.window->balken(2)->geometry().topLeft(), QPoint(11, 221));
  EXPECT_FALSE(f.window->check(3)->isVisible());
  EXPECT_FALSE(f.window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f.window->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(Form1Window, FocusStartsOnPdfErstellenAndFollowsTheDesignedOrder) {
  WindowFixture f;
  auto& w = *f.window;
  std::vector<QWidget*> order{w.command(1), w.option(4), w.option(5), w.option(6), w.option(7), w.option(8),
                              w.option(9), w.check(3), w.check(1), w.check(2), w.option(10), w.option(11),
                              w.option(12), w.command(2), w.command(3), w.command(4)};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    // The chain also runs through widgets that take no focus, such as labels and frames; these are
    // skipped until the next expected control, and check(3) counts although it is hidden.
    QWidget* next = order[i]->nextInFocusChain();
    while (next && next->focusPolicy() == Qt::NoFocus && next != order[i + 1]) next = next->nextInFocusChain();
    EXPECT_EQ(next, order[i + 1]) << "after position " << i;
  }
}

TEST(Form1Window, CaptionsTooltipsAndStateFromTheSettings) {
  WindowFixture f;
  // The caption and texts come from the German table, and the checked state from the settings file
  // that the fixture provides.
  EXPECT_EQ(f.window->windowTitle(), "Tolvane 1.1s Beta8");
  EXPECT_EQ(f.window->command(1)->text(), "&PDF erstellen");
  EXPECT_EQ(f.window->command(1)->toolTip(), "PDF Umwandlung starten.");
  EXPECT_EQ(f.window->option(10)->toolTip(), "Je höher die Qualität, desto größer die Datei");
  EXPECT_EQ(f.window->check(2)->toolTip(), "Startet automatisch nach 3 Sekunden");
  // The label quotes the file name as it was given on the command line.
  EXPECT_EQ(f.window->label1()->text(), "Bearbeite \"/h/Brief.ps\"");
  EXPECT_TRUE(f.window->option(5)->isChecked());
  EXPECT_TRUE(f.window->option(8)->isChecked());
  EXPECT_TRUE(f.window->option(12)->isChecked());
  EXPECT_TRUE(f.window->check(1)->isChecked());
  EXPECT_TRUE(f.window->option(12)->font().bold());
}

TEST(Form1Window, APressOnAQualityOptionAppliesItsPreset) {
  WindowFixture f;
  // A right-button press, not a click, on option(10) applies the whole preset: 300, 1.2 and
  // "printer", and the resolution and version buttons follow it.
  QTest::mousePress(f.window->option(10), Qt::RightButton);
  EXPECT_EQ(f.converter->settings().PdfFontRes, "300");
  EXPECT_EQ(f.converter->settings().PdfVersion, "1.2");
  EXPECT_EQ(f.converter->settings().PdfQuality, "printer");
  EXPECT_TRUE(f.window->option(4)->isChecked());
  EXPECT_TRUE(f.window->option(7)->isChecked());
  QTest::mouseClick(f.window->option(6), Qt::LeftButton);
  // A left click on a resolution option sets only that setting, here to "1200".
  EXPECT_EQ(f.converter->settings().PdfFontRes, "1200") << "a click on a resolution option sets it";
}

TEST(Form1Window, TickingAndUntickingSofortUmwandeln) {
  WindowFixture f;
  QTest::mouseClick(f.window->check(2), Qt::LeftButton);
  // AutoRun starts off, so one click turns it to "true"; OpenPdf starts ticked, so a click turns
  // it to "false".
  EXPECT_EQ(f.converter->settings().AutoRun, "true");
  QTest::mouseClick(f.window->check(1), Qt::LeftButton);
  EXPECT_EQ(f.converter->settings().OpenPdf, "false");
  // command(4) leads to the About text as the last message.
  f.window->command(4)->click();
  EXPECT_EQ(f.lastMessage(), f.texts(Text::About));
}

TEST(Form1Window, TheBarFollowsTheModel) {
  WindowFixture f;
  Form1Model m = f.converter->model();
  m.balken1Visible = m.balken2Visible = true;
  // The bar's width in the model is divided by 15 to give pixels: 2835 / 15 = 189.
  m.balken2Width = 2835;
  m.balken2Colour = kBarLightRed;
  f.window->render(m);
  EXPECT_TRUE(f.window->balken(2)->isVisible());
  EXPECT_EQ(f.window->balken(2)->width(), 189);
  // kBarLightRed must show as #FFC0C0 in the bar's Window palette role.
  EXPECT_EQ(f.window->balken(2)->palette().color(QPalette::Window), QColor(0xFF, 0xC0, 0xC0));
}

TEST(GsDownload2, LabelsTextsAndLinks) {
  app();
  Texte1 texts;
  texts.lang = 1;
  texts.TexteLaden();
  std::vector<std::string> opened;
  // The opener only records each address, so no browser starts.
  GsDownload2 d(texts, [&](const std::string& a) { opened.push_back(a); });
  EXPECT_EQ(d.windowTitle(), "GhostScript Download");
  EXPECT_EQ(d.size(), QSize(525, 272));
  EXPECT_EQ(shownText(d.label(3)), texts(Text::DownloadHere));
  EXPECT_EQ(shownText(d.label(7)), texts(Text::DownloadSource));
  EXPECT_EQ(shownText(d.label(4)), GsLinks::hostingPage);
  EXPECT_TRUE(d.label(3)->font().underline());
  EXPECT_FALSE(d.label(1)->font().underline());
  d.show();
  // (8, 8) lies on each label's text, where a click counts.
  const QPoint onTheText(8, 8);
  QTest::mouseClick(d.label(3), Qt::LeftButton, {}, onTheText);
  // Two clicks on label(3) open its address twice, so no click is swallowed; label(1) opens
  // nothing, which leaves 3 entries.
  QTest::mouseClick(d.label(3), Qt::LeftButton, {}, onTheText);
  QTest::mouseClick(d.label(4), Qt::LeftButton, {}, onTheText);
  QTest::mouseClick(d.label(1), Qt::LeftButton, {}, onTheText);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], opened[1]);
  // The download address must end in the installer's file name.
  EXPECT_TRUE(opened[0].ends_with("/ghostscript/gs704w32.exe"));
  EXPECT_EQ(opened[2], GsLinks::hostingPage);
}

TEST(TrayImages, EightDistinctSixteenPixelImages) {
  app();
  std::vector<QImage> images{trayImage({TrayImage::Idle, 0})};
  // Image 0 is idle, images 1 to 5 are busy frames 0 to 4, and images 6 and 7 are blink frames 0
  // and 1.
  for (int i = 0; i < 5; ++i) images.push_back(trayImage({TrayImage::Busy, i}));
  for (int i = 0; i < 2; ++i) images.push_back(trayImage({TrayImage::Blink, i}));
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(images[i].size(), QSize(16, 16));
    // All eight images are compared pairwise, each pair once, so any two equal frames fail.
    for (std::size_t j = i + 1; j < images.size(); ++j) EXPECT_NE(images[i], images[j]) << i << " " << j;
  }
  // The busy block moves along the bottom row: at x 0 in frame 0 and at x 15 in frame 4.
  EXPECT_EQ(images[1].pixelColor(0, 15), QColor(0x90, 0xEE, 0x90)) << "frame 0: the block at the left end";
  EXPECT_EQ(images[5].pixelColor(15, 15), QColor(0x90, 0xEE, 0x90)) << "frame 4: at the right end";
  EXPECT_EQ(images[0].pixelColor(0, 15).alpha(), 0) << "the idle image has a transparent ground";
  EXPECT_EQ(images[6].pixelColor(0, 15), QColor(0xFF, 0xFF, 0x00));
}

TEST(Windows, EveryCaptionFitsItsControlInEveryState) {
  for (const char* commandLine : {"\"/h/Brief.ps\"", "config",
                                  "\"/home/u/Schreibtisch/Präsentation Müller Quartalsbericht 2024 endgültig.ps\""}) {
    WindowFixture f(commandLine);
    Form1Model converting = f.converter->model();
    // The converting state disables the three commands, shows both bars and turns check(2)'s
    // caption red, which gives each control its other look.
    converting.command1Enabled = converting.command2Enabled = converting.command3Enabled = false;
    converting.balken1Visible = converting.balken2Visible = true;
    converting.check2Caption = CaptionColour::Red;
    for (const Form1Model& m : {f.converter->model(), converting}) {
      f.window->render(m);
      auto controls = captioned(f.window.get());
      // Both states must report 20 captioned controls, so no caption may go missing between
      // states.
      EXPECT_EQ(controls.size(), 20u) << commandLine;
      for (QWidget* w : controls) {
        EXPECT_TRUE(captionFits(w)) << commandLine << ": " << captionOf(w).toStdString();
        // A caption may shrink to fit, but never below kSmallestCaptionPoints.
        EXPECT_GE(w->font().pointSizeF(), kSmallestCaptionPoints);
      }
    }
  }
}

TEST(Windows, EveryCaptionFitsInBothLanguagesOfTheTextTable) {
  app();
  // Languages 1 and 2 of the text table; without a converter, applyTexts is called directly to put
  // the texts in place.
  for (int lang : {1, 2}) {
    Texte1 texts;
    texts.lang = lang;
    texts.TexteLaden();
    Form1Window w(texts);
    w.applyTexts();
    for (QWidget* c : captioned(&w)) EXPECT_TRUE(captionFits(c)) << lang << ": " << captionOf(c).toStdString();
    GsDownload2 d(texts, [](const std::string&) {});
    for (QWidget* c : captioned(&d)) EXPECT_TRUE(captionFits(c)) << lang << ": " << captionOf(c).toStdString();
  }
}

TEST(Windows, NoTextOfTheDownloadWindowRunsIntoAnother) {
  app();
  Texte1 texts = tolvane::test::germanTexts();
  GsDownload2 d(texts, [](const std::string&) {});
  auto labels = captioned(&d);
  // The download window has seven labels, and every pair of them is checked.
  ASSERT_EQ(labels.size(), 7u);
  auto shown = [](QWidget* w) { return shownText(qobject_cast<QLabel*>(w)); };
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_TRUE(captionFits(labels[i])) << shown(labels[i]);
    // The caption's own box is moved by the label's position into the window's coordinates, so
    // boxes of different labels can be compared.
    QRect mine = captionBox(labels[i], labels[i]->font()).translated(labels[i]->pos());
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(mine.intersects(captionBox(labels[j], labels[j]->font()).translated(labels[j]->pos())))
          << shown(labels[i]) << " / " << shown(labels[j]);
  }
}
