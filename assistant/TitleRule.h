#pragma once
// How a print job is named: from the first line that holds "title".
#include <string>

namespace tolvane {

enum class CutOrder {
  Single,      // CR, LF, dot first; then colon, slash
  Collecting,  // colon, slash first; then CR, LF, dot
};

// The job name for the title line L. A title written as a PostScript string,
// "(...)" as the CUPS filters write it, is decoded before the cuts.
std::string jobNameFromTitleLine(const std::string& line, CutOrder order = CutOrder::Single);

// The text of the PostScript string at the start of s (its parentheses,
// backslash escapes and octal bytes resolved); s itself when it does not
// start with "(".
std::string decodePostScriptString(const std::string& s);

// A job name that a file name can hold and that can't change how the
// converter's command line splits: no quotation mark, no NUL, at most 255
// bytes (cut on a character boundary).
std::string safeJobName(const std::string& jobName);

}  // namespace tolvane
