#pragma once
// What the window MakePort1 does when its buttons are clicked, without the
// window: the port name on the clipboard, the spooler's port dialogs through
// both monitor names, the message when neither added a port, and how the
// window was left.
#include <functional>
#include <optional>
#include <string>

#include "MakePortOutcome.h"
#include "common/Texte1.h"
#include "platform/Diagnostics.h"
#include "platform/MessageBox.h"
#include "platform/Spooler.h"

namespace tolvane {

// The monitor names whose port dialogs "Hinzufügen" asks for, in this order.
// The second is the German name with "ß", which the embedded spooler doesn't
// know (its German monitor is spelled "ss"): that call shows no dialog there.
inline const std::string kPortDialogMonitor = "Local Port";
inline const std::string kPortDialogMonitorGerman = "Lokaler Anschluß";

// Shown when neither monitor added a port.
inline const std::string kPortNotAddedMessage =
    "Das Anlegen des Lokalen Anschlusses schlug fehl. Der kann nicht automatisch installiert werden. "
    "Bitte befolgen Sie die Instalationsanleitung!";

class MakePort1 {
 public:
  // putOnClipboard clears the clipboard and puts the text on it.
  MakePort1(Spooler& spooler, MessageBoxes& boxes, const Texte1& texts, Diagnostics& diagnostics,
            std::string portName, std::function<void(const std::string&)> putOnClipboard)
      : spooler_(spooler), boxes_(boxes), texts_(texts), diagnostics_(diagnostics), portName_(std::move(portName)),
        putOnClipboard_(std::move(putOnClipboard)) {}

  // "Hinzufügen": the port name on the clipboard, then the port dialog of
  // each monitor, the second whatever the first answered; the message when
  // both added nothing. The window stays open. True when a port was added.
  bool clickCommand1();
  // "Fertig": the window closes, the installation goes on.
  void clickCommand2() { decide(MakePortOutcome::Done); }
  // "Installation abbrechen": the window closes and the program is to end.
  void clickCommand3() { decide(MakePortOutcome::Cancelled); }
  // The window's close button: as "Fertig".
  void closeWindow() { decide(MakePortOutcome::Done); }

  // How the window was left; nullopt while it is open.
  std::optional<MakePortOutcome> outcome() const { return outcome_; }
  const std::string& portName() const { return portName_; }

 private:
  void decide(MakePortOutcome o) {
    if (!outcome_) outcome_ = o;
  }
  // One monitor's dialog; a failure other than "no such monitor" or "cancelled"
  // is told on the diagnostics.
  bool addThrough(const std::string& monitor);

  Spooler& spooler_;
  MessageBoxes& boxes_;
  const Texte1& texts_;
  Diagnostics& diagnostics_;
  std::string portName_;
  std::function<void(const std::string&)> putOnClipboard_;
  std::optional<MakePortOutcome> outcome_;
};

}  // namespace tolvane
