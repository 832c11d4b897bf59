#pragma once
// The Ghostscript command line of a conversion, and what the Ghostscript in
// use understands of it.
#include <optional>
#include <string>

#include "Settings.h"
#include "platform/Diagnostics.h"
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

// How long Ghostscript may take to answer what it understands.
inline constexpr int kProbeLimitMs = 10000;

// Asks the Ghostscript at gsPath what it understands; nullopt when it gave
// no answer (it did not start, failed, said something else, or did not
// answer within kProbeLimitMs, which is said on diagnostics when given).
std::optional<GhostscriptFeatures> askGhostscript(Processes& processes, const std::string& gsPath,
                                                  Diagnostics* diagnostics = nullptr);
// The same, with the older form when there is no answer.
GhostscriptFeatures probeGhostscript(Processes& processes, const std::string& gsPath);

// How a name goes on the command line: in quotation marks only where it
// needs them (a blank, a tab, or nothing at all), or always, as the caller
// of the converter wrote it.
enum class Quoting { AsNeeded, Always };

// A quotation mark inside a path would end the name on the command line and
// let the rest of it pass as switches of its own: such a path can't be handed
// over.
bool fitsOnTheCommandLine(const std::string& path);

// A plain path as it goes on the command line, so that splitArguments gives
// it back intact: when quoted, the backslashes at its end are doubled, so that
// the closing quotation mark still closes it. The path fits on the command
// line.
std::string commandLineName(const std::string& path, Quoting quoting);

// A path as Ghostscript reads a file name: a relative one begins with "./",
// so that no name passes for a device ("%stdout", "%pipe%..."), a pipe
// ("|...") or standard input ("-").
std::string ghostscriptInputName(const std::string& path);
// As the output, every "%" is doubled too: there Ghostscript reads "%d" and
// its kin as the place of a page number, and "%%" as one "%".
std::string ghostscriptOutputName(const std::string& path);

// The command line, piece by piece: the path, the fixed switches, the
// settings, the output path, the input path behind "-f"; the two paths take
// the forms above and are quoted here and nowhere else. readableFolder, when
// not empty and supported, is a folder that the input may read from. nullopt
// when a path doesn't fit on the command line.
std::optional<std::string> ghostscriptCommandLine(const Settings& s, const std::string& outputPath,
                                                  const std::string& inputPath, const GhostscriptFeatures& gs,
                                                  Quoting quoting = Quoting::AsNeeded,
                                                  const std::string& readableFolder = "");

}  // namespace tolvane
