// Start-up, and the poll that Timer1 starts.
#include "Assistant.h"
#include "common/OutputFolder.h"
#include "common/SpoolProtocol.h"
#include "common/SpoolQueue.h"

namespace tolvane {

namespace {
constexpr unsigned long long kStopRequestMostBytes = 1024;
// A file's time stamp may lag the clock by a tick of the system's timer.
constexpr std::int64_t kStampLagNs = 50'000'000;
}

Assistant::Assistant(AssistantServices services) : s_(std::move(services)) {}

void Assistant::doEvents() {
  s_.render(model_);
  s_.clock.pumpEvents();
}

void Assistant::end(int code) {
  s_.render(model_);
  s_.end(code);
}

// Step 3. A second instance ends silently. Where the lock can't be taken
// safely the assistant says so and ends with a failure, rather than silently:
// in a folder that others may write to, another user could hold the lock and
// keep the assistant from ever running. True when start-up goes on.
bool Assistant::aloneOrEnded() {
  Result<bool> taken = s_.instanceLock.take();
  if (!taken) {
    s_.boxes.show({"Kein sicherer Laufzeitordner für den Tolvane Assistenten: " + taken.failure().text() +
                       "\rEr muss allein diesem Benutzer gehören (Modus 0700). "
                       "Tolvane Assistent kann nicht gestartet werden!",
                   s_.texts(Text::AssistantTitle), Icon::Error, Buttons::Ok, 0});
    end(1);
    return false;
  }
  if (!*taken) end(0);
  return *taken;
}

// The converter that the assistant starts lies in the installation folder,
// and the jobs it hands the converter in the spool folder: were either (or a
// folder above them) another user's or open to others, that user could
// swap the converter or plant links. True when start-up goes on.
bool Assistant::ownFoldersOrEnded(const Layout& layout) {
  for (const std::string& folder : {layout.installDir, layout.workingDir}) {
    Status own = s_.files.checkOwnFolder(folder);
    if (own) continue;
    s_.diagnostics.say("not the user's own folder: " + own.failure().text());
    s_.boxes.show({"Der Ordner \"" + own.failure().subject + "\" gehört nicht allein diesem Benutzer (" +
                       own.failure().text() + ").\rDer Installationsordner, der Spool-Ordner und die Ordner darüber "
                       "müssen diesem Benutzer (oder root) gehören, und niemand sonst darf in sie schreiben. "
                       "Der Tolvane Assistent wird beendet.",
                   s_.texts(Text::AssistantTitle), Icon::Error, Buttons::Ok, 0});
    end(1);
    return false;
  }
  return true;
}

void Assistant::startUp() {
  s_.texts.TexteLaden();
  s_.texts.lang = 1;
  if (!aloneOrEnded()) return;
  Layout layout = currentLayout(s_.env, s_.win);
  ConverterPath = layout.converterPath();
  MultiDocOn = false;
  if (!ownFoldersOrEnded(layout)) return;
  if (!s_.files.isFile(ConverterPath)) {
    s_.boxes.show({"Das Tolvane Hauptprogramm wurde nicht gefunden. Der Tolvane Assistent wird beendet.",
                   "Tolvane Assistent", Icon::Warning, Buttons::Ok, 0});
    return end(1);
  }
  WorkingDir = layout.workingDir;
  if (!s_.files.isDirectory(WorkingDir)) {
    s_.boxes.show({s_.texts(Text::PathPrefix) + "\"" + layout.workingDirAsNamed() + "\"" + s_.texts(Text::PathNotFound), s_.texts(Text::AssistantTitle), Icon::Error,
                   Buttons::Ok, 0});
    return end(1);
  }
  WorkingDir = s_.files.resolve(WorkingDir).value_or(WorkingDir);
  seedDesktopFolder(s_.registry, s_.files, s_.folders.desktop);
  model_.icon = {TrayImage::Idle, 0};
  model_.iconAdded = true;
  // A "Step1.ps" left from the last run is thrown away only when it is the
  // stop sentinel; a real job is taken up by the first poll.
  if (s_.files.exists(spoolPath(kStep1FileName)) && holdsStopSentinel(s_.files, spoolPath(kStep1FileName)))
    ignoreFailure(s_.files.remove(spoolPath(kStep1FileName)), "the first poll meets it as an old stop request");
  discardStaleStopRequests();
  rescueLeftovers();
  s_.render(model_);
}

// Whether the file was written before this assistant started: a stop
// request written then was meant for one that ended before it read it (or
// for none at all), and must not end this one.
bool Assistant::writtenBeforeStart(const std::string& path) const {
  auto stamp = s_.files.stamp(path);
  return stamp && stamp->modifiedNs < s_.startedAtNs - kStampLagNs;
}

void Assistant::discardStopRequest(const std::string& path) {
  if (s_.files.remove(path)) s_.diagnostics.say("a stop request left in " + path + " from before this start was discarded");
}

// Stop requests that wait in the spool folder at the start. One written
// since (a stop asked for while it starts) stays; jobs around it stay as
// they are.
void Assistant::discardStaleStopRequests() {
  auto names = s_.files.entries(WorkingDir);
  if (!names) return;
  for (const std::string& name : *names) {
    if (!isSpoolJobName(kSpoolFileName, name)) continue;
    // The request is one short line: a print job is not read through here.
    auto stamp = s_.files.stamp(spoolPath(name));
    if (!stamp || stamp->size > kStopRequestMostBytes || !writtenBeforeStart(spoolPath(name)) ||
        !holdsStopSentinel(s_.files, spoolPath(name)))
      continue;
    discardStopRequest(spoolPath(name));
  }
}

void Assistant::timer1Tick() { poll(true); }
void Assistant::pollNow() { poll(false); }

// A poll that took a job is followed at once by the next when another job
// waits; jobs that wait for a converter to end are looked at again soon.
// Only the heartbeat judges a stall, and a job that waits for a converter
// has not stalled.
void Assistant::poll(bool heartbeat) {
  // A poll that waits in a message box is not started again meanwhile.
  if (polling_) return;
  polling_ = true;
  PollOutcome outcome = MultiDocOn ? CollectJob() : ProcessJob();
  if (heartbeat && outcome == PollOutcome::NoConverterFree) stall_ = {};
  else if (heartbeat) noticeStall();
  polling_ = false;
  s_.render(model_);
  if (outcome == PollOutcome::NoConverterFree) s_.pollAgainIn(kConverterCheckMs);
  else if (outcome == PollOutcome::TookJob && jobWaiting()) s_.pollAgainIn(0);
}

bool Assistant::jobWaiting() const { return s_.files.exists(spoolPath(kStep1FileName)) || nextSpoolJob(); }

}  // namespace tolvane
