// The conversion job: the names, the judged write of the PDF (Ghostscript's
// run, or the copy of a job that is a PDF already), and the ends of the job.
#include "Converter.h"
#include "DocumentTitle.h"
#include "base/TextCase.h"
#include "common/JobData.h"
#include "platform/StageTrace.h"

namespace tolvane {

namespace {
// The file that the PDF is written into, beside it: hidden, and named
// so that one left by a converter that was killed is recognised as ours.
const std::string kTempPdfPrefix = ".~tolvane-";

// A quotation mark inside a name can't be told on the converter's command
// line from the marks around a name: what was read may be another name.
bool holdsQuotationMark(const std::string& path) { return path.find('"') != std::string::npos; }

// Names that Ghostscript can be given; what is wrong with others is said.
bool usableNames(const std::string& input, const std::string& output, Diagnostics& diagnostics) {
  if (input.empty() || output.empty()) {
    diagnostics.say("the command line names no file that can be converted");
    return false;
  }
  if (!holdsQuotationMark(input) && !holdsQuotationMark(output)) return true;
  diagnostics.say((holdsQuotationMark(input) ? input : output) +
                  ": a file name with a quotation mark is not converted, as the command line can't tell it apart");
  return false;
}

}  // namespace

// The path as the folders spell it, so that a name typed in another case
// reaches Ghostscript as it stands on disk, and a PDF that stands there in
// another case is the one replaced.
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
  std::string output = command_.input.empty() ? "" : resolvedPath(quiet ? command_.output : outputNameFor(input));
  if (!usableNames(input, output, s_.diagnostics)) {
    message(s_.texts(Text::NoPdfMade), Icon::Warning);
    end(kExitFailed);
    return;
  }
  if (quiet) {  // nothing is shown, deleted or opened; the status says whether the PDF was made
    end(convertJudged(input, output) ? kExitOk : kExitFailed);
    return;
  }
  model_.label1 = s_.texts(Text::Creating) + shownName(output) + " aus Datei " + shownName(input) + "!";
  doEvents();
  if (!convertJudged(input, output)) {
    message(s_.texts(Text::NoPdfMade), Icon::Warning);
    end(kExitFailed);
    return;
  }
  pdfMade_ = true;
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

// The PDF is written into a new file of the converter's own beside it: by
// Ghostscript from PostScript, or from a job that is a PDF already. Only a
// write that went well moves it into place, over an older PDF of the same
// name in one step; otherwise the older PDF is not touched and what was
// written is removed.
bool Converter::convertJudged(const std::string& inputPath, const std::string& outputPath) {
  // In a folder of another's, or one that others may write into, they
  // could read the PDF or put theirs in its place.
  if (Status own = s_.files.checkOwnFolder(dirName(outputPath)); !own) {
    s_.diagnostics.say("no PDF is written into a folder that is not the user's own: " + own.failure().text());
    return false;
  }
  auto temp = s_.files.createUnique(dirName(outputPath), kTempPdfPrefix, ".pdf");
  if (!temp) {
    s_.diagnostics.say("no file to write the PDF into: " + temp.failure().text());
    return false;
  }
  tempPdf_ = *temp;
  // Nobody else may read the PDF who may not read its job: a printed job is
  // the user's alone.
  if (Status narrowed = s_.files.narrowAccess(tempPdf_, inputPath); !narrowed) {
    s_.diagnostics.say("the PDF can't be kept as private as its job: " + narrowed.failure().text());
    removeTempPdf();
    return false;
  }
  bool made = false;
  if (jobDataOf(s_.files, inputPath) == JobData::Pdf) {
    traceStage("pdf-start");
    made = pdfWritten(inputPath, outputPath);
    traceStage("pdf-end");
  } else {
    made = ghostscriptWrote(inputPath, outputPath);
  }
  if (made) {
    Status moved = s_.files.replace(tempPdf_, outputPath);
    if (moved) {
      tempPdf_.clear();
      traceStage("placed", outputPath);
    }
    else s_.diagnostics.say("the PDF could not be put in its place: " + moved.failure().text());
    made = moved;
  }
  removeTempPdf();
  return made;
}

// Ghostscript's run ended well and wrote a whole PDF. Its status alone does
// not tell: on a full disk Ghostscript 10 says "ioerror ... on closing
// pdfwrite device" and ends with 0, its PDF cut short.
bool Converter::ghostscriptWrote(const std::string& inputPath, const std::string& outputPath) {
  GsRun run = RunGhostscript(inputPath, tempPdf_, documentTitle(s_.files, inputPath, outputPath));
  auto written = s_.files.stamp(tempPdf_);
  if (!run.started || run.exitStatus != 0 || !written || written->size == 0) return false;
  Status whole = s_.pdf.check(tempPdf_);
  if (!whole)
    s_.diagnostics.say("Ghostscript's PDF is not taken (" + whole.failure().text() +
                       "); nothing is replaced, the PostScript file stays");
  return whole;
}

void Converter::removeTempPdf() {
  if (tempPdf_.empty()) return;
  if (Status removed = s_.files.remove(tempPdf_); !removed)
    s_.diagnostics.say("the unfinished PDF could not be removed: " + removed.failure().text());
  tempPdf_.clear();
}

}  // namespace tolvane
