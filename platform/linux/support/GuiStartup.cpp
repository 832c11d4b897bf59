#include "platform/linux/support/GuiStartup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <iostream>

#include "base/TextCase.h"
#include "platform/linux/QtMessageBoxes.h"
#include "platform/linux/UnattendedMessageBoxes.h"

namespace tolvane {

GuiMode guiModeFor(const Environment& env) {
  GuiMode m;
  std::string u = env.get("TOLVANE_UNATTENDED");
  std::string qpa = env.get("QT_QPA_PLATFORM");
  bool noDisplay = (env.get("DISPLAY").empty() && env.get("WAYLAND_DISPLAY").empty() && qpa.empty()) ||
                   qpa == "offscreen" || qpa == "minimal";
  m.unattended = !u.empty() || noDisplay;
  m.answerYes = lowerAscii(u) == "yes";
  return m;
}

void prepareQtPlatform(const GuiMode& mode, const Environment& env) {
  if (mode.unattended && env.get("QT_QPA_PLATFORM").empty()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

std::unique_ptr<MessageBoxes> makeMessageBoxes(const GuiMode& mode) {
  if (mode.unattended) return std::make_unique<UnattendedMessageBoxes>(std::cerr, mode.answerYes);
  installQtTranslations();
  return std::make_unique<QtMessageBoxes>();
}

bool installQtTranslations(const std::string& folder) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  QString from = folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : QString::fromStdString(folder);
  auto* translator = new QTranslator(app);
  if (!translator->load(QLocale(QLocale::German), "qtbase", "_", from) || !app->installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace tolvane
