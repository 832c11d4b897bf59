// Multi-document mode: jobs collected under numbers, then one PDF of all.

#include "Assistant.h"
#include "CollectedJobs.h"
#include "CollectionFile.h"
#include "ControlRequest.h"
#include "common/JobTitle.h"
#include "common/FreeName.h"
#include "common/OutputFolder.h"

namespace tolvane {

Assistant::PollOutcome Assistant::CollectJob() {
  // The job name only serves the tests for the stop sentinel and the title.
  auto job = takeUpJob(CutOrder::Collecting);
  if (!job) return PollOutcome::Idle;
  // A number whose file is taken (a job that could not be handed over) stays
  // used: the next poll takes the next one, and the collection never holds
  // a file it did not collect.
  ++JobCount;
  if (!s_.files.rename(job->step1, spoolPath(collectedJobName(JobCount)))) return PollOutcome::Idle;
  collected_.push_back(JobCount);
  model_.timer2 = false;
  return PollOutcome::TookJob;
}

void Assistant::clickMultiDocMode() {
  if (!model_.multiDocEnabled) return;
  if (!MultiDocOn) {
    MultiDocOn = true;
    model_.timer3 = true;
    TrayIconBlink();
    model_.multiDocCaption = kMultiDocCaptionOn;
    s_.render(model_);
    return;
  }
  MultiDocOn = false;
  model_.timer3 = false;
  model_.multiDocCaption = kMultiDocCaptionOff;
  finishCollection();
  show({TrayImage::Idle, 0});
  s_.render(model_);
}

// Makes one PDF of the collected jobs and deletes them once it is there.
// Without that PDF the jobs go to the user, and either way the next
// collection starts empty: one job that can't be converted never holds up
// later collections. A job the user removed meanwhile is left out.
void Assistant::finishCollection() {
  std::vector<int> numbers;
  for (int n : collected_)
    if (s_.files.isFile(spoolPath(collectedJobName(n)))) numbers.push_back(n);
  collected_.clear();
  JobCount = 0;
  if (numbers.empty()) return;
  auto run = writeCollection(outputDirFor(s_.registry, s_.env, WorkingDir), numbers);
  if (!run) return rescue(numbers, "Die Sammeldatei konnte nicht geschrieben werden: " + run.failure().text());
  if (!convertCollection(*run))
    return rescue(numbers, "Aus den gesammelten Druckaufträgen wurde kein PDF erstellt.");
  for (int n : numbers)
    if (Status removed = s_.files.remove(spoolPath(collectedJobName(n))); !removed)
      s_.diagnostics.say("a collected job stays though its PDF was made: " + removed.failure().text());
}

// The collection file under a free name, "MultiDoc.ps", else "MultiDoc (2).ps",
// ...: neither it nor its PDF may stand in the output folder yet, so that no
// file of the user's is written over, followed or deleted. It names the
// user's printed jobs, and its PDF takes its mode: it is the user's alone,
// in a folder of the user's own.
Result<Assistant::CollectionRun> Assistant::writeCollection(const std::string& outputDir,
                                                              const std::vector<int>& numbers) {
  if (Status own = s_.files.checkOwnFolder(outputDir); !own) return own.failure();
  std::vector<CollectedDocument> documents;
  for (int n : numbers) documents.push_back({n, documentTitle(s_.files, s_.pdf, spoolPath(collectedJobName(n)))});
  const std::string text = collectionText(collectionFolder(WorkingDir), documents);
  Result<std::string> made = claimFreeName(
      s_.files, outputDir, collectionFileName,
      [&](const std::string& path) { return s_.files.createExclusively(path, text, 0600); }, FreeNameRule::NameAndPdf);
  if (!made) return made.failure();
  return CollectionRun{*made, made->substr(0, made->size() - 3) + ".pdf", s_.files.stamp(*made)};
}

// Starts the converter on the collection file and waits while it works on
// it; the menu item stays locked meanwhile, so that no new collection mixes
// with this one. True only when this run made the PDF: it lies there now and
// is not empty, and the converter removed the collection file or ended with
// success. A converter's status alone never counts. Without the PDF the
// collection file, which names jobs that are about to move, is removed.
bool Assistant::convertCollection(const CollectionRun& run) {
  const auto before = s_.files.stamp(run.pdf);
  auto task = startConverterWith({run.file, "/a"});
  model_.multiDocEnabled = false;
  while (task && s_.files.exists(run.file) && s_.processes.isRunning(*task)) {
    doEvents();
    s_.clock.sleep(3000);
    doEvents();
  }
  model_.multiDocEnabled = true;
  const auto after = s_.files.stamp(run.pdf);
  const bool pdfMade = after && after != before && after->size > 0;
  const bool finished = task && (!s_.files.exists(run.file) || s_.processes.exitStatus(*task) == 0);
  if (pdfMade && finished) return true;
  if (run.written && s_.files.stamp(run.file) == run.written) {
    if (Status removed = s_.files.remove(run.file); !removed)
      s_.diagnostics.say("the collection file stays though no PDF was made of it: " + removed.failure().text());
  }
  return false;
}

// Moves the jobs out of the spool folder to where the user sees them, and
// says where, once: into the output folder where it is the user's own, else
// beside the spool folder.
void Assistant::rescue(const std::vector<int>& numbers, const std::string& why) {
  std::string outputDir = outputDirFor(s_.registry, s_.env, WorkingDir);
  if (!s_.files.checkOwnFolder(outputDir)) outputDir = WorkingDir;
  RescuedJobs h = rescueCollectedJobs(s_.files, WorkingDir, numbers, outputDir);
  s_.boxes.show({rescueMessage(why, h, WorkingDir), s_.texts(Text::AssistantTitle), Icon::Warning, Buttons::Ok, 0});
}

// Collected jobs of an earlier run (ended while collecting, or while its
// collection was converted) go to the user as those of a failed collection.
void Assistant::rescueLeftovers() {
  std::vector<int> numbers = collectedJobsIn(s_.files, WorkingDir);
  if (numbers.empty()) return;
  rescue(numbers,
           "Gesammelte Druckaufträge einer früheren Sitzung des Tolvane Assistenten lagen noch im Spoolordner.");
}

std::string Assistant::controlRequest(const std::string& request) {
  const bool on = request == kRequestMultiDocOn;
  if (!on && request != kRequestMultiDocOff) return "unknown request: " + request;
  if (!model_.multiDocEnabled) return "busy: a collection is being converted";
  if (on && !MultiDocOn) clickMultiDocMode();
  if (!on && MultiDocOn) {
    model_.multiDocEnabled = false;  // no other switch until this one has run
    s_.later([this] {
      model_.multiDocEnabled = true;
      clickMultiDocMode();
    });
  }
  return "ok";
}

}  // namespace tolvane
