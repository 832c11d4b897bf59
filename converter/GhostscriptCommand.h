#pragma once
// The Ghostscript command line of a conversion, and what the Ghostscript in
// use understands of it.
#include <string>

#include "Settings.h"
#include "platform/Processes.h"

namespace tolvane {

struct GhostscriptFeatures {
  // The operator ".setpdfwrite" that older versions want before the input;
  // Ghostscript 10 no longer has it and fails on it.
  bool setpdfwrite = true;
  // --permit-file-read (9.50 and later), needed under -dSAFER to let a
  // collection file run the jobs it names.
  bool permitFileRead = false;
};

// Asks the Ghostscript at gsPath what it understands; the older form when it
// can't be asked.
GhostscriptFeatures probeGhostscript(Processes& processes, const std::string& gsPath);

// A quoted name as it goes on the command line: backslashes at its end are
// doubled, so that the closing quotation mark still closes it.
std::string commandLineName(const std::string& name);

// The command line, piece by piece: the path, the fixed switches, the
// settings, the output name, the input name behind "-f". readableFolder, when
// not empty and supported, is a folder that the input may read from.
std::string ghostscriptCommandLine(const Settings& s, const std::string& outputName, const std::string& inputName,
                                   const GhostscriptFeatures& gs, const std::string& readableFolder = "");

}  // namespace tolvane
