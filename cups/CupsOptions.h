#pragma once
// The job options that CUPS hands a backend in one argument:
// `name=value name2='a b' name3="x\"y" flag`. A value runs to the next
// blank outside quotes and braces; single and double quotes group, a
// backslash takes the next character as it is.
#include <map>
#include <string>

namespace tolvane {

// Name to value; a name without "=" gets the empty value. Names are kept as
// written; a later repeat wins.
std::map<std::string, std::string> parseCupsOptions(const std::string& text);

}  // namespace tolvane
