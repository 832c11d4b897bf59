#pragma once
// The converter: start-up, the auto-run countdown, the window's events and
// the conversion job. It works on the window's state (Form1Model) and on the
// platform services it is given, so that tests can run it without Qt.
//
// Where the members live:
//   ConverterStartup.cpp    startUp, loadSettings, ghostscriptFound,
//                           applySettingsToControls, applyCommandForm, message,
//                           doEvents, end
//   ConverterCountdown.cpp  countdown (the auto-run bar)
//   WindowEvents.cpp        clickCommand1 to clickCommand4, selectOption,
//                           pressQuality, selectQuality, clickCheck,
//                           closeWindow, closingCode
//   ConversionJob.cpp       CreatePdf, convertJudged, ghostscriptWrote,
//                           removeTempPdf, resolvedPath, shownName
//   PdfJob.cpp              pdfWritten (a job that is a PDF already)
//   GhostscriptRun.cpp      RunGhostscript, waitForGhostscript, waitUnattended,
//                           stoppedPastLimit, ghostscriptLimitMs,
//                           stopGhostscript, workingDir, readableBeside
//   CommandLineForms.h, DocumentTitle.h, GhostscriptCommand.h,
//   GhostscriptLimit.h, GhostscriptProbeCache.h, Settings.h
//                           the pure parts they use
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "CommandLineForms.h"
#include "Form1Model.h"
#include "GhostscriptCommand.h"
#include "Settings.h"
#include "common/FlowServices.h"

namespace tolvane {

// How the converter process ends: 0 only when a PDF was made, or when
// configuration mode ends; 3 when the user (or a signal) ended it before a
// PDF was made.
enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitNoGhostscript = 2, kExitCancelled = 3 };

struct ConverterServices : FlowServices {
  std::function<void()> applyTexts = [] {};                      // captions and tooltips
  std::function<void(const Form1Model&)> render = [](const Form1Model&) {};
  std::function<void()> showDownloadWindow = [] {};              // modal
  // Whether someone may watch and cancel: unattended, the conversion starts
  // without the countdown and the wait for Ghostscript sleeps until its end.
  bool attended = true;
  // Where the answers of Ghostscript's probe are kept; empty: nowhere.
  std::string probeCache = "";
  // Ends the program at once. Each program and each test says how: there is
  // no default that could end a test binary.
  std::function<void(int)> end = nullptr;
};

class Converter {
 public:
  Converter(ConverterServices services, ConverterCommand command);

  void startUp();

  // The window's events.
  void clickCommand1();  // "&PDF erstellen"
  void clickCommand2();  // "&Abbrechen"
  void clickCommand3();  // "Einstellungen &Speichern"
  void clickCommand4();  // "?"
  // Closing the window; also the end by SIGTERM, SIGINT or SIGHUP.
  void closeWindow();
  void selectOption(int n);    // Option4 to Option9, by mouse, keyboard or program
  void pressQuality(int n);    // mouse press on Option10 to Option12
  void selectQuality(int n);   // Option10 to Option12 became selected
  void clickCheck(int n, bool ticked);  // Check1 to Check3

  Settings& settings() { return settings_; }
  const Form1Model& model() const { return model_; }

 private:
  void doEvents();
  void end(int code);
  void message(const std::string& text, Icon icon);
  void loadSettings();
  bool ghostscriptFound();
  void applySettingsToControls();
  void applyCommandForm();
  void countdown();
  void CreatePdf();
  int closingCode() const;
  struct GsRun {
    bool started = false;
    std::optional<int> exitStatus;
  };
  GsRun RunGhostscript(const std::string& inputPath, const std::string& outputPath, const std::string& title);
  bool waitForGhostscript(TaskId task);
  bool waitUnattended(TaskId task, std::int64_t startedAt, std::int64_t limit);
  bool stoppedPastLimit(std::int64_t limit);
  std::int64_t ghostscriptLimitMs();
  bool convertJudged(const std::string& inputPath, const std::string& outputPath);
  bool ghostscriptWrote(const std::string& inputPath, const std::string& outputPath);
  bool pdfWritten(const std::string& inputPath, const std::string& outputPath);
  void stopGhostscript();
  void removeTempPdf();
  std::string workingDir();
  std::vector<std::string> readableBeside(const std::string& inputPath);
  std::string resolvedPath(const std::string& path) const;
  std::string shownName(const std::string& path) const;

  ConverterServices s_;
  ConverterCommand command_;
  Settings settings_;
  SettingsFile settingsFile_;
  Form1Model model_;
  // What a run holds while it lasts, so that every end of the program can
  // stop Ghostscript and remove the file that the PDF was written into.
  std::optional<TaskId> gsTask_;
  std::string tempPdf_;
  bool pdfMade_ = false;
};

}  // namespace tolvane
