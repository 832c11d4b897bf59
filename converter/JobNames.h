#pragma once
// The converter's command-line forms and the file names taken from them.
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

enum class CommandForm { Empty, Quiet, AutoRun, Config, File };

// The first test that matches decides: empty, "/q /o " (any case), "/a"
// anywhere outside quotation marks, "config" exactly, anything else.
CommandForm classify(const std::string& commandLine);

// Where the auto-run switch "/a" first stands outside quotation marks; npos
// when it doesn't. A quoted path such as "/home/alice/Brief.ps" holds no
// switch.
std::size_t autoRunSwitchAt(const std::string& commandLine);

// The command-line text of the converter's arguments: an argument with a
// blank, or one that holds "/a" without being the switch, is quoted.
std::string converterCommandLine(const std::vector<std::string>& args);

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
