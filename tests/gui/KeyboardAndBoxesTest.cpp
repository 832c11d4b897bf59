// Tab through the converter's window as through a Windows dialog, and the
// message boxes' standard buttons in German.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "TempDir.h"
#include "WindowFixture.h"
#include "platform/linux/QtMessageBoxes.h"
#include "platform/linux/support/GuiStartup.h"

using namespace tolvane;
using tolvane::test::WindowFixture;

namespace {

// Shows and activates the converter window before any key is sent, because QTest key clicks only
// move focus in an active window; if activation never comes, the EXPECT fails but the test still
// runs on.
struct ShownWindow : WindowFixture {
  explicit ShownWindow(const std::string& commandLine = "\"/h/Brief.ps\"") : WindowFixture(commandLine) {
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Where the focus is after Tab (or Shift+Tab) from `from`.
  QWidget* tab(QWidget* from, bool forward = true) {
    // Focus is set here first, so each Tab starts from `from` and not from wherever the previous
    // step left it; the result is read back from the application's focus widget.
    from->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab);
    return QApplication::focusWidget();
  }
  void select(int resolution, int version, int quality) {
    // Works on a copy of the converter's model and hands it straight to the window's render, so
    // only the window's option buttons change, not the converter's own state.
    Form1Model m = converter->model();
    m.fontResOption = resolution;
    m.versionOption = version;
    m.qualityOption = quality;
    window->render(m);
  }
};

// The texts are sorted so that the comparison does not depend on the order in which the box lays
// out its buttons.
std::vector<std::string> buttonTexts(const Message& m) {
  std::vector<std::string> texts;
  auto box = QtMessageBoxes::build(m);
  for (QAbstractButton* b : box->buttons()) texts.push_back(b->text().toStdString());
  std::sort(texts.begin(), texts.end());
  return texts;
}

}  // namespace

TEST(Form1Window, TabEntersEachOptionGroupAtItsSelectedOption) {
  struct Case { int resolution, version, quality; };
  // The selected option moves between the first, middle and last place of each group across the
  // three cases, for example {4, 7, 10} selects the first option of all three groups.
  for (Case c : {Case{4, 7, 10}, Case{5, 8, 12}, Case{6, 9, 11}}) {
    ShownWindow f;
    f.select(c.resolution, c.version, c.quality);
    auto& w = *f.window;
    // Each option group is a single stop at its selected option, and check(3) is no stop at all,
    // since it is hidden; the list ends on command(1) again, so the last pair checks the wrap from
    // command(4).
    std::vector<QWidget*> stops{w.command(1), w.option(c.resolution), w.option(c.version), w.check(1), w.check(2),
                                w.option(c.quality), w.command(2), w.command(3), w.command(4), w.command(1)};
    // Each adjacent pair is checked both ways, so Shift+Tab must undo exactly what Tab did.
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
      EXPECT_EQ(f.tab(stops[i]), stops[i + 1]) << "Tab from stop " << i << ", options " << c.resolution;
      EXPECT_EQ(f.tab(stops[i + 1], false), stops[i]) << "Shift+Tab back to stop " << i;
    }
  }
}

TEST(Form1Window, TabLeavesAGroupFromAnyOfItsOptions) {
  ShownWindow f;
  f.select(5, 8, 12);
  // Option 5 is selected, so option(4) is not; Tab from it still leaves the group for the next
  // group's selected option(8).
  EXPECT_EQ(f.tab(f.window->option(4)), f.window->option(8)) << "from an option that is not selected";
  // Option 12 is selected; Shift+Tab from the unselected option(10) goes back to check(2).
  EXPECT_EQ(f.tab(f.window->option(10), false), f.window->check(2));
}

TEST(Form1Window, TabEntersAGroupWithoutSelectionAtItsFirstOption) {
  ShownWindow f;
  // A value of 0 selects nothing in the resolution and quality groups, while version keeps option
  // 8.
  f.select(0, 8, 0);
  EXPECT_EQ(f.tab(f.window->command(1)), f.window->option(4));
  EXPECT_EQ(f.tab(f.window->check(2)), f.window->option(10));
}

TEST(Form1Window, TabPassesOverADisabledButton) {
  ShownWindow f("config");
  ASSERT_FALSE(f.window->command(1)->isEnabled());
  // With command(1) disabled, Tab from command(4) wraps past it and lands on option(5), the
  // selected resolution option.
  EXPECT_EQ(f.tab(f.window->command(4)), f.window->option(5)) << "PDF erstellen is disabled in configuration mode";
}

TEST(QtMessageBoxes, StandardButtonsSpeakGermanWithQtsTranslations) {
  tolvane::test::app();
  tolvane::test::TempDir empty;
  // The untranslated text is captured first, so the next check holds whatever text Qt itself
  // ships.
  QString englishYes = QCoreApplication::translate("QPlatformTheme", "&Yes");
  // A folder without translation files makes the install report false and leaves the translator
  // untouched.
  EXPECT_FALSE(installQtTranslations(empty.path())) << "no translation there: Qt keeps its texts";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), englishYes);
  // Without arguments the default place is used; ASSERT stops here, since the German checks below
  // would fail anyway.
  ASSERT_TRUE(installQtTranslations()) << "qtbase_de.qm missing: install-deps.sh installs qt6-translations-l10n";
  EXPECT_EQ(buttonTexts({"Wirklich?", "Tolvane", Icon::Question, Buttons::YesNo, 1}),
            (std::vector<std::string>{"&Ja", "&Nein"}));
  EXPECT_EQ(buttonTexts({"Weiter?", "Tolvane", Icon::Question, Buttons::YesNoCancel, 0}),
            (std::vector<std::string>{"&Ja", "&Nein", "Abbrechen"}));
  EXPECT_EQ(buttonTexts({"Fertig", "Tolvane", Icon::Information, Buttons::OkCancel, 0}),
            (std::vector<std::string>{"Abbrechen", "OK"}));
}

TEST(QtMessageBoxes, TheBoxCarriesTextTitleAndDefaultButton) {
  tolvane::test::app();
  // With YesNo, a last field of 1 makes No the default button, as checked below; the "\r" in the
  // text comes out as "\n".
  auto box = QtMessageBoxes::build({"Zeile 1\rZeile 2", "Tolvane", Icon::Warning, Buttons::YesNo, 1});
  EXPECT_EQ(box->text(), "Zeile 1\nZeile 2");
  EXPECT_EQ(box->windowTitle(), "Tolvane");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
}
