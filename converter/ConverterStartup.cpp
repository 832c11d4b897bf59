// Start-up: the texts, the settings, the Ghostscript check, the controls set
// from the settings and the command form on the window.

#include "Converter.h"
#include "common/GhostscriptLocator.h"
#include "platform/StageTrace.h"

namespace tolvane {

Converter::Converter(ConverterServices services, ConverterCommand command)
    : s_(std::move(services)),
      command_(std::move(command)),
      settingsFile_(s_.files, joinPath(s_.env.get("windir"), "Tolvane.ini")) {}

void Converter::doEvents() {
  s_.render(model_);
  s_.clock.pumpEvents();
}

// Every end goes through here: a Ghostscript that still runs is stopped and
// the file it wrote into removed, whatever ends the program.
void Converter::end(int code) {
  stopGhostscript();
  removeTempPdf();
  s_.render(model_);
  s_.end(code);
}

void Converter::message(const std::string& text, Icon icon) {
  s_.render(model_);
  s_.boxes.show({text, s_.texts(Text::ConverterTitle), icon, Buttons::Ok, 0});
}

void Converter::startUp() {
  s_.texts.lang = 1;
  s_.texts.TexteLaden();
  s_.applyTexts();
  loadSettings();
  if (!ghostscriptFound()) {
    message(s_.texts(Text::GhostscriptMissing), Icon::Information);
    s_.showDownloadWindow();
    end(kExitNoGhostscript);
    return;
  }
  traceStage("settings");
  applySettingsToControls();
  applyCommandForm();
  model_.visible = true;
  doEvents();
  // Configuration mode has no file to convert: it waits for the user to
  // save, whatever the settings say about running automatically.
  if (settings_.AutoRun != "true" || command_.form == CommandForm::Config) return;
  // Nobody can untick "Sofort umwandeln" in an unattended run: it converts
  // at once, as when the countdown runs out.
  if (s_.attended) countdown();
  else clickCommand1();
}

void Converter::loadSettings() {
  if (!settingsFile_.exists()) {
    Settings fresh = Settings::defaults(FindGhostscript(s_.registry, s_.processes, s_.files));
    if (!settingsFile_.write(fresh)) {
      s_.diagnostics.say(settingsFile_.path() + ": settings file can't be created; the defaults are used");
      settings_ = fresh;
      return;
    }
  }
  if (!settingsFile_.load(settings_)) {
    s_.diagnostics.say(settingsFile_.path() + ": settings file can't be read; the defaults are used");
    settings_ = Settings::defaults(FindGhostscript(s_.registry, s_.processes, s_.files));
  }
}

bool Converter::ghostscriptFound() {
  if (!settings_.GsPath.empty() && s_.files.isFile(settings_.GsPath)) return true;
  settings_.GsPath = FindGhostscript(s_.registry, s_.processes, s_.files);
  return !settings_.GsPath.empty() && s_.files.isFile(settings_.GsPath);
}

void Converter::applySettingsToControls() {
  if (settings_.OpenPdf == "true") clickCheck(Check1, true);
  if (settings_.AutoRun == "true") clickCheck(Check2, true);
  if (settings_.DelPs == "true") clickCheck(Check3, true);
  const std::pair<const char*, Form1Option> res[] = {{"300", Option4}, {"600", Option5}, {"1200", Option6}};
  for (auto [v, n] : res)
    if (settings_.PdfFontRes == v) selectOption(n);
  const std::pair<const char*, Form1Option> ver[] = {{"1.2", Option7}, {"1.3", Option8}, {"1.4", Option9}};
  for (auto [v, n] : ver)
    if (settings_.PdfVersion == v) selectOption(n);
  if (settings_.PdfQuality == "printer") selectQuality(Option11);
  if (settings_.PdfQuality == "prepress") selectQuality(Option12);
  if (model_.fontResOption == Option4 && model_.versionOption == Option7) selectQuality(Option10);
}

void Converter::applyCommandForm() {
  switch (command_.form) {
    case CommandForm::Empty:
      model_.label1 = s_.texts(Text::NoFileGiven);
      break;
    case CommandForm::Quiet:
      model_.label1 = s_.texts(Text::ConvertingInterleaf) + command_.shown;
      model_.check1Enabled = false;
      model_.check3Enabled = false;
      break;
    case CommandForm::AutoRun:
      model_.label1 = s_.texts(Text::Converting) + command_.shown;
      settings_.AutoRun = "true";
      clickCheck(Check2, true);
      break;
    case CommandForm::Config:
      model_.label1 = s_.texts(Text::Configure);
      model_.command1Enabled = false;
      break;
    case CommandForm::File:
      model_.label1 = s_.texts(Text::Converting) + command_.shown;
      break;
  }
}

}  // namespace tolvane
