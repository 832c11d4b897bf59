#pragma once
// The Ghostscript download window: where to get Ghostscript, with three links
// that open in the browser.
#include <QDialog>
#include <QLabel>
#include <functional>
#include <string>

#include "common/GsLinks.h"
#include "common/Texte1.h"
#include "common/WinFunc1.h"
#include "platform/Diagnostics.h"

namespace tolvane {

class GsDownload2 : public QDialog {
 public:
  // open hands an address to the shell (ShellOpen with "open").
  GsDownload2(const Texte1& texts, std::function<void(const std::string&)> open, QWidget* parent = nullptr);
  // The labels by name, for tests and screenshots.
  QLabel* label(int n) const { return labels_[n]; }

 private:
  QLabel* labels_[8] = {};
};

// The window as the converter's and Setup's flows ask for it: shown modally,
// its links opened in the browser; unattended, nothing is shown and one line
// on the diagnostics names the download page.
void showGsDownload2(const Texte1& texts, WinFunc1& win, Diagnostics& diagnostics, bool unattended);

}  // namespace tolvane
