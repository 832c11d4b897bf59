#pragma once
// Command lines as one text, the way Windows hands them over: to read a
// text of arguments (such as a setting's switches) and to show arguments.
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

}  // namespace tolvane
