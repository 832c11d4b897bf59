/*
 * Finds the hand-install steps beside Setup (found without regard to case, falling back to the
 * name as written), reads the file only when it is a regular file within the size bound, and turns
 * its line breaks into LF; any failure gives the German line instead.
 */
#include "ManualSteps.h"

namespace tolvane {

namespace {

std::string withLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    // A CR LF pair becomes one LF because the LF after the CR is skipped, so "a\r\nb" gives "a\nb"
    // while "a\r\rb" gives "a\n\nb".
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

std::string missingLine(const std::string& setupFolder) {
  return "Die Datei \"" + kManualStepsFileName +
         "\" fehlt oder kann nicht gelesen werden. Sie gehört neben Setup in den Ordner " + setupFolder + ".";
}

}  // namespace

std::string manualStepsPath(const Files& files, const std::string& setupFolder) {
  std::string path = joinPath(setupFolder, kManualStepsFileName);
  return files.resolve(path).value_or(path);
}

std::string manualStepsText(const Files& files, const std::string& setupFolder) {
  std::string path = manualStepsPath(files, setupFolder);
  // Only a regular file of a sensible size is read: a pipe or a device under
  // that name would never end.
  auto stamp = files.stamp(path);
  if (!files.isFile(path) || !stamp || stamp->size > kMaxManualStepsBytes) return missingLine(setupFolder);
  Result<std::string> text = files.readAll(path);
  // The size is checked again after reading, as the file may have grown between the stamp and the
  // read.
  if (!text || text->size() > kMaxManualStepsBytes) return missingLine(setupFolder);
  return withLineFeeds(*text);
}

}  // namespace tolvane
