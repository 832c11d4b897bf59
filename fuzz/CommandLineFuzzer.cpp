// The converter's command line in all five forms: the text parsed as the
// converter parses it, and the text that the converter rebuilds from its
// arguments (the input split at NUL bytes). A command rebuilt from its parsed
// form parses to the same form; a single path handed over as an argument is
// the file the converter works on.
#include <cstdint>

#include "FuzzSupport.h"
#include "converter/CommandLineForms.h"

using namespace tolvane;
using namespace tolvane::fuzz;

namespace {

bool sameCommand(const ConverterCommand& a, const ConverterCommand& b) {
  return a.form == b.form && a.input == b.input && a.output == b.output && a.quoted == b.quoted;
}

ConverterCommand checkRebuilt(const std::string& text) {
  ConverterCommand parsed = parseCommand(text);
  require(parsed.form == classify(text), "the parsed form is the text's form", text);
  if (parsed.form == CommandForm::Quiet)
    require(parsed.output.empty() == parsed.input.empty(), "the quiet form names both files or neither", text);
  std::string rebuilt = commandLineOf(parsed);
  require(sameCommand(parseCommand(rebuilt), parsed), "a rebuilt command parses to the same form and names", rebuilt);
  require(commandLineOf(parseCommand(rebuilt)) == rebuilt, "a rebuilt command rebuilds to itself", rebuilt);
  return parsed;
}

std::vector<std::string> splitAtNul(const std::string& bytes) {
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t nul; (nul = bytes.find('\0', start)) != std::string::npos; start = nul + 1)
    args.push_back(bytes.substr(start, nul - start));
  args.push_back(bytes.substr(start));
  return args;
}

// A path that reads as no switch and no other form is the file to convert,
// alone or followed by the auto-run switch.
void checkSinglePath(const std::string& path) {
  if (path.empty() || path == "/a" || path == "config" || path.find('"') != std::string::npos) return;
  ConverterCommand file = checkRebuilt(converterCommandLine({path}));
  require(file.form == CommandForm::File && file.input == path, "a path alone is the file form of that path", path);
  ConverterCommand autoRun = checkRebuilt(converterCommandLine({path, "/a"}));
  require(autoRun.form == CommandForm::AutoRun && autoRun.input == path,
          "a path and /a is the auto-run form of that path", path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('\0') == std::string::npos) checkRebuilt(bytes);
  auto args = splitAtNul(bytes);
  checkRebuilt(converterCommandLine(args));
  if (args.size() == 1) checkSinglePath(args[0]);
  return 0;
}
