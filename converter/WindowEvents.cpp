// The converter window's events: its buttons, options and check boxes, and
// its closing.
#include "Converter.h"

namespace tolvane {

// Maps each window event onto model_ and settings_. The buttons start a conversion, end the
// program, save or show the about text. Options and check boxes set both the state shown in model_
// and the matching setting text, which clickCommand3 saves. clickCommand1 disables all three
// buttons before converting, and clickCommand3 reads that state to decide whether saving also ends
// the program.
void Converter::clickCommand1() {
  model_.command1Enabled = model_.command2Enabled = model_.command3Enabled = false;
  CreatePdf();
}

// "&Abbrechen" and closing the window end the program at once; its status
// says whether a PDF was made.
void Converter::clickCommand2() { end(closingCode()); }
void Converter::closeWindow() { end(closingCode()); }

int Converter::closingCode() const {
  // In the config form the status is kExitOk even when no PDF was made.
  return pdfMade_ || command_.form == CommandForm::Config ? kExitOk : kExitCancelled;
}

void Converter::clickCommand3() {
  if (!settingsFile_.write(settings_)) {
    message("Die Einstellungen konnten nicht gespeichert werden: " + settingsFile_.path(), Icon::Warning);
  }
  // While Command1 is disabled, as clickCommand1 leaves it, saving also ends the program with
  // kExitOk.
  if (!model_.command1Enabled) end(kExitOk);
}

void Converter::clickCommand4() { message(s_.texts(Text::About), Icon::Information); }

void Converter::selectOption(int n) {
  static const char* const values[] = {"300", "600", "1200", "1.2", "1.3", "1.4"};
  // Values are indexed from Option4, so Option8 (8) gives values[4] = "1.3". Numbers outside 4–9,
  // the quality options among them, are ignored.
  if (n < Option4 || n > Option9) return;
  if (n <= Option6) {
    model_.fontResOption = n;
    settings_.PdfFontRes = values[n - Option4];
  } else {
    model_.versionOption = n;
    settings_.PdfVersion = values[n - Option4];
  }
}

void Converter::pressQuality(int n) {
  // A quality press also picks the font resolution and the version. Option10 gives 300 dpi and
  // 1.2, and the other two give 600 dpi and 1.3.
  if (n == Option10) {
    selectOption(Option4);
    selectOption(Option7);
    settings_.PdfQuality = "printer";
  } else if (n == Option11 || n == Option12) {
    selectOption(Option5);
    selectOption(Option8);
    settings_.PdfQuality = n == Option11 ? "printer" : "prepress";
  }
}

void Converter::selectQuality(int n) { model_.qualityOption = n; }

void Converter::clickCheck(int n, bool ticked) {
  const char* value = ticked ? "true" : "false";
  if (n == Check1) {
    model_.check1 = ticked;
    settings_.OpenPdf = value;
  } else if (n == Check3) {
    model_.check3 = ticked;
    settings_.DelPs = value;
  } else if (n == Check2) {
    model_.check2 = ticked;
    settings_.AutoRun = value;
    // Changing Check2 also hides both bars, resets the moving bar's colour to blue and sets the
    // caption colour to ButtonText.
    model_.balken1Visible = false;
    model_.balken2Colour = kBarBlue;
    model_.balken2Visible = false;
    model_.check2Caption = CaptionColour::ButtonText;
  }
}

}  // namespace tolvane
