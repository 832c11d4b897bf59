#pragma once
// The arguments of Ghostscript's run in a conversion, and what the
// Ghostscript in use understands of them.
#include <optional>
#include <string>
#include <vector>

#include "Settings.h"
#include "platform/Diagnostics.h"
#include "platform/Processes.h"

namespace tolvane {

struct GhostscriptFeatures {
  // The operator ".setpdfwrite" that older versions want before the input;
  // Ghostscript 10 no longer has it and fails on it.
  bool setpdfwrite = true;
  // --permit-file-read (9.50 and later), needed under -dSAFER to let a
  // collection file run the jobs it names: -dSAFER lets a document read only
  // the file named on the command line, Ghostscript's own resources and its
  // temp folder.
  bool permitFileRead = false;
};

// How long Ghostscript may take to answer what it understands.
inline constexpr int kProbeLimitMs = 10000;

// Asks the Ghostscript at gsPath what it understands; nullopt when it gave
// no answer (it did not start, failed, said something else, or did not
// answer within kProbeLimitMs, which is said on diagnostics when given).
std::optional<GhostscriptFeatures> askGhostscript(Processes& processes, const std::string& gsPath,
                                                  Diagnostics* diagnostics = nullptr);

// A path as Ghostscript reads a file name: a relative one begins with "./",
// so that no name passes for a device ("%stdout", "%pipe%..."), a pipe
// ("|...") or standard input ("-").
std::string ghostscriptInputName(const std::string& path);
// As the output, every "%" is doubled too: there Ghostscript reads "%d" and
// its kin as the place of a page number, and "%%" as one "%".
std::string ghostscriptOutputName(const std::string& path);

// Ghostscript's arguments, piece by piece: the program, the switches of the
// settings (one text, split as a command line is), the fixed switches, the
// settings' values, the output path, the input path behind "-f"; the two
// paths take the forms above, each one argument whatever it holds. Last,
// behind "-c", the pdfmark that sets the document's title (UTF-8): run after
// the input, it takes the place of the title that Ghostscript took from the
// input's "%%Title" comment, whose bytes it reads as PDFDocEncoding, so that
// the PDF's properties show the title as it was written.
// readableFiles, where supported, are files that the input may read too,
// each named on its own (Ghostscript reads a "*" in such a name as any
// text, and a ":" as the end of a name).
std::vector<std::string> ghostscriptArguments(const Settings& s, const std::string& outputPath,
                                              const std::string& inputPath, const std::string& title,
                                              const GhostscriptFeatures& gs,
                                              const std::vector<std::string>& readableFiles = {});

}  // namespace tolvane
