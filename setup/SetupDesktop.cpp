// The Linux desktop's side of the registration: the assistant's autostart
// entry (what the Autostart folder's links were on Windows) and the
// converter's desktop entry with the file types it opens by default.
#include "DesktopEntries.h"
#include "MimeApps.h"
#include "Registration.h"
#include "Setup.h"

namespace tolvane {

namespace {

constexpr int kMimeUpdateBoundMs = 10000;
constexpr int kMimeUpdatePollMs = 100;

}  // namespace

// Setup's own files replace a link at their name; the user's list of default
// applications is edited where the user keeps it, through a link of theirs.
void Setup::writeFile(const std::string& path, const std::string& bytes, bool ownFile) {
  Status written = s_.files.makeDirectories(dirName(path));
  if (written) written = ownFile ? s_.files.writeReplacing(path, bytes) : s_.files.writeAtomically(path, bytes);
  if (written) return;
  s_.diagnostics.say("the desktop file " + path + " was not written: " + written.failure().text());
  missing("Die Datei " + path + " wurde nicht geschrieben (" + written.failure().text() + ").");
}

void Setup::writeDesktopFiles() {
  const DesktopPaths d = desktopPathsFor(s_.folders);
  writeFile(d.autostart, autostartEntry(s_.texts(Text::AssistantTitle), assistantPath()));
  const std::string converter = s_.files.resolve(inInstallDir("Tolvane")).value_or(inInstallDir("Tolvane"));
  writeFile(d.application, converterEntry(s_.texts(Text::MakePdfFile), converter,
                                          kPostScriptMimeType + ";" + kPrnMimeType + ";"));
  writeFile(d.mimePackage, prnMimePackage(kPrnMimeType, kPostScriptMimeType));
  // The user's other defaults stay; a list that is there but can't be read
  // is left alone rather than written anew without them.
  Result<std::string> list = s_.files.readAll(d.mimeApps);
  if (!list && s_.files.exists(d.mimeApps)) {
    s_.diagnostics.say("the default applications were not set: " + list.failure().text());
    missing("Tolvane wurde nicht als Standardprogramm eingetragen: " + d.mimeApps + " ist nicht lesbar (" +
            list.failure().text() + ").");
  } else {
    std::string old = list ? *list : "";
    std::string changed = withDefaults(old, {kPostScriptMimeType, kPrnMimeType}, kDesktopFileName);
    if (!list || changed != old) writeFile(d.mimeApps, changed, false);
  }
  updateMimeDatabase();
}

void Setup::removeAssociationFiles() {
  const DesktopPaths d = desktopPathsFor(s_.folders);
  ignoreFailure(s_.files.remove(d.application), "this part of the removal ignores every failure");
  bool hadPackage = static_cast<bool>(s_.files.remove(d.mimePackage));
  if (Result<std::string> list = s_.files.readAll(d.mimeApps)) {
    std::string changed = withoutDefaults(*list, kDesktopFileName);
    if (changed != *list) writeFile(d.mimeApps, changed, false);
  }
  if (hadPackage) updateMimeDatabase();
}

// The user's entry goes; the entry for all users only when it starts this
// installation's assistant, since another installation may own it.
void Setup::removeAutostartEntries() {
  ignoreFailure(s_.files.remove(desktopPathsFor(s_.folders).autostart), "this part of the removal ignores failures");
  const std::string system = joinPath(s_.systemAutostartDir, kAutostartFileName);
  if (!s_.files.isFile(system)) return;
  Result<std::string> entry = s_.files.readAll(system);
  auto exec = entry ? desktopEntryValue(*entry, "Exec") : std::nullopt;
  auto program = exec ? desktopExecProgram(*exec) : std::nullopt;
  if (program && (*program == inInstallDir("TolvaneA") || *program == assistantPath()))
    ignoreFailure(s_.files.remove(system), "for all users: mostly not this user's to remove");
}

// The desktop learns of the ".prn" type once its MIME cache is rebuilt.
// Without the tool the package waits for the next rebuild.
void Setup::updateMimeDatabase() {
  auto tool = s_.processes.find("update-mime-database");
  if (!tool) return;
  const std::string mimeDir = desktopPathsFor(s_.folders).mimeDir;
  auto task = s_.processes.start({*tool, mimeDir}, WindowStyle::MinimizedNoFocus, Lifetime::EndsWithUs);
  if (!task) {
    s_.diagnostics.say("the MIME database was not updated: " + task.failure().text());
    return;
  }
  for (int waited = 0; s_.processes.isRunning(*task); waited += kMimeUpdatePollMs) {
    if (waited >= kMimeUpdateBoundMs) {
      s_.processes.stop(*task);
      s_.diagnostics.say("update-mime-database did not end within " + std::to_string(kMimeUpdateBoundMs / 1000) +
                         " s and was stopped");
      return;
    }
    s_.clock.sleep(kMimeUpdatePollMs);
  }
}

}  // namespace tolvane
