// Multi-document mode: jobs collected under numbers, then one PDF of all.

#include "Assistant.h"
#include "CollectionFile.h"
#include "Desktop.h"

namespace tolvane {

void Assistant::CollectJob() {
  // The job name only serves the tests for the stop sentinel and the title.
  auto job = takeUpJob(CutOrder::Collecting);
  if (!job) return;
  ++JobCount;
  if (!s_.files.rename(job->step1, spoolPath(std::to_string(JobCount) + ".ps"))) return;
  model_.timer2 = false;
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
  if (JobCount != 0) finishCollection();
  show({TrayImage::Idle, 0});
  s_.render(model_);
}

// Writes "MultiDoc.ps" for the collected jobs, has the converter make one
// PDF of it and waits until it is done. The menu item stays locked
// meanwhile, so that no new collection mixes with this one. The numbered jobs
// are deleted only when the PDF was made; otherwise they are kept (and go
// into the next collection) and the user is told.
void Assistant::finishCollection() {
  const int count = JobCount;
  std::string outputDir = outputDirFor(s_.registry, s_.env, WorkingDir);
  std::string folder = collectionFolder(WorkingDir);
  std::string collection = joinPath(outputDir, kCollectionFileName);
  bool made = false;
  if (s_.files.writeText(s_.files.resolve(collection).value_or(collection), collectionText(folder, count))) {
    auto task = startConverterWith("\"" + collection + "\" /a");
    model_.multiDocEnabled = false;
    while (task && s_.files.exists(collection) && s_.processes.isRunning(*task)) {
      doEvents();
      s_.clock.sleep(3000);
      doEvents();
    }
    model_.multiDocEnabled = true;
    made = task && (!s_.files.exists(collection) || s_.processes.exitStatus(*task) == 0);
  }
  if (!made) {
    s_.boxes.show({"Die gesammelten Druckaufträge konnten nicht in ein PDF umgewandelt werden. Sie bleiben im "
                   "Ordner " + folder + " erhalten und kommen in die nächste Sammlung.",
                   s_.texts(Text::AssistantTitle), Icon::Warning, Buttons::Ok, 0});
    return;
  }
  for (int n = 1; n <= count; ++n) s_.files.remove(spoolPath(std::to_string(n) + ".ps"));
  JobCount = 0;
}

}  // namespace tolvane
