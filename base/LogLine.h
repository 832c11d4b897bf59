#pragma once
// Text from outside (a path, a title, a user's name, what another program
// said) written into a line of a log that another program reads line by
// line: CUPS takes every line a backend writes to standard error as one
// message, and one that starts with its words (PPD:, STATE:, ATTR:) as a
// command. Escaped, such text stays on its line and says nothing but itself.
#include <string>
#include <string_view>

namespace tolvane {

// The text as valid UTF-8 without a control character or a line separator,
// and back to the same bytes by reading the escapes: a backslash becomes
// "\\", LF "\n", CR "\r", TAB "\t", any other C0 character and DEL "\xHH";
// a C1 character (U+0080 to U+009F) and the separators U+2028 and U+2029
// "\uHHHH"; each byte that is no part of a well-formed UTF-8 character
// "\xHH". Everything else stays as it is.
std::string escapedLine(std::string_view text);

}  // namespace tolvane
