// One run of Ghostscript: its arguments, its start as a task that ends
// with the converter, and the wait for it with the moving bar, bounded by
// the time limit.
#include "Converter.h"

#include <algorithm>
#include <climits>

#include "GhostscriptLimit.h"
#include "GhostscriptProbeCache.h"
#include "base/CommandLine.h"
#include "base/TextCase.h"
#include "common/CollectionRuns.h"
#include "common/Layout.h"
#include "platform/StageTrace.h"

namespace tolvane {

namespace {
bool isCollectionFile(const std::string& path) { return isCollectionFileName(baseName(path)); }
}  // namespace

// What the input may read besides itself: for a collection file, the jobs
// that it runs from the spool folder (named there as the assistant names
// it, resolved), and nothing else there.
std::vector<std::string> Converter::readableBeside(const std::string& inputPath) {
  if (!isCollectionFile(inputPath)) return {};
  return collectedJobsRun(s_.files, inputPath, workingDir());
}

std::string Converter::workingDir() {
  std::string dir = currentLayout(s_.env, s_.win).workingDir;
  return s_.files.resolve(dir).value_or(dir);
}

Converter::GsRun Converter::RunGhostscript(const std::string& inputPath, const std::string& outputPath,
                                           const std::string& title) {
  model_.balken1Visible = true;
  model_.balken2Width = kBarFullWidth;
  model_.balken2Visible = true;
  GhostscriptFeatures features =
      probeGhostscriptKept(s_.processes, s_.files, s_.diagnostics, s_.probeCache, settings_.GsPath);
  auto args = ghostscriptArguments(settings_, outputPath, inputPath, title, features, readableBeside(inputPath));
  traceStage("gs-start");
  // Its temp folder is its own: -dSAFER lets a document read and write there.
  Result<TaskId> task =
      s_.processes.start(args, WindowStyle::MinimizedNoFocus, Lifetime::EndsWithUs, TempFolder::OfItsOwn);
  if (!task)
    s_.diagnostics.say("Ghostscript could not be started: " + task.failure().text() + "\n  " + joinArguments(args));
  if (task) gsTask_ = *task;
  bool ended = task && waitForGhostscript(*task);
  gsTask_.reset();
  traceStage("gs-end");
  model_.balken1Visible = false;
  model_.balken2Visible = false;
  GsRun run;
  run.started = task.has_value();
  if (ended) run.exitStatus = s_.processes.exitStatus(*task);
  return run;
}

// Checks every 500 ms, the first about one second after the start, whether
// the task still runs. False when it ran past the limit and was stopped.
bool Converter::waitForGhostscript(TaskId task) {
  const std::int64_t startedAt = s_.clock.nowMs(), limit = ghostscriptLimitMs();
  if (!s_.attended) return waitUnattended(task, startedAt, limit);
  doEvents();
  s_.clock.sleep(500);
  doEvents();
  const double w = model_.balken2Width;
  for (;;) {
    s_.clock.sleep(500);
    if (!s_.processes.isRunning(task)) return true;
    if (s_.clock.nowMs() - startedAt >= limit) return stoppedPastLimit(limit);
    double c = model_.balken2Width;
    model_.balken2Width = c < w - 50 ? c + w / 50 : w / 50;
    doEvents();
    doEvents();
  }
}

// Nobody watches the bar: the wait sleeps until Ghostscript ends or the
// limit passes. A signal breaks the sleep, and the event pump then lets it
// end the program as closing the window does.
bool Converter::waitUnattended(TaskId task, std::int64_t startedAt, std::int64_t limit) {
  for (;;) {
    std::int64_t left = startedAt + limit - s_.clock.nowMs();
    if (left <= 0) return !s_.processes.isRunning(task) || stoppedPastLimit(limit);
    if (s_.processes.waitFor(task, static_cast<int>(std::min<std::int64_t>(left, INT_MAX)))) return true;
    s_.clock.pumpEvents();
  }
}

bool Converter::stoppedPastLimit(std::int64_t limit) {
  s_.diagnostics.say("Ghostscript ran longer than " + std::to_string(limit / 1000) + " s and was stopped (" +
                     kGsTimeoutVariable + " sets the limit in seconds)");
  stopGhostscript();
  return false;
}

std::int64_t Converter::ghostscriptLimitMs() {
  std::string text = s_.env.get(kGsTimeoutVariable);
  auto seconds = gsTimeoutSeconds(text);
  if (!text.empty() && !seconds)
    s_.diagnostics.say(std::string(kGsTimeoutVariable) + "=" + text + " is no number of seconds; " +
                       std::to_string(kDefaultGsTimeoutSeconds) + " s are allowed");
  return seconds.value_or(kDefaultGsTimeoutSeconds) * 1000;
}

void Converter::stopGhostscript() {
  if (!gsTask_) return;
  s_.processes.stop(*gsTask_);
  gsTask_.reset();
}

}  // namespace tolvane
