// The removal: after one question, the registration, the converter and the
// autostart entries go, the running assistant is stopped, and its file, the
// PDF reader and the spool files go. What the user printed and nobody took
// up is kept.
#include "InstalledStamp.h"
#include "Registration.h"
#include "Setup.h"
#include "common/FreeName.h"
#include "common/LineReader.h"
#include "common/OutputFolder.h"
#include "common/SpoolProtocol.h"
#include "common/SpoolQueue.h"
#include "common/TitleRule.h"

namespace tolvane {

namespace {

// Moves a job into the output folder under the name its title gives, with a
// number where that name or its PDF's is taken, never over a file; its new
// path.
Result<std::string> moveToOutputFolder(SetupServices& s, const std::string& installDir, const std::string& path) {
  LineReader in(s.files, path);
  auto title = findTitleLine(in);
  in.close();
  if (!title) return failure("move", path, 0, "the print job has no title");
  const std::string outputDir = outputDirFor(s.registry, s.env, installDir);
  if (!s.files.isDirectory(outputDir)) return failure("move", path, ENOENT, "no folder " + outputDir);
  const std::string jobName = safeJobName(jobNameFromTitleLine(*title));
  const std::string stem = jobName.substr(0, jobName.size() - 3);
  return claimFreeName(
      s.files, outputDir, [&stem](int n) { return numberedJobName(stem, n); },
      [&](const std::string& target) { return s.files.rename(path, target); }, FreeNameRule::NameAndPdf);
}

}  // namespace

void Setup::Remove() {
  programFiles_ = s_.win.ProgramFilesDir();
  installDir_ = joinPath(programFiles_, kInstallFolderName);
  if (!ownFoldersOrEnded(false)) return;
  Button answer = s_.boxes.show(
      {s_.texts(Text::ReallyRemove), s_.texts(Text::RemoveTitle), Icon::Error, Buttons::YesNoCancel, 2});
  if (answer != Button::Yes) return end(kSetupCancelled);
  // Settled here for the rest of the removal: failures are ignored unless
  // the association's command key is there with an empty command.
  ignoreFailures_ = !s_.registry.RegRead("HKCR", kCommandKey, "").empty();
  if (ignoreFailures_) removeRegistration();
  if (!removalStep(handOverStopSentinel(), "der Tolvane Assistent konnte nicht zum Beenden aufgefordert werden"))
    return;
  s_.clock.sleep(kStopWaitMs);
  waitForAssistantToEnd();
  if (!removalStep(s_.files.remove(inInstallDir("TolvaneA")), "der Tolvane Assistent konnte nicht gelöscht werden"))
    return;
  // The PDF reader goes once the assistant, which starts it, has ended.
  ignoreFailure(s_.files.remove(inInstallDir(kPdfReaderProgram)), "a reader left behind starts nothing by itself");
  for (const std::string& name : spoolFilesNow())
    if (!removalStep(clearSpoolFile(name), inInstallDir(name) + " konnte nicht entfernt werden")) return;
  message(s_.texts(Text::Removed), "Tolvane", Icon::Information);
  Button restart =
      s_.boxes.show({s_.texts(Text::RestartAnyway), s_.texts(Text::RestartTitle), Icon::Question, Buttons::YesNo, 0});
  if (restart == Button::Yes) s_.win.RestartWindows(true, false);
  end(kSetupOk);
}

// True when the removal goes on. Where failures are not ignored, the first
// one ends it with a message that says what failed.
bool Setup::removalStep(const Status& status, const std::string& what) {
  if (status || ignoreFailures_) return true;
  message("Die Entfernung von Tolvane wurde abgebrochen: " + what + ".\r(" + status.failure().text() + ")",
          s_.texts(Text::RemoveTitle), Icon::Error);
  end(kSetupFailed);
  return false;
}

// The uninstall entry, the association and the desktop's files for it, the
// converter, and the assistant's autostart entries.
void Setup::removeRegistration() {
  for (const auto& [root, key] : registrationKeys()) s_.registry.RegDelete(root, key, "");
  removeAssociationFiles();
  ignoreFailure(s_.files.remove(inInstallDir("Tolvane")), "this part of the removal ignores every failure");
  ignoreFailure(s_.files.remove(inInstallDir(kConverterWindowProgram)), "this part of the removal ignores every failure");
  // The record of the installation goes with it: the login set-up then finds
  // "uninstall" without an assistant, and leaves a user who removed Tolvane
  // alone.
  ignoreFailure(s_.files.remove(inInstallDir(kInstalledStampName)), "this part of the removal ignores every failure");
  removeAutostartEntries();
}

// The spool file, "Step1.ps" and the jobs that wait behind the spool file.
// The first two are named even when they are missing, so that a removal
// that counts failures says so.
std::vector<std::string> Setup::spoolFilesNow() const {
  std::vector<std::string> names{kSpoolFileName, kStep1FileName};
  if (auto entries = s_.files.entries(installDir_))
    for (std::string& waiting : queuedJobs(kSpoolFileName, *entries)) names.push_back(std::move(waiting));
  return names;
}

// The stop sentinel is deleted; a print job is moved to the output folder.
Status Setup::clearSpoolFile(const std::string& name) {
  const std::string path = inInstallDir(name);
  auto found = s_.files.resolve(path);
  if (!found) return failure("delete", path, ENOENT);
  if (holdsStopSentinel(s_.files, *found)) return s_.files.remove(*found);
  return rescueJob(*found);
}

// A job that was printed but never taken up goes where the assistant would
// have put it. Where that can't be, it stays in place.
Status Setup::rescueJob(const std::string& path) {
  Result<std::string> moved = moveToOutputFolder(s_, installDir_, path);
  if (!moved) {
    s_.diagnostics.say("the print job " + path + " stays where it is: " + moved.failure().text());
    return moved.failure();
  }
  s_.diagnostics.say("the print job " + path + " that no assistant took up was moved to " + *moved);
  return Status::done();
}

}  // namespace tolvane
