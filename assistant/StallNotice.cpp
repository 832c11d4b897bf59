// A stall told once. A poll that fails ends without a word, and the next
// poll tries again: a job that can't move (a missing output folder, one
// that is not the user's own, a registry store that can't be read or is
// locked) would stop every job behind it in silence. A job that is still
// the same file after two polls has stopped printing: the user is told
// once, at the tray icon or in a message box, and standard error says the
// same. Once the job has moved on, a new stall is told again.

#include "Assistant.h"
#include "common/OutputFolder.h"

namespace tolvane {

void Assistant::noticeStall() {
  std::optional<FileStamp> waiting = s_.files.stamp(spoolPath(kStep1FileName));
  if (!waiting)
    if (auto next = nextSpoolJob()) waiting = s_.files.stamp(*next);
  if (!waiting || waiting != stall_.waiting) {
    stall_ = {waiting, waiting ? 1 : 0, false};
    return;
  }
  if (++stall_.polls < 2 || stall_.told) return;
  stall_.told = true;
  StallReason why = stallReason();
  std::string title = s_.texts(Text::AssistantTitle);
  std::string text = "Ein Druckauftrag wartet im Ordner " + WorkingDir + " und kommt nicht weiter. " + why.shown +
                     " Tolvane Assistent versucht es weiter.";
  s_.diagnostics.say("a print job waits in " + WorkingDir + " and does not move on: " + why.said);
  if (!s_.notify(title, text)) s_.boxes.show({text, title, Icon::Warning, Buttons::Ok, 0});
}

// What holds the job up, as far as can be told without moving it.
Assistant::StallReason Assistant::stallReason() {
  bool fromEnvironment = !s_.env.get("TolvaneOutputDir").empty();
  std::string outputDir = outputDirFor(s_.registry, s_.env, WorkingDir);
  if (!fromEnvironment && outputDir == joinPath(WorkingDir, kNichtGefunden))
    return {"Der Desktop-Ordner kann nicht aus dem Registry-Speicher gelesen werden: er fehlt dort, oder der "
            "Speicher ist beschädigt oder von einem anderen Programm gesperrt.",
            "the desktop folder can't be read from the registry store (missing, damaged or locked)"};
  if (!s_.files.isDirectory(outputDir))
    return {"Den Ausgabeordner " + outputDir + " gibt es nicht.", "the output folder " + outputDir + " is missing"};
  if (Status own = s_.files.checkOwnFolder(outputDir); !own)
    return {"Der Ausgabeordner " + outputDir + " ist nicht Ihr eigener Ordner (" + own.failure().text() +
                "): dort könnten andere den Auftrag lesen oder ersetzen.",
            "the output folder " + outputDir + " is not the user's own: " + own.failure().text()};
  return {"Er kann nicht in den Ausgabeordner " + outputDir + " verschoben werden.",
          "it can't be moved to the output folder " + outputDir};
}

}  // namespace tolvane
