// Setup writes only into folders that are the user's own: the installation
// folder holds the converter that the assistant starts, the spool folder the
// jobs, and the desktop's folders and the registry store's folder what the
// desktop and the programs read. Were any of them (or a folder above them)
// another user's or open to others, that user could replace the converter,
// or plant links that Setup would write through. As root, a home that is not
// root's own is left alone entirely: root makes only what is the machine's.
#include "Registration.h"
#include "Setup.h"

namespace tolvane {

std::vector<std::string> Setup::foldersWrittenInto() const {
  const DesktopPaths d = desktopPathsFor(s_.folders);
  const Layout layout = layoutFor(programFiles_, s_.env.get("TolvaneWorkingDir"));
  std::vector<std::string> folders = {layout.installDir,       layout.workingDir,      dirName(d.autostart),
                                      dirName(d.application), dirName(d.mimePackage), dirName(d.mimeApps)};
  if (!s_.registryStore.empty()) folders.push_back(dirName(s_.registryStore));
  return folders;
}

// True when every folder passed; otherwise the program has ended with a
// message that names the folder and says why.
bool Setup::ownFoldersOrEnded(bool installing) {
  for (const std::string& folder : foldersWrittenInto()) {
    Status own = s_.files.checkOwnFolder(folder);
    if (own) continue;
    s_.diagnostics.say("not the user's own folder: " + own.failure().text());
    if (s_.asRoot && installing) {
      installAsRoot(own.failure());
      return false;
    }
    message(std::string(installing ? "Tolvane wird nicht eingerichtet" : "Tolvane wird nicht entfernt") +
                ": der Ordner \"" + own.failure().subject + "\" gehört nicht allein diesem Benutzer (" +
                own.failure().text() + ").\rDer Installationsordner, der Spool-Ordner und die Ordner darüber "
                "müssen diesem Benutzer (oder root) gehören, und niemand sonst darf in sie schreiben." +
                (s_.asRoot ? "\rAls root: jeder Benutzer führt \"" + setupCommand() + "\" selbst aus, ohne sudo."
                           : "\rBitte die Rechte des Ordners richten oder einen eigenen Ordner wählen."),
            kSetupCaption, Icon::Error);
    end(kSetupFailed);
    return false;
  }
  return true;
}

// Root with a home that is not its own (sudo -E): nothing goes into that
// home and no assistant is started; the machine's queue is made where the
// spooler has one, and each user is told to run Setup for themselves.
void Setup::installAsRoot(const Failure& refused) {
  std::string text = "Setup läuft als root und richtet Tolvane nicht in Ordnern ein, die nicht root gehören (" +
                     refused.text() + ").";
  bool done = false;
  if (s_.addSystemQueue) {
    Status queue = s_.addSystemQueue();
    done = static_cast<bool>(queue);
    text += queue ? "\rDie CUPS-Warteschlange \"Tolvane\" ist eingerichtet."
                  : "\rDie CUPS-Warteschlange \"Tolvane\" wurde nicht eingerichtet: " + queue.failure().text();
  } else {
    text += "\rAls root gibt es nichts einzurichten.";
  }
  text += "\rJeder Benutzer richtet Tolvane für sich selbst ein, ohne sudo: \"" + setupCommand() + "\"";
  message(text, s_.texts(Text::SetupTitle), done ? Icon::Information : Icon::Error);
  end(done ? kSetupOk : kSetupFailed);
}

std::string Setup::setupCommand() const { return joinPath(s_.currentDir, "Setup") + " setup"; }

}  // namespace tolvane
