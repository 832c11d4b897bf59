#pragma once
// The converter's command-line forms and the file names taken from them.
#include <optional>
#include <string>

namespace tolvane {

enum class CommandForm { Empty, Quiet, AutoRun, Config, File };

// The first test that matches decides: empty, "/q /o " (any case), "/a"
// anywhere, "config" exactly, anything else.
CommandForm classify(const std::string& commandLine);

// The input name of the auto-run and file forms, quotation marks kept: a
// quoted name through its closing mark, else up to the first blank. A name
// whose quotation mark is never closed runs to the end (blanks at the end
// dropped) and gets its closing mark. Empty when there is no name.
std::string inputNameOf(const std::string& commandLine);

struct QuietNames {
  std::string output, input;
};
// The quiet form's names, in lower case; nullopt without ".pdf".
std::optional<QuietNames> quietNamesOf(const std::string& commandLine);

// The PDF beside the input: the file name's own extension is replaced by
// ".pdf" (one is added where the name has none, or is a PDF already); a
// quoted input gives a quoted output.
std::string outputNameFor(const std::string& inputName);

// A name without its enclosing quotation marks.
std::string unquoted(const std::string& name);

}  // namespace tolvane
