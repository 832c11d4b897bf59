// The conversion job: Ghostscript's run, the check of its result and the
// ends of the job.
#include <iostream>

#include "Converter.h"
#include "base/TextCase.h"

namespace tolvane {

namespace {
// A quotation mark inside a file name would end the name on Ghostscript's
// command line and let the rest of the name pass as switches of its own.
bool fitsOnTheCommandLine(const std::string& name) { return unquoted(name).find('"') == std::string::npos; }

bool isCollectionFile(const std::string& name) { return equalsNoCase(baseName(unquoted(name)), "MultiDoc.ps"); }
}  // namespace

std::string Converter::workingDir() {
  std::string dir = s_.env.get("TolvaneWorkingDir");
  if (dir.empty()) dir = joinPath(s_.win.ProgramFilesDir(), "Tolvane");
  return s_.files.resolve(dir).value_or(dir);
}

// The name as the folder spells it, so that a name typed in another case
// reaches Ghostscript as it stands on disk; quotation marks are kept.
std::string Converter::resolvedName(const std::string& name) const {
  bool quoted = name.size() >= 2 && name.front() == '"';
  std::string bare = unquoted(name);
  if (bare.empty()) return name;
  std::string resolved;
  if (auto r = s_.files.resolve(bare)) {
    resolved = *r;
  } else if (auto dir = s_.files.resolve(dirName(bare)); dir && bare.find('/') != std::string::npos) {
    resolved = joinPath(*dir, baseName(bare));
  } else {
    return name;
  }
  return quoted ? "\"" + resolved + "\"" : resolved;
}

void Converter::CreatePdf() {
  if (form_ == CommandForm::Empty) {
    message(s_.texts(8), Icon::Information);
    end(kExitFailed);
    return;
  }
  if (form_ == CommandForm::Quiet) {
    auto names = quietNamesOf(commandLine_);
    if (!names || !fitsOnTheCommandLine(names->input) || !fitsOnTheCommandLine(names->output)) {
      message(s_.texts(7), Icon::Warning);
      end(kExitFailed);
      return;
    }
    RunGhostscript(resolvedName(names->input), resolvedName(names->output));
    end(kExitOk);
    return;
  }
  std::string input = resolvedName(inputNameOf(commandLine_));
  std::string output = outputNameFor(input);
  if (!fitsOnTheCommandLine(input)) {
    std::cerr << input << ": a file name with a quotation mark can't be handed to Ghostscript" << std::endl;
    message(s_.texts(7), Icon::Warning);
    end(kExitFailed);
    return;
  }
  model_.label1 = s_.texts(57) + output + " aus Datei " + input + "!";
  doEvents();
  std::string inputPath = unquoted(input), outputPath = unquoted(output);
  if (!convertJudged(input, output)) {
    message(s_.texts(7), Icon::Warning);
    end(kExitFailed);
    return;
  }
  if (lowerText(settings_.DelPs) == "true" && !s_.files.remove(inputPath))
    std::cerr << inputPath << ": the PostScript file could not be deleted" << std::endl;
  model_.label1 = outputPath + s_.texts(58);
  std::cout << "PDF: " << outputPath << std::endl;
  if (lowerText(settings_.OpenPdf) == "true") {
    s_.win.ShellOpen(outputPath, SW_SHOWNORMAL, "open");
    end(kExitOk);
    return;
  }
  if (model_.check2) {
    message(outputPath + s_.texts(73), Icon::Information);
    end(kExitOk);
    return;
  }
  s_.render(model_);  // the job is over; the window stays for the user
}

// Runs Ghostscript and judges the result: its own exit status and a PDF that
// this run wrote. An older PDF of the same name waits aside meanwhile, so
// that a failed run neither passes for a success through it nor destroys it;
// what a failed run leaves is removed.
bool Converter::convertJudged(const std::string& input, const std::string& output) {
  std::string outputPath = unquoted(output);
  std::string aside = joinPath(dirName(outputPath), "." + baseName(outputPath) + ".tolvane-previous");
  bool older = s_.files.exists(outputPath) && s_.files.rename(outputPath, aside);
  auto before = s_.files.stamp(outputPath);  // set only when the older PDF could not move
  GsRun run = RunGhostscript(input, output);
  auto after = s_.files.stamp(outputPath);
  bool made = run.started && run.exitStatus == 0 && after && (!before || *after != *before) && after->size > 0;
  if (!made && after && !before) s_.files.remove(outputPath);
  if (older) made ? s_.files.remove(aside) : s_.files.rename(aside, outputPath);
  return made;
}

Converter::GsRun Converter::RunGhostscript(const std::string& inputName, const std::string& outputName) {
  model_.balken1Visible = true;
  model_.balken2Width = kBarFullWidth;
  model_.balken2Visible = true;
  GhostscriptFeatures features = probeGhostscript(s_.processes, settings_.GsPath);
  std::string readable = isCollectionFile(inputName) ? workingDir() + "/" : "";
  std::string line = ghostscriptCommandLine(settings_, outputName, inputName, features, readable);
  auto task = s_.processes.start(line, WindowStyle::MinimizedNoFocus);
  if (!task) std::cerr << "Ghostscript could not be started: " << task.failure().text() << "\n  " << line << std::endl;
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
