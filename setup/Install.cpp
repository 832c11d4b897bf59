// The installation: the programs copied into the installation folder, the
// registry entries and the desktop's files written, Ghostscript checked, the
// assistant started, and the port and the printer created, or the user
// guided through creating them.
#include "InstalledStamp.h"
#include "Printer2.h"
#include "PrinterAdd1.h"
#include "Registration.h"
#include "Setup.h"
#include "base/TextCase.h"
#include "common/GhostscriptLocator.h"

namespace tolvane {

namespace {

const std::string kPrinterName = "Tolvane";

// Deletes the file only when it is the stop sentinel.
void removeStopSentinel(const Files& files, const std::string& path) {
  auto found = files.resolve(path);
  if (found && holdsStopSentinel(files, *found))
    ignoreFailure(files.remove(*found), "the new assistant discards a stop request older than itself");
}

}  // namespace

void Setup::Install() {
  programFiles_ = s_.win.ProgramFilesDir();
  installDir_ = joinPath(programFiles_, kInstallFolderName);
  if (!ownFoldersOrEnded(true)) return;
  // From here on a failing step goes on with the flow, and is told in the
  // final message.
  if (Status made = s_.files.makeDirectories(installDir_); !made)
    missing("Der Installationsordner fehlt (" + made.failure().text() + ").");
  if (s_.files.exists(inInstallDir("TolvaneA"))) {
    // An earlier installation, whose assistant may run: stop it and remove
    // its file.
    s_.beep();
    if (Status handed = handOverStopSentinel(); !handed)
      s_.diagnostics.say("the assistant could not be asked to stop: " + handed.failure().text());
    s_.clock.sleep(kStopWaitMs);
    waitForAssistantToEnd();
    s_.beep();
    setOldAssistantAside();
    s_.clock.sleep(kAfterDeleteWaitMs);
    s_.beep();
  }
  // Only the stop sentinel goes: a print job waits for the new assistant.
  for (const std::string& name : spoolFilesNow()) removeStopSentinel(s_.files, inInstallDir(name));
  copyPrograms();
  dropOrRestoreOldAssistant();
  ignoreFailure(s_.files.remove(inInstallDir("Dieser Ordner kann gelöscht werden.txt")), "a note an old installation may have left");
  // The Windows programs needed a shared run-time library in the system
  // folder; these need nothing beyond Debian's packages.
  writeRegistryEntries();
  writeDesktopFiles();
  if (!ghostscriptFound()) {
    message(s_.texts(Text::GhostscriptMissing), s_.texts(Text::ConverterTitle), Icon::Information);
    s_.showDownloadWindow();
    return end(kSetupNoGhostscript);
  }
  if (!s_.files.isFile(inInstallDir("TolvaneA")))
    message(assistantPath() + " nicht gefunden", kSetupCaption, Icon::None);
  startAssistant();
  bool automaticPrinter = true;
  if (!makePort(automaticPrinter)) return;
  if (automaticPrinter && !addPrinter(automaticPrinter)) return;
  if (!automaticPrinter) {
    s_.showForm2();
    checkPrinterThere();
  }
  finish();
}

// "Erfolgreich" only when everything is there; otherwise what is missing
// and what to do, and a failure status.
void Setup::finish() {
  if (missing_.empty()) {
    // The login's set-up sees from this record that the user is set up from
    // these programs.
    if (Status stamped = writeInstalledStamp(s_.files, installDir_, s_.currentDir); !stamped)
      s_.diagnostics.say("the installation's record was not written: " + stamped.failure().text());
    message(doneText(), s_.texts(Text::SetupTitle), Icon::Information);
    return end(kSetupOk);
  }
  std::string text = "Setup wurde nicht vollständig ausgeführt:";
  for (const std::string& part : missing_) text += "\r- " + part;
  message(text, s_.texts(Text::SetupTitle), Icon::Error);
  end(kSetupFailed);
}

// Where applications print to "Tolvane" (text 65), they are told to; where
// only the print command reaches it, how to print and what would make it
// every application's printer.
std::string Setup::doneText() const {
  if (s_.printerForApplications) return s_.texts(Text::SetupDone);
  return "Setup wurde erfolgreich beendet.\r\r"
         "Der Drucker \"Tolvane\" ist nur für den Druckbefehl von Tolvane eingerichtet; unter \"Datei, Drucken\" "
         "finden die Programme ihn nicht. Eine PostScript Datei wird so zur PDF Datei:\r\r    " +
         joinPath(s_.currentDir, "tolvane-print") + " <Datei>\r\r"
         "Damit alle Programme auf \"Tolvane\" drucken können, installiert der Administrator das Paket \"tolvane\" "
         "oder legt die CUPS-Warteschlange \"Tolvane\" an (" + joinPath(s_.currentDir, "Drucker.txt") + ", Weg B).";
}

void Setup::missing(const std::string& what) { missing_.push_back(what); }

void Setup::missingPort() {
  missing("Der Anschluss \"" + portName() + "\" fehlt: ihn nach Drucker.txt anlegen oder Setup erneut ausführen.");
}

// After the manual steps the printer may be there; when it is not, the
// spooler (a CUPS that does not answer, say) has not got it.
void Setup::checkPrinterThere() {
  auto printers = s_.spooler.printers();
  if (printers)
    for (const PrinterEntry& p : *printers)
      if (lowerText(p.name).find(kPrinterMark) != std::string::npos) return;
  missing("Der Drucker \"" + kPrinterName + "\" fehlt" +
          (printers ? std::string() : " (" + printers.failure().text() + ")") +
          ": ihn nach Drucker.txt anlegen (CUPS: der Dienst muss laufen) oder Setup erneut ausführen.");
}

// The old assistant's file leaves its name, but is kept aside until the new
// one is in place: where the new one can't be written (a full disk), the old
// one comes back rather than none staying.
void Setup::setOldAssistantAside() {
  const std::string aside = inInstallDir(kOldAssistantName);
  ignoreFailure(s_.files.remove(aside), "left by a run that was ended before it could drop it");
  if (!s_.files.rename(inInstallDir("TolvaneA"), aside))
    ignoreFailure(s_.files.remove(inInstallDir("TolvaneA")), "the copy of the new one replaces it");
}

void Setup::dropOrRestoreOldAssistant() {
  const std::string aside = inInstallDir(kOldAssistantName);
  if (!s_.files.exists(aside)) return;
  auto source = s_.files.resolve(joinPath(s_.currentDir, "TolvaneA"));
  const bool newOneFailed = source && s_.files.isFile(*source) && !s_.files.isFile(inInstallDir("TolvaneA"));
  if (newOneFailed && s_.files.rename(aside, inInstallDir("TolvaneA"))) {
    s_.diagnostics.say("the new assistant could not be written; the earlier one stays");
    return;
  }
  ignoreFailure(s_.files.remove(aside), "the next installation removes it before it sets one aside");
}

void Setup::writeRegistryEntries() {
  for (const RegistryEntry& e : registryEntries(installDir_))
    if (!s_.registry.RegWriteString(e.root, e.key, e.valueName, e.data)) {
      s_.diagnostics.say("the registry entry " + e.root + "\\" + e.key + " could not be written");
      missing("Der Registry-Eintrag " + e.root + "\\" + e.key + " wurde nicht geschrieben.");
    }
}

// Ghostscript counts as found only where a file stands at the path found.
bool Setup::ghostscriptFound() {
  std::string gs = FindGhostscript(s_.registry, s_.processes, s_.files);
  return !gs.empty() && gs != kNichtGefunden && s_.files.isFile(gs);
}

// Started detached, so that the assistant outlives Setup; not where it
// can't run, as its runtime folder is refused.
void Setup::startAssistant() {
  if (Result<bool> runs = s_.assistantLock.held(); !runs) {
    missing("Der Tolvane Assistent kann nicht laufen: kein sicherer Laufzeitordner (" + runs.failure().text() +
            "). $XDG_RUNTIME_DIR oder ~/.local/state/tolvane/runtime-<Rechner> muss allein diesem Benutzer "
            "gehören (Modus 0700); danach TolvaneA starten.");
    return;
  }
  if (Status started = s_.processes.startDetached({assistantPath()}); !started) {
    s_.diagnostics.say("the assistant could not be started: " + started.failure().text());
    missing("Der Tolvane Assistent wurde nicht gestartet (" + started.failure().text() + ").");
  }
}

std::string Setup::portName() const { return portNameIn(programFiles_); }

// The port, by the spooler or by the user. False when the program ended.
bool Setup::makePort(bool& automaticPrinter) {
  if (PortExists(s_.spooler)) return true;
  if (lowerText(s_.env.get("os")) != "windows_nt") {
    // The old-Windows route: the user adds the port, and then the printer.
    automaticPrinter = false;
    if (s_.showMakePort1() != MakePortOutcome::Cancelled) {
      if (!PortExists(s_.spooler)) missingPort();
      return true;
    }
    end(kSetupCancelled);
    return false;
  }
  if (CreatePort(s_.spooler, portName())) return true;
  while (!PortExists(s_.spooler)) {
    MakePortOutcome outcome = s_.showMakePort1();
    if (outcome == MakePortOutcome::Cancelled) {
      end(kSetupCancelled);
      return false;
    }
    // Unattended nobody can add the port: the loop would never end.
    if (outcome == MakePortOutcome::Unanswered) {
      s_.diagnostics.say("the port " + portName() + " is missing and nobody could add it");
      missingPort();
      break;
    }
  }
  return true;
}

// The printer, unless one is there. False when the program ended.
bool Setup::addPrinter(bool& automaticPrinter) {
  bool ended = false;
  bool present = PrinterExists(s_.spooler, [this, &ended](int code) {
    ended = true;
    end(code);
  });
  if (ended) return false;
  if (present) {
    message(s_.texts(Text::PrinterExists), s_.texts(Text::SetupTitle), Icon::Information);
    recordPrinter();
    return true;
  }
  for (const std::string& driver : kPrinterDrivers)
    if (CreatePrinter(s_.spooler, kPrinterName, driver, portName(), "", s_.texts(Text::MakePdfFile))) return true;
  automaticPrinter = false;
  return true;
}

// The machine's queue was there: the user's store gets the printer's
// record with the user's port, as when the queue is made; one from before
// will do.
void Setup::recordPrinter() {
  if (!s_.recordPrinter) return;
  Status recorded = s_.recordPrinter({.serverName = "", .printerName = kPrinterName, .portName = portName(),
                                      .driverName = kPrinterDrivers.front(), .comment = s_.texts(Text::MakePdfFile)});
  if (!recorded && recorded.failure().errorNumber != EEXIST)
    s_.diagnostics.say("the printer " + kPrinterName + " could not be recorded: " + recorded.failure().text());
}

}  // namespace tolvane
