// The poll of the spool folder: from "tolvane.ps" to a named job on the
// desktop and the converter started on it.

#include "Assistant.h"
#include "common/JobTitle.h"
#include "SpoolCheck.h"
#include "base/Numbers.h"
#include "base/TextCase.h"
#include "common/FreeName.h"
#include "common/JobData.h"
#include "common/LineReader.h"
#include "common/OutputFolder.h"
#include "common/SpoolProtocol.h"
#include "common/SpoolQueue.h"
#include "platform/StageTrace.h"

namespace tolvane {

// The next job that the port handed over: the spool file, else the first
// of the jobs that wait behind it; nullopt when there is none.
std::optional<std::string> Assistant::nextSpoolJob() const {
  if (auto spoolFile = s_.files.resolve(spoolPath(kSpoolFileName))) return spoolFile;
  auto names = s_.files.entries(WorkingDir);
  if (!names) return std::nullopt;
  std::vector<std::string> waiting = queuedJobs(kSpoolFileName, *names);
  if (waiting.empty()) return std::nullopt;
  return spoolPath(waiting.front());
}

bool Assistant::prepareStep1() {
  // A job that waits as "Step1.ps" goes first; the new spool file stays
  // where it is until the next poll, and is never written over it.
  const std::string step1 = spoolPath(kStep1FileName);
  if (s_.files.exists(step1)) return true;
  std::optional<std::string> next = nextSpoolJob();
  bool nt = lowerText(s_.env.get("os")) == "windows_nt";
  if (nt) return !next || s_.files.rename(*next, step1);
  if (next && !s_.files.rename(*next, spoolPath(kStep0FileName))) return false;
  return CheckSpoolFile(s_.files, WorkingDir, kStep0FileName, kStep1FileName);
}

// Step 7, in parts of bounded size: a job of one huge line is never held
// whole. PostScript without a title line (groff writes none) is converted
// under the fallback name. A PDF is named from its document's title
// (pdfJobTitle), not from a line inside it, and is never the stop sentinel:
// that is PostScript, which Setup writes.
Assistant::TitleRead Assistant::readTitle(CutOrder order) {
  TitleRead r;
  auto name = jobNameOf(s_.files, s_.pdf, spoolPath(kStep1FileName), order, [this] { TrayIconAnimate(); });
  if (!name) return r;
  r.found = true;
  r.pdf = name->pdf;
  r.jobName = name->name;
  return r;
}

// Steps 8 and 9: the stop sentinel ends the assistant; data that no
// converter can read is reported and kept for the user. True when the poll
// goes on.
bool Assistant::handleTitle(const TitleRead& title) {
  if (title.found && !title.pdf && title.jobName == kStopJobName) {
    // One written before this assistant started, that only got its name
    // since (it waited behind a job still being written), was meant for
    // another.
    if (writtenBeforeStart(spoolPath(kStep1FileName))) discardStopRequest(spoolPath(kStep1FileName));
    else end(0);
    return false;
  }
  if (!title.found) {
    keepUnreadableJob();
    return false;
  }
  return true;
}

// Moves a file into the folder under the first free name that nameFor gives
// (1, 2, ...): names that are taken are passed over, and a move that fails
// for another reason ends the search. The new path, or nullopt.
std::optional<std::string> Assistant::moveUnderFreeName(const std::string& from, const std::string& folder,
                                                        const std::function<std::string(int)>& nameFor) {
  auto moved = claimFreeName(s_.files, folder, nameFor, [&](const std::string& to) { return s_.files.rename(from, to); });
  return moved ? std::optional<std::string>(*moved) : std::nullopt;
}

// Data that is neither PostScript nor PDF is still the user's: it goes to
// the output folder as "Druckauftrag.prn" (numbered where that is taken)
// when that folder is the user's own, else it is set aside in the spool
// folder; the message says where. Only where neither can be does it wait
// as "Step1.ps", told once.
void Assistant::keepUnreadableJob() {
  const std::string step1 = spoolPath(kStep1FileName);
  auto unknownName = [](const std::string& prefix) {
    return [prefix](int n) { return prefix + unknownJobName(n); };
  };
  const std::string outputDir = outputDirFor(s_.registry, s_.env, WorkingDir);
  std::optional<std::string> kept;
  if (s_.files.checkOwnFolder(outputDir)) kept = moveUnderFreeName(step1, outputDir, unknownName(""));
  if (!kept) kept = moveUnderFreeName(step1, WorkingDir, unknownName(kSetAsidePrefix));
  if (!kept) {
    if (!setAsideTold_) s_.diagnostics.say("a print job that is neither PostScript nor PDF waits as " + step1);
    setAsideTold_ = true;
    return;
  }
  s_.diagnostics.say("a print job that is neither PostScript nor PDF was kept as " + *kept);
  s_.boxes.show({s_.texts(Text::NotPostScript) + "\rDie gedruckten Daten wurden als " + *kept + " aufbewahrt.",
                 s_.texts(Text::AssistantTitle), Icon::Error, Buttons::Ok, 0});
}

// A job that can't be moved to the output folder would hold up every later
// one: it is set aside in the spool folder under a name that no poll takes
// up, and standard error says where. The user is told once, until a job
// moves again. Only when even that fails does it wait as "Step1.ps". True
// when it was set aside.
bool Assistant::setAside(const TakenJob& job, const std::string& jobName, const std::string& outputDir,
                         const Failure& why) {
  const std::string stem = kSetAsidePrefix + jobName.substr(0, jobName.size() - 3);
  const std::string aside =
      moveUnderFreeName(job.step1, WorkingDir, [&stem](int n) { return numberedJobName(stem, n); }).value_or("");
  std::string where = aside.empty() ? "it waits as " + job.step1 : "it was set aside as " + aside;
  if (!aside.empty() || !setAsideTold_)
    s_.diagnostics.say("the job could not be moved to " + outputDir + " (" + why.text() + "); " + where);
  if (setAsideTold_) return !aside.empty();
  setAsideTold_ = true;
  std::string held = aside.empty() ? "Er wartet als " + job.step1 : "Er wurde als " + aside + " zurückgelegt";
  s_.boxes.show({"Der Druckauftrag \"" + jobName + "\" konnte nicht in den Ordner " + outputDir +
                     " verschoben werden (" + why.text() + ").\r" + held +
                     ". Bis wieder ein Auftrag verschoben werden kann, werden weitere Aufträge ebenso zurückgelegt.",
                 s_.texts(Text::AssistantTitle), Icon::Warning, Buttons::Ok, 0});
  return !aside.empty();
}

// A number beyond the most is said and the most are used; anything else
// that is no number is said and the cores count.
int converterBound(const std::string& text, int cores, Diagnostics& diagnostics) {
  auto n = wholeNumber(text, kMostConverters + 1);
  const std::string setting = std::string(kConvertersVariable) + "=" + text;
  if (n > kMostConverters) {
    diagnostics.say(setting + " is more converters than " + std::to_string(kMostConverters) + " at a time; " +
                    std::to_string(kMostConverters) + " are used");
    return static_cast<int>(kMostConverters);
  }
  if (!text.empty() && !n)
    diagnostics.say(setting + " is no number of converters (1 to " + std::to_string(kMostConverters) +
                    "); one for each core is used");
  return static_cast<int>(n.value_or(std::max(1, cores)));
}

bool Assistant::converterFree() {
  auto ended = [this](TaskId t) { return !s_.processes.isRunning(t); };
  std::erase_if(converters_, [&](TaskId t) {
    if (!ended(t)) return false;
    traceStage("converter-ended", std::to_string(t));
    return true;
  });
  std::erase_if(helpers_, ended);
  return s_.maxConverters <= 0 || converters_.size() < static_cast<std::size_t>(s_.maxConverters);
}

void Assistant::startConverter(const std::string& file) {
  if (auto task = startConverterWith({file, "/a"})) {
    traceStage("converter-started", std::to_string(*task));
    converters_.push_back(*task);
  }
}

Result<TaskId> Assistant::startConverterWith(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{ConverterPath};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto task = s_.processes.start(argv, WindowStyle::Normal);
  if (!task) s_.diagnostics.say("the converter could not be started: " + task.failure().text());
  return task;
}

// The steps that every poll shares: a job is looked for, made "Step1.ps",
// its title read and the stop sentinel and a job without title handled.
std::optional<Assistant::TakenJob> Assistant::takeUpJob(CutOrder order) {
  if (!jobWaiting()) return std::nullopt;
  model_.timer2 = true;
  TrayIconAnimate();
  if (!prepareStep1()) return std::nullopt;
  auto step1 = s_.files.resolve(spoolPath(kStep1FileName));
  if (!step1 || lowerText(baseName(*step1)) != lowerText(kStep1FileName)) return std::nullopt;
  TitleRead title = readTitle(order);
  if (!handleTitle(title)) return std::nullopt;
  return TakenJob{*step1, title.jobName};
}

// A job is taken up only when a converter may start on it: the others wait
// in the spool folder, in line.
Assistant::PollOutcome Assistant::ProcessJob() {
  if (!jobWaiting()) return PollOutcome::Idle;
  if (!converterFree()) return PollOutcome::NoConverterFree;
  traceStage("take");
  auto job = takeUpJob(CutOrder::Single);
  if (!job) return PollOutcome::Idle;
  traceStage("titled", job->jobName);
  std::string outputDir = outputDirFor(s_.registry, s_.env, WorkingDir);
  // Without an output folder no job can move: the job waits as Step1.ps, and
  // a wait that lasts is told once (StallNotice). A job that can't move into
  // a folder that is there is set aside, so that it holds up no other.
  if (!s_.files.isDirectory(outputDir)) return PollOutcome::Idle;
  // Nor does it go into a folder that is not the user's own (another's, or
  // one where others may write, which a link at the desktop may lead to):
  // others could read it and replace it there. It waits too, told once.
  if (!s_.files.checkOwnFolder(outputDir)) return PollOutcome::Idle;
  // The job name, or "Name (2).ps", "Name (3).ps", ... where the job or its
  // PDF already lies in the output folder, so that no job waits for a name
  // and no PDF is written over. Each candidate leaves room for its PDF's
  // name: a long name is cut before its number.
  std::string jobName = safeJobName(job->jobName);
  const std::string stem = jobName.substr(0, jobName.size() - 3);
  Result<std::string> moved = claimFreeName(
      s_.files, outputDir, [&stem](int n) { return numberedJobName(stem, n); },
      [&](const std::string& to) { return s_.files.rename(job->step1, to); }, FreeNameRule::NameAndPdf);
  // A job that stays as "Step1.ps" is not taken: the next poll is the
  // heartbeat's, not one at once.
  if (!moved) return setAside(*job, jobName, outputDir, moved.failure()) ? PollOutcome::TookJob : PollOutcome::Idle;
  setAsideTold_ = false;
  traceStage("moved", *moved);
  TrayIconAnimate();
  startConverter(*moved);
  TrayIconAnimate();
  return PollOutcome::TookJob;
}

}  // namespace tolvane
