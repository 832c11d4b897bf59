#pragma once
// Which form of the spooler Setup works with, by TOLVANE_SPOOLER: the
// embedded one (unset, empty or "embedded"), whose printers live in the
// user's registry store, or CUPS ("cups"), whose queue every application
// prints to.
#include <optional>
#include <string>

namespace tolvane {

enum class SpoolerForm { Embedded, Cups };

inline const std::string kSpoolerVariable = "TOLVANE_SPOOLER";

// The form for the variable's value, any case; nullopt for a value that
// names neither.
std::optional<SpoolerForm> spoolerFormFor(const std::string& value);

}  // namespace tolvane
