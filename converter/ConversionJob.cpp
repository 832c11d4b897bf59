// The conversion job: Ghostscript's run, the check of its result and the
// ends of the job.
#include "Converter.h"
#include "base/TextCase.h"
#include "common/Layout.h"

namespace tolvane {

namespace {
// Names that Ghostscript can be given; what is wrong with others is said.
bool usableNames(const std::string& input, const std::string& output, Diagnostics& diagnostics) {
  if (input.empty() || output.empty()) {
    diagnostics.say("the command line names no file that can be converted");
    return false;
  }
  if (fitsOnTheCommandLine(input) && fitsOnTheCommandLine(output)) return true;
  diagnostics.say((fitsOnTheCommandLine(input) ? output : input) +
                  ": a file name with a quotation mark can't be handed to Ghostscript");
  return false;
}

bool isCollectionFile(const std::string& path) { return isCollectionFileName(baseName(path)); }
}  // namespace

std::string Converter::workingDir() {
  std::string dir = currentLayout(s_.env, s_.win).workingDir;
  return s_.files.resolve(dir).value_or(dir);
}

// The path as the folders spell it, so that a name typed in another case
// reaches Ghostscript as it stands on disk.
std::string Converter::resolvedPath(const std::string& path) const {
  if (path.empty()) return path;
  if (auto r = s_.files.resolve(path)) return *r;
  auto dir = path.find('/') != std::string::npos ? s_.files.resolve(dirName(path)) : std::nullopt;
  return dir ? joinPath(*dir, baseName(path)) : path;
}

// A name as the status line shows it: in the quotation marks that the
// caller wrote around the input.
std::string Converter::shownName(const std::string& path) const {
  return command_.quoted ? "\"" + path + "\"" : path;
}

void Converter::CreatePdf() {
  if (command_.form == CommandForm::Empty) {
    message(s_.texts(Text::DoubleClickHint), Icon::Information);
    end(kExitFailed);
    return;
  }
  bool quiet = command_.form == CommandForm::Quiet;
  std::string input = resolvedPath(command_.input);
  std::string output = quiet ? resolvedPath(command_.output) : outputNameFor(input);
  if (!usableNames(input, output, s_.diagnostics)) {
    message(s_.texts(Text::NoPdfMade), Icon::Warning);
    end(kExitFailed);
    return;
  }
  if (quiet) {
    RunGhostscript(input, output);
    end(kExitOk);
    return;
  }
  model_.label1 = s_.texts(Text::Creating) + shownName(output) + " aus Datei " + shownName(input) + "!";
  doEvents();
  if (!convertJudged(input, output)) {
    message(s_.texts(Text::NoPdfMade), Icon::Warning);
    end(kExitFailed);
    return;
  }
  if (lowerText(settings_.DelPs) == "true" && !s_.files.remove(input))
    s_.diagnostics.say(input + ": the PostScript file could not be deleted");
  model_.label1 = output + s_.texts(Text::Finished);
  s_.diagnostics.report("PDF: " + output);
  if (lowerText(settings_.OpenPdf) == "true") {
    s_.win.ShellOpen(output, SW_SHOWNORMAL, "open");
    end(kExitOk);
    return;
  }
  if (model_.check2) {
    message(output + s_.texts(Text::PdfMade), Icon::Information);
    end(kExitOk);
    return;
  }
  s_.render(model_);  // the job is over; the window stays for the user
}

// Runs Ghostscript and judges the result: its own exit status and a PDF that
// this run wrote. An older PDF of the same name waits aside meanwhile, so
// that a failed run neither passes for a success through it nor destroys it;
// what a failed run leaves is removed.
bool Converter::convertJudged(const std::string& inputPath, const std::string& outputPath) {
  std::string aside = joinPath(dirName(outputPath), "." + baseName(outputPath) + ".tolvane-previous");
  bool older = s_.files.exists(outputPath) && s_.files.rename(outputPath, aside);
  auto before = s_.files.stamp(outputPath);  // set only when the older PDF could not move
  GsRun run = RunGhostscript(inputPath, outputPath);
  auto after = s_.files.stamp(outputPath);
  bool made = run.started && run.exitStatus == 0 && after && (!before || *after != *before) && after->size > 0;
  if (!made && after && !before) s_.files.remove(outputPath);
  if (older) made ? s_.files.remove(aside) : s_.files.rename(aside, outputPath);
  return made;
}

Converter::GsRun Converter::RunGhostscript(const std::string& inputPath, const std::string& outputPath) {
  model_.balken1Visible = true;
  model_.balken2Width = kBarFullWidth;
  model_.balken2Visible = true;
  GhostscriptFeatures features = probeGhostscript(s_.processes, settings_.GsPath);
  std::string readable = isCollectionFile(inputPath) ? collectionFolder(workingDir()) : "";
  Quoting quoting = command_.quoted ? Quoting::Always : Quoting::AsNeeded;
  auto line = ghostscriptCommandLine(settings_, outputPath, inputPath, features, quoting, readable);
  Result<TaskId> task = failure("start", "Ghostscript", 0, "a file name holds a quotation mark");
  if (line) task = s_.processes.start(*line, WindowStyle::MinimizedNoFocus);
  if (!task)
    s_.diagnostics.say("Ghostscript could not be started: " + task.failure().text() + "\n  " + line.value_or(inputPath));
  doEvents();
  s_.clock.sleep(500);
  doEvents();
  const double w = model_.balken2Width;
  for (;;) {
    s_.clock.sleep(500);
    if (!task || !s_.processes.isRunning(*task)) break;
    double c = model_.balken2Width;
    model_.balken2Width = c < w - 50 ? c + w / 50 : w / 50;
    doEvents();
    doEvents();
  }
  model_.balken1Visible = false;
  model_.balken2Visible = false;
  GsRun run;
  run.started = task.has_value();
  if (task) run.exitStatus = s_.processes.exitStatus(*task);
  return run;
}

}  // namespace tolvane
