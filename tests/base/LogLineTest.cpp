// Text from outside in a log line: escaped so that it stays one line of
// valid UTF-8 and says nothing but itself.
#include <gtest/gtest.h>

#include "base/LogLine.h"
#include "base/Utf8.h"

using namespace tolvane;

TEST(LogLine, TextFromOutsideStaysOnItsLine) {
  struct Case {
    std::string text, line;
  } cases[] = {
      {"/home/anna/Tolvane/tolvane.ps", "/home/anna/Tolvane/tolvane.ps"},
      {"Gr\u00fc\u00dfe \u20ac \U0001F600", "Gr\u00fc\u00dfe \u20ac \U0001F600"},
      {"", ""},
      // What cupsd would take as commands, each on a line of its own.
      {"/nonexistent\nPPD: DefaultPageSize=Letter\nSTATE: +x-report\nATTR: marker-message=x\n/x/tolvane.ps",
       "/nonexistent\\nPPD: DefaultPageSize=Letter\\nSTATE: +x-report\\nATTR: marker-message=x\\n/x/tolvane.ps"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"bell\a esc\x1b[31m del\x7f", "bell\\x07 esc\\x1B[31m del\\x7F"},
      {"C:\\Users\\n", "C:\\\\Users\\\\n"},
      // C1 controls and the Unicode line separators, written as UTF-8.
      {"next\u0085line", "next\\u0085line"},
      {"csi\u009b", "csi\\u009B"},
      {"sep\u2028par\u2029", "sep\\u2028par\\u2029"},
      {"\u00a0 stays", "\u00a0 stays"},
      // Bytes that are no UTF-8: each on its own.
      {"K\xf6ln", "K\\xF6ln"},
      {"cut \xe2\x82", "cut \\xE2\\x82"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"stray \x80", "stray \\x80"},
      {"beyond \xf4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
      {"raw C1 \x85", "raw C1 \\x85"},
  };
  for (const Case& c : cases) {
    std::string line = escapedLine(c.text);
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_EQ(line.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << c.text;
    EXPECT_TRUE(isValidUtf8(line)) << c.text;
  }
}
