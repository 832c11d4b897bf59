/*
 * Wraps each of Setup's manual-step windows in a function. Unattended, it shows nothing and writes
 * one diagnostics line. Otherwise the window runs modally and its result is handed back.
 * putOnClipboard is passed to MakePort1 as the way it fills the clipboard.
 */
#include "ManualWindows.h"

#include <QClipboard>
#include <QGuiApplication>

#include "Form2Window.h"
#include "MakePort1Window.h"
#include "PortNameDialog.h"
#include "setup/MakePort1.h"
#include "setup/ManualSteps.h"

namespace tolvane {

MakePortOutcome showMakePort1(Spooler& spooler, MessageBoxes& boxes, const Texte1& texts, Diagnostics& diagnostics,
                              const std::string& portName, bool unattended) {
  if (unattended) {
    diagnostics.say("unattended: the port must be added by hand (window MakePort1 not shown): " + portName);
    return MakePortOutcome::Unanswered;
  }
  MakePort1 logic(spooler, boxes, texts, diagnostics, portName, putOnClipboard);
  MakePort1Window window(logic);
  // The outcome is read only after exec returns, once the logic has seen the button or the close.
  window.exec();
  return window.outcome();
}

void showForm2(const Files& files, const Texte1& texts, Diagnostics& diagnostics, const std::string& setupFolder,
               bool unattended) {
  if (unattended) {
    diagnostics.say("unattended: the printer must be installed by hand (window form2 not shown); the steps are in " +
                    manualStepsPath(files, setupFolder));
    return;
  }
  Form2Window window(texts, manualStepsText(files, setupFolder));
  window.exec();
}

PortNameAsker portNameAsker(Diagnostics& diagnostics, bool unattended) {
  // The lambda keeps a reference to diagnostics, so that object must outlive every call of the
  // returned asker; unattended is copied.
  return [&diagnostics, unattended](const std::string& monitorName) -> std::optional<std::string> {
    if (unattended) {
      diagnostics.say("unattended: no port name can be asked for (monitor " + monitorName + "); cancelled");
      return std::nullopt;
    }
    // A new dialog is made for each call, so the field starts empty every time a name is asked
    // for.
    PortNameDialog dialog;
    return dialog.ask();
  };
}

void putOnClipboard(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(QString::fromStdString(text));
}

}  // namespace tolvane
