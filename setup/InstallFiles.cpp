// The programs copied from the folder Setup started in. Each file is written
// under a temporary name and renamed into place, so that a running program
// never meets half a file; a link that stands at its name is replaced, never
// written through.
#include "Setup.h"

namespace tolvane {

namespace {

// Deep enough for the site pages; a folder linked into itself ends here.
constexpr int kFolderDepthLimit = 8;

}  // namespace

void Setup::copyPrograms() {
  const std::pair<const char*, const char*> programs[] = {
      {"Tolvane", "Tolvane"},
      {kConverterWindowProgram, kConverterWindowProgram},
      {"TolvaneA", "TolvaneA"},
      {kPdfReaderProgram, kPdfReaderProgram},
      {"Setup", "uninstall"}};
  for (auto [from, to] : programs) {
    auto source = s_.files.resolve(joinPath(s_.currentDir, from));
    if (!source || !s_.files.isFile(*source)) continue;  // nothing to copy: the target stays as it is
    Result<std::string> bytes = s_.files.readAll(*source);
    Status copied = bytes ? s_.files.writeReplacing(inInstallDir(to), *bytes, 0755) : Status(bytes.failure());
    if (!copied) {
      s_.diagnostics.say("the program " + std::string(from) + " was not copied: " + copied.failure().text());
      missing("Das Programm " + inInstallDir(to) + " wurde nicht geschrieben (" + copied.failure().text() + ").");
    }
  }
  // The assistant's home page and handbook lie beside it.
  if (auto site = s_.files.resolve(joinPath(s_.currentDir, "site")); site && s_.files.isDirectory(*site))
    copyFolder(*site, inInstallDir("site"), 0);
}

void Setup::copyFolder(const std::string& from, const std::string& to, int depth) {
  auto names = s_.files.entries(from);
  Status made = s_.files.makeDirectories(to);
  if (!names || !made || depth >= kFolderDepthLimit) {
    const std::string why = !names ? names.failure().text() : !made ? made.failure().text() : "too deep";
    s_.diagnostics.say("the folder " + from + " was not copied whole: " + why);
    missing("Der Ordner " + to + " wurde nicht ganz geschrieben (" + why + ").");
    return;
  }
  for (const std::string& name : *names) {
    const std::string source = joinPath(from, name), target = joinPath(to, name);
    if (s_.files.isDirectory(source)) {
      copyFolder(source, target, depth + 1);
      continue;
    }
    if (!s_.files.isFile(source)) continue;
    Result<std::string> bytes = s_.files.readAll(source);
    Status copied = bytes ? s_.files.writeReplacing(target, *bytes, 0644) : Status(bytes.failure());
    if (!copied) {
      s_.diagnostics.say("the file " + source + " was not copied: " + copied.failure().text());
      missing("Die Datei " + target + " wurde nicht geschrieben (" + copied.failure().text() + ").");
    }
  }
}

}  // namespace tolvane
