#pragma once
// What a program with windows sets up around its Qt application: the mode it
// runs in (GuiMode.h) and, once the application exists, its message boxes in
// the programs' language.
#include <memory>
#include <string>

#include "platform/Environment.h"
#include "platform/MessageBox.h"
#include "platform/linux/support/GuiMode.h"

namespace tolvane {

// Call after the QApplication exists. Real message boxes come with Qt's own
// texts in German (installQtTranslations), so that their standard buttons
// read "Ja", "Nein", "Abbrechen" like the programs' texts.
std::unique_ptr<MessageBoxes> makeMessageBoxes(const GuiMode& mode);

// Installs Qt's German translation (qtbase_de.qm from `folder`, by default
// Qt's translations folder, where Debian's qt6-translations-l10n puts it) in
// the running QApplication. Returns false, and Qt keeps its English texts,
// when there is no application or no such file.
bool installQtTranslations(const std::string& folder = {});

}  // namespace tolvane
