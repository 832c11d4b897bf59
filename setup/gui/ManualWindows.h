#pragma once
// Setup's windows as the installation flow and the embedded spooler call
// them: shown modally, or, unattended, only named on the diagnostics.
#include <functional>
#include <optional>
#include <string>

#include "common/Texte1.h"
#include "platform/Diagnostics.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Spooler.h"
#include "setup/MakePortOutcome.h"

namespace tolvane {

// MakePort1 for the port of that name, until the user leaves it.
// Unattended: nothing is shown, one line says that the port must be added by
// hand, and the answer is Unanswered.
MakePortOutcome showMakePort1(Spooler& spooler, MessageBoxes& boxes, const Texte1& texts, Diagnostics& diagnostics,
                              const std::string& portName, bool unattended);

// form2 with the steps of Drucker.txt in the folder Setup started in, until
// the user closes it. Unattended: one line that names the file instead.
void showForm2(const Files& files, const Texte1& texts, Diagnostics& diagnostics, const std::string& setupFolder,
               bool unattended);

// What the embedded spooler asks a port name with: the monitor's name in,
// the name entered out, nullopt when cancelled.
using PortNameAsker = std::function<std::optional<std::string>(const std::string& monitorName)>;

// The port-name dialog as that callback. Unattended it answers nullopt at
// once and says so in one line.
PortNameAsker portNameAsker(Diagnostics& diagnostics, bool unattended);

// Clears the clipboard and puts the text on it.
void putOnClipboard(const std::string& text);

}  // namespace tolvane
