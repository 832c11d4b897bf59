#pragma once
// The windows' tests share one QApplication on the offscreen platform and a
// converter window wired to fakes.
#include <QApplication>
#include <memory>

#include "../converter/ConverterFixture.h"
#include "converter/gui/Form1Window.h"

namespace tolvane::test {

inline QApplication& app() {
  static int argc = 1;
  static char name[] = "gui_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's test input devices outlive any static order.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// German texts, as the programs use them.
inline Texte1 germanTexts() {
  Texte1 texts;
  texts.lang = 1;
  texts.TexteLaden();
  return texts;
}

struct WindowFixture : ConverterFixture {
  std::unique_ptr<Form1Window> window;
  explicit WindowFixture(const std::string& commandLine = "\"/h/Brief.ps\"") {
    app();
    settingsFile();
    texts.lang = 1;
    texts.TexteLaden();
    window = std::make_unique<Form1Window>(texts);
    ConverterServices s{flow()};
    s.applyTexts = [this] { window->applyTexts(); };
    s.render = [this](const Form1Model& m) { window->render(m); };
    s.end = [](int code) { throw ProgramEnded{code}; };
    converter = std::make_unique<Converter>(s, parseCommand(commandLine));
    window->connectTo(*converter);
    converter->startUp();
  }
};

}  // namespace tolvane::test
