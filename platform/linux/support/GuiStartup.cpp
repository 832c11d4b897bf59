/*
 * Picks the message boxes for the mode: text on standard error for an unattended run, otherwise
 * Qt's boxes with Qt's German translation installed in the running application.
 */
#include "platform/linux/support/GuiStartup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <iostream>

#include "platform/linux/QtMessageBoxes.h"
#include "platform/linux/UnattendedMessageBoxes.h"

namespace tolvane {

std::unique_ptr<MessageBoxes> makeMessageBoxes(const GuiMode& mode) {
  if (mode.unattended) return std::make_unique<UnattendedMessageBoxes>(std::cerr, mode.answerYes);
  // A failed translation is ignored, and the boxes keep Qt's English texts.
  installQtTranslations();
  return std::make_unique<QtMessageBoxes>();
}

bool installQtTranslations(const std::string& folder) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  QString from = folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : QString::fromStdString(folder);
  // Parented to the application, which owns it once installed; on failure it is deleted here.
  auto* translator = new QTranslator(app);
  // Loads qtbase_de.qm from the folder.
  if (!translator->load(QLocale(QLocale::German), "qtbase", "_", from) || !app->installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace tolvane
