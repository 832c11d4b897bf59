#pragma once
// Finds Ghostscript: through the registry entries that its Windows installer
// leaves, and on Linux, where the registry has none, as "gs" on the PATH.
#include <string>

#include "common/Registery1.h"
#include "platform/Processes.h"

namespace tolvane {

// The registry's answer: "nicht gefunden" without the Ghostscript key, the
// empty text when the last version has no usable "gs_dll", else the folder of
// gsdll32.dll followed by "gswin32c.exe".
std::string FindGhostscriptInRegistry(Registery1& registry);

// As above; where the key is missing, the path of "gs" as processes finds it,
// or "nicht gefunden" when there is none.
std::string FindGhostscript(Registery1& registry, const Processes& processes);

}  // namespace tolvane
