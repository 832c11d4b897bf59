#pragma once
// Case rules for texts and file names. Texts are UTF-8 byte strings.
#include <string>
#include <string_view>

namespace tolvane {

// Lower/upper case of the ASCII letters only; every other byte is kept, so
// positions found in the result are positions in the original.
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);

// Lower case of all letters (Unicode), as a user sees "lower case".
std::string lowerText(std::string_view s);

// Unicode case folding (one letter for one letter, as the Windows file
// system compares names), for comparing names without regard to case.
std::string foldCase(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

// Finds needle in hay without regard to ASCII case; npos when absent.
std::size_t findNoCase(std::string_view hay, std::string_view needle);

}  // namespace tolvane
