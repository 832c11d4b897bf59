#pragma once
// What a program decides before it creates its Qt application: whether it
// runs unattended (no windows, message boxes on standard error) and, then or
// without a display, Qt's offscreen platform; and, once the application
// exists, its message boxes in the programs' language.
#include <memory>
#include <string>

#include "platform/Environment.h"
#include "platform/MessageBox.h"

namespace tolvane {

struct GuiMode {
  bool unattended = false;  // TOLVANE_UNATTENDED set, or no display at all
  bool answerYes = false;   // TOLVANE_UNATTENDED=yes
};

GuiMode guiModeFor(const Environment& env);
// Call before the QApplication exists.
void prepareQtPlatform(const GuiMode& mode, const Environment& env);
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
