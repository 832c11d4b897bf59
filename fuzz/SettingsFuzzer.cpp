// The converter's settings file, Tolvane.ini: read as the converter reads it
// at start, written as "Einstellungen Speichern" writes it, and read again.
// What was read must come back, but for "openpdf", which is always saved as
// "true".
#include <cstdint>

#include "FuzzSupport.h"
#include "base/Paths.h"
#include "converter/Settings.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using namespace tolvane::fuzz;

namespace {

std::vector<std::string> fields(const Settings& s) {
  return {s.GsPath, s.GsParam, s.OpenPdf, s.PdfQuality, s.PdfVersion, s.PdfFontRes, s.PdfImageRes, s.AutoRun, s.DelPs};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = inScratch("Tolvane.ini");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  writeFile(path, bytes);
  LinuxFiles files;
  SettingsFile file(files, path);
  Settings read;
  require(file.load(read), "a settings file that is there can be read", bytes);
  for (const auto& v : fields(read)) require(v.find_first_of("\r\n") == std::string::npos, "no value holds a line end", v);
  require(file.write(read), "the settings can be written");
  std::string written = readFile(path);
  require(splitCrLines(written).size() == 9 && written.ends_with("\r\n"), "the file holds nine lines ended by CR LF",
          written);
  Settings again;
  require(file.load(again), "the written file can be read", written);
  Settings expected = read;
  expected.OpenPdf = "true";
  require(fields(again) == fields(expected), "settings written and read back are the settings", written);
  return 0;
}
