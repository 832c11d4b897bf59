// Start-up, the countdown and the window's events.
#include <iostream>

#include "Converter.h"
#include "GhostscriptLocator.h"

namespace tolvane {

Converter::Converter(ConverterServices services, std::string commandLine)
    : s_(std::move(services)),
      commandLine_(std::move(commandLine)),
      form_(classify(commandLine_)),
      settingsFile_(s_.files, joinPath(s_.env.get("windir"), "Tolvane.ini")) {}

void Converter::doEvents() {
  s_.render(model_);
  s_.clock.pumpEvents();
}

void Converter::end(int code) {
  s_.render(model_);
  s_.end(code);
}

void Converter::message(const std::string& text, Icon icon) {
  s_.render(model_);
  s_.boxes.show({text, s_.texts(5), icon, Buttons::Ok, 0});
}

void Converter::startUp() {
  s_.texts.lang = 1;
  s_.texts.TexteLaden();
  s_.applyTexts();
  loadSettings();
  if (!ghostscriptFound()) {
    message(s_.texts(6), Icon::Information);
    s_.showDownloadWindow();
    end(kExitNoGhostscript);
    return;
  }
  applySettingsToControls();
  applyCommandForm();
  model_.visible = true;
  doEvents();
  // Configuration mode has no file to convert: it waits for the user to
  // save, whatever the settings say about running automatically.
  if (settings_.AutoRun == "true" && form_ != CommandForm::Config) countdown();
}

void Converter::loadSettings() {
  if (!settingsFile_.exists()) {
    Settings fresh = Settings::defaults(FindGhostscript(s_.registry, s_.processes));
    if (!settingsFile_.write(fresh)) {
      std::cerr << settingsFile_.path() << ": settings file can't be created; the defaults are used" << std::endl;
      settings_ = fresh;
      return;
    }
  }
  if (!settingsFile_.load(settings_)) {
    std::cerr << settingsFile_.path() << ": settings file can't be read; the defaults are used" << std::endl;
    settings_ = Settings::defaults(FindGhostscript(s_.registry, s_.processes));
  }
}

bool Converter::ghostscriptFound() {
  if (!settings_.GsPath.empty() && s_.files.isFile(settings_.GsPath)) return true;
  settings_.GsPath = FindGhostscript(s_.registry, s_.processes);
  return !settings_.GsPath.empty() && s_.files.isFile(settings_.GsPath);
}

void Converter::applySettingsToControls() {
  if (settings_.OpenPdf == "true") clickCheck(1, true);
  if (settings_.AutoRun == "true") clickCheck(2, true);
  if (settings_.DelPs == "true") clickCheck(3, true);
  const std::pair<const char*, int> res[] = {{"300", 4}, {"600", 5}, {"1200", 6}};
  for (auto [v, n] : res)
    if (settings_.PdfFontRes == v) selectOption(n);
  const std::pair<const char*, int> ver[] = {{"1.2", 7}, {"1.3", 8}, {"1.4", 9}};
  for (auto [v, n] : ver)
    if (settings_.PdfVersion == v) selectOption(n);
  if (settings_.PdfQuality == "printer") selectQuality(11);
  if (settings_.PdfQuality == "prepress") selectQuality(12);
  if (model_.fontResOption == 4 && model_.versionOption == 7) selectQuality(10);
}

void Converter::applyCommandForm() {
  switch (form_) {
    case CommandForm::Empty:
      model_.label1 = s_.texts(54);
      break;
    case CommandForm::Quiet:
      model_.label1 = s_.texts(55) + commandLine_.substr(5);
      model_.check1Enabled = false;
      model_.check3Enabled = false;
      break;
    case CommandForm::AutoRun:
      model_.label1 = s_.texts(56) + commandLine_.substr(0, autoRunSwitchAt(commandLine_));
      settings_.AutoRun = "true";
      clickCheck(2, true);
      break;
    case CommandForm::Config:
      model_.label1 = s_.texts(29);
      model_.command1Enabled = false;
      break;
    case CommandForm::File:
      model_.label1 = s_.texts(56) + commandLine_;
      break;
  }
}

void Converter::countdown() {
  ++model_.broughtToTop;
  model_.balken1Visible = true;
  model_.balken2Colour = kBarLightRed;
  model_.balken2Visible = true;
  model_.check2Caption = CaptionColour::Red;
  const double w = model_.balken2Width;
  for (int i = 1; i <= 100; ++i) {
    doEvents();
    s_.clock.sleep(25);
    doEvents();
    if (!model_.balken2Visible) break;
    model_.balken2Width = w - i * w / 100;
  }
  model_.balken1Visible = false;
  model_.balken2Colour = kBarBlue;
  model_.balken2Visible = false;
  if (settings_.AutoRun == "true") clickCommand1();
}

void Converter::clickCommand1() {
  model_.command1Enabled = model_.command2Enabled = model_.command3Enabled = false;
  CreatePdf();
}

void Converter::clickCommand2() { end(kExitOk); }
void Converter::closeWindow() { end(kExitOk); }

void Converter::clickCommand3() {
  if (!settingsFile_.write(settings_)) {
    message("Die Einstellungen konnten nicht gespeichert werden: " + settingsFile_.path(), Icon::Warning);
  }
  if (!model_.command1Enabled) end(kExitOk);
}

void Converter::clickCommand4() { message(s_.texts(9), Icon::Information); }

void Converter::selectOption(int n) {
  static const char* const values[] = {"300", "600", "1200", "1.2", "1.3", "1.4"};
  if (n < 4 || n > 9) return;
  if (n <= 6) {
    model_.fontResOption = n;
    settings_.PdfFontRes = values[n - 4];
  } else {
    model_.versionOption = n;
    settings_.PdfVersion = values[n - 4];
  }
}

void Converter::pressQuality(int n) {
  if (n == 10) {
    selectOption(4);
    selectOption(7);
    settings_.PdfQuality = "printer";
  } else if (n == 11 || n == 12) {
    selectOption(5);
    selectOption(8);
    settings_.PdfQuality = n == 11 ? "printer" : "prepress";
  }
}

void Converter::selectQuality(int n) { model_.qualityOption = n; }

void Converter::clickCheck(int n, bool ticked) {
  const char* value = ticked ? "true" : "false";
  if (n == 1) {
    model_.check1 = ticked;
    settings_.OpenPdf = value;
  } else if (n == 3) {
    model_.check3 = ticked;
    settings_.DelPs = value;
  } else if (n == 2) {
    model_.check2 = ticked;
    settings_.AutoRun = value;
    model_.balken1Visible = false;
    model_.balken2Colour = kBarBlue;
    model_.balken2Visible = false;
    model_.check2Caption = CaptionColour::ButtonText;
  }
}

}  // namespace tolvane
