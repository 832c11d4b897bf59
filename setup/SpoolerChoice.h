#pragma once
// Which form of the spooler Setup works with, by TOLVANE_SPOOLER: the
// embedded one ("embedded"), whose printers live in the user's registry
// store, or CUPS ("cups"), whose queue every application prints to. Unset or
// empty, Setup looks for the machine's queue: CUPS where a scheduler answers
// and one of its queues prints on the Tolvane device, the embedded one
// otherwise.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/Diagnostics.h"
#include "platform/Spooler.h"

namespace tolvane {

enum class SpoolerForm { Embedded, Cups };

inline const std::string kSpoolerVariable = "TOLVANE_SPOOLER";
// The scheme of the device of the machine's queue ("tolvane:/"), whose
// backend hands each job to its user's port.
inline const std::string kTolvaneDeviceScheme = "tolvane:";

// The form for the variable's value, any case; nullopt for a value that
// names neither.
std::optional<SpoolerForm> spoolerFormFor(const std::string& value);

// Whether a queue prints on the Tolvane device (its port is the device URI).
bool printsOnTolvaneDevice(const PrinterEntry& queue);

// The form Setup takes for the variable's value. A value that names a form
// forces it; unset or empty, machineQueues is asked (bounded by its caller):
// CUPS when one of the queues prints on the Tolvane device, else embedded;
// a scheduler that does not answer counts as none. A value that names
// neither is said on the diagnostics and gives the embedded form.
SpoolerForm chooseSpoolerForm(const std::string& value,
                              const std::function<Result<std::vector<PrinterEntry>>()>& machineQueues,
                              Diagnostics& diagnostics);

}  // namespace tolvane
