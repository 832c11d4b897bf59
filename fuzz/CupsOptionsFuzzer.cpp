// The job options that CUPS hands the backend in one argument (argv[5]),
// parsed as the backend parses them as root. Every option that comes out,
// written back with each special character escaped, must parse to the same
// options: nothing in a value can end it early, start another option or
// change a name.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "cups/CupsOptions.h"

using namespace tolvane;
using namespace tolvane::fuzz;

namespace {

// The text with a backslash before each character that the parser reads
// as more than itself.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '=' || c == '\'' || c == '"' || c == '\\' ||
        c == '{' || c == '}')
      out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto options = parseCupsOptions(text);
  std::string rebuilt;
  for (const auto& [name, value] : options) {
    require(!name.empty(), "no option has an empty name", text);
    rebuilt += escaped(name) + "=" + escaped(value) + " ";
  }
  require(parseCupsOptions(rebuilt) == options, "options written back with escapes parse to the same options",
          rebuilt);
  return 0;
}
