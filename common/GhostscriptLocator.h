#pragma once
// Finds Ghostscript: through the registry entries that its Windows installer
// leaves, and on Linux, where they name no program that is there (none at
// all, or the Windows program that imported entries name), as "gs" on the
// PATH.
#include <string>

#include "common/Registery1.h"
#include "platform/Files.h"
#include "platform/Processes.h"

namespace tolvane {

// The registry's answer: "nicht gefunden" without the Ghostscript key, the
// empty text when the last version has no usable "gs_dll", else the folder of
// gsdll32.dll followed by "gswin32c.exe".
std::string FindGhostscriptInRegistry(Registery1& registry);

// The registry's answer when it names a file that is there; else the path of
// "gs" as processes finds it; else the registry's answer as it is
// ("nicht gefunden", the empty text, or a path that names no file).
std::string FindGhostscript(Registery1& registry, const Processes& processes, const Files& files);

}  // namespace tolvane
