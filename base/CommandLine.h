#pragma once
// Command lines as one text, the way Windows hands them over.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Splits the arguments of a command line by the Windows rules: blanks and
// tabs separate; quotation marks group and are removed; 2n backslashes
// before a quotation mark give n backslashes and a grouping mark, 2n+1 give
// n backslashes and a literal mark; "" inside a group is a literal mark.
std::vector<std::string> splitArguments(std::string_view text);

// Rebuilds a command-line text from arguments, quoting an argument that
// holds a blank or a tab, or is empty, so that splitArguments gives it back.
std::string joinArguments(const std::vector<std::string>& args);

struct ProgramAndRest {
  std::string program;  // the program as written, without quotation marks
  std::string rest;     // the text after it, its leading blanks removed
};

// Finds the program at the head of a command line as Windows does: a quoted
// path up to the closing quotation mark; otherwise the shortest run of words
// that names an existing program (so an unquoted path may hold blanks),
// or the first word when none does.
ProgramAndRest splitProgram(std::string_view commandLine,
                            const std::function<bool(const std::string&)>& isProgram);

}  // namespace tolvane
