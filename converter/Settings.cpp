/*
 * Converts Settings to and from the lines of the settings file. settingsLines writes them out, and
 * applySettingsLines reads them back through a table of member pointers. SettingsFile ties both to
 * the file on disk, splitting lines at CRLF and also at lone LF when reading.
 */
#include "Settings.h"

#include "base/TextCase.h"

namespace tolvane {

Settings Settings::defaults(const std::string& gsPath) {
  // The values are positional and follow the order of the members, so OpenPdf is "true" and
  // AutoRun is "false".
  return Settings{gsPath, kDefaultGsParam, "true", "prepress", "1.3", "600", "600", "false", "true"};
}

std::vector<std::string> settingsLines(const Settings& s) {
  return {"gswin32c = " + s.GsPath,         "param = " + s.GsParam,           "openpdf = true",
          "PdfQuality = " + s.PdfQuality,   "PdfVersion = " + s.PdfVersion,   "PdfFontRes = " + s.PdfFontRes,
          "PdfImageRes = " + s.PdfImageRes, "AutoRun = " + s.AutoRun,         "DelPs = " + s.DelPs};
}

void applySettingsLines(const std::vector<std::string>& lines, Settings& s) {
  for (const auto& line : lines) {
    auto blank = line.find(' ');
    if (blank == std::string::npos) continue;  // no key
    std::string key = lowerAscii(line.substr(0, blank));
    auto eq = line.find('=');
    // "PdfVersion = 1.4" gives key "pdfversion" and value "1.4". In "x =" the check eq + 2 > size
    // holds, so the value is empty instead of out of range.
    std::string value = eq == std::string::npos || eq + 2 > line.size() ? "" : line.substr(eq + 2);
    struct Field { const char* key; std::string Settings::*field; bool lower; };
    static const Field fields[] = {
        {"gswin32c", &Settings::GsPath, false},      {"param", &Settings::GsParam, false},
        {"pdfquality", &Settings::PdfQuality, false}, {"pdfversion", &Settings::PdfVersion, false},
        {"pdffontres", &Settings::PdfFontRes, false}, {"pdfimageres", &Settings::PdfImageRes, false},
        {"openpdf", &Settings::OpenPdf, true},        {"autorun", &Settings::AutoRun, true},
        {"delps", &Settings::DelPs, true}};
    // Only the three yes/no fields are lowered, so paths and switches keep their case. Unknown
    // keys match nothing and are ignored.
    for (const auto& f : fields)
      if (key == f.key) s.*f.field = f.lower ? lowerText(value) : value;
  }
}

bool SettingsFile::load(Settings& s) const {
  auto bytes = files_.readAll(path_);
  if (!bytes) return false;
  // A file edited on Linux may end its lines with LF alone; those end a line
  // here too, so that such a file is not read as one long line.
  std::vector<std::string> lines;
  for (auto& l : splitCrLines(*bytes)) {
    std::size_t start = 0, lf;
    // Each CR-split piece is split again at every LF. An empty piece adds no line, and a trailing
    // LF adds no empty line: "a\n\nb" gives "a", "" and "b".
    while ((lf = l.find('\n', start)) != std::string::npos) {
      lines.push_back(l.substr(start, lf - start));
      start = lf + 1;
    }
    if (start < l.size()) lines.push_back(l.substr(start));
  }
  applySettingsLines(lines, s);
  return true;
}

bool SettingsFile::write(const Settings& s) const {
  std::string bytes;
  for (const auto& l : settingsLines(s)) bytes += l + "\r\n";
  // The folder is made first, and the file is written only when that succeeds.
  return files_.makeDirectories(dirName(path_)) && files_.writeAtomically(path_, bytes);
}

}  // namespace tolvane
