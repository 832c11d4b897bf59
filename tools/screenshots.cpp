// Renders Form1, gsdownload2, the assistant's question before it ends (a
// message box with Qt's standard buttons), the eight tray images (enlarged)
// and Setup's windows MakePort1, form2 and the port-name dialog to PNG files in the folder given (default: the current one), on
// Qt's offscreen platform, so that they can be looked at without a display.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "assistant/gui/TrayImages.h"
#include "common/gui/GsDownload2.h"
#include "converter/gui/Form1Window.h"
#include "platform/linux/LinuxDiagnostics.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/QtMessageBoxes.h"
#include "platform/linux/support/GuiStartup.h"
#include "setup/MakePort1.h"
#include "setup/ManualSteps.h"
#include "setup/gui/Form2Window.h"
#include "setup/gui/MakePort1Window.h"
#include "setup/gui/PortNameDialog.h"

using namespace tolvane;

namespace {

// A spooler that adds nothing: the windows are only drawn here.
class NoSpooler : public Spooler {
 public:
  Result<std::vector<PortEntry>> ports(const std::string&) override { return std::vector<PortEntry>{}; }
  Result<std::vector<PrinterEntry>> printers() override { return std::vector<PrinterEntry>{}; }
  Status addPort(const std::string& port, const std::string&) override { return failure("add the port", port, ENOSYS); }
  Status addPortByDialog(const std::string& m) override { return failure("add a port through", m, ENOSYS); }
  Status addPrinter(const NewPrinter& p) override { return failure("add the printer", p.printerName, ENOSYS); }
};

// The manual steps beside this program (installed), else in the sources.
std::string manualStepsFolder(const LinuxFiles& files) {
  std::string here = QCoreApplication::applicationDirPath().toStdString();
  return files.isFile(manualStepsPath(files, here)) ? here : TOLVANE_SETUP_SOURCE_DIR;
}

bool renderSetupWindows(const QString& dir, const Texte1& texts) {
  NoSpooler spooler;
  QtMessageBoxes boxes;
  LinuxDiagnostics diagnostics;
  MakePort1 logic(spooler, boxes, texts, diagnostics, "/home/u/.local/share/tolvane/programs/Tolvane/Tolvane.ps",
                  [](const std::string&) {});
  MakePort1Window makePort(logic);
  makePort.show();
  bool ok = makePort.grab().save(dir + "/MakePort1.png");
  LinuxFiles files;
  Form2Window form2(texts, manualStepsText(files, manualStepsFolder(files)));
  form2.show();
  ok = form2.grab().save(dir + "/form2.png") && ok;
  PortNameDialog dialog;
  dialog.show();
  return dialog.grab().save(dir + "/PortName.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : ".";
  QDir().mkpath(dir);
  Texte1 texts;
  texts.lang = 1;
  texts.TexteLaden();

  Form1Window form(texts);
  form.applyTexts();
  Form1Model m;
  m.label1 = texts(Text::Converting) + "\"/home/u/Desktop/Brief.ps\" ";
  m.visible = true;
  m.check1 = m.check2 = true;
  m.fontResOption = Option5;
  m.versionOption = Option8;
  m.qualityOption = Option12;
  m.balken1Visible = m.balken2Visible = true;
  m.balken2Colour = kBarLightRed;
  m.balken2Width = kBarFullWidth * 0.6;
  m.check2Caption = CaptionColour::Red;
  form.render(m);
  bool ok = form.grab().save(dir + "/Form1.png");

  GsDownload2 download(texts, [](const std::string&) {});
  download.show();
  ok = download.grab().save(dir + "/gsdownload2.png") && ok;

  installQtTranslations();
  auto box = QtMessageBoxes::build(
      {texts(Text::ReallyQuit), texts(Text::AssistantTitle), Icon::Error, Buttons::YesNo, 1});
  box->show();
  ok = box->grab().save(dir + "/MessageBox.png") && ok;
  // The tray images side by side, eight times their size.
  QImage strip(8 * 16 * 8 + 7 * 8, 16 * 8, QImage::Format_ARGB32);
  strip.fill(Qt::gray);
  QPainter p(&strip);
  std::vector<TrayImage> all{{TrayImage::Idle, 0}};
  for (int i = 0; i < 5; ++i) all.push_back({TrayImage::Busy, i});
  for (int i = 0; i < 2; ++i) all.push_back({TrayImage::Blink, i});
  for (std::size_t i = 0; i < all.size(); ++i)
    p.drawImage(QRect(static_cast<int>(i) * (128 + 8), 0, 128, 128), trayImage(all[i]));
  p.end();
  ok = strip.save(dir + "/tray.png") && ok;
  ok = renderSetupWindows(dir, texts) && ok;
  std::cout << (ok ? "written: " : "failed: ") << (dir + "/Form1.png").toStdString() << ", "
            << (dir + "/gsdownload2.png").toStdString() << ", " << (dir + "/MessageBox.png").toStdString() << ", "
            << (dir + "/tray.png").toStdString() << ", MakePort1.png, form2.png, PortName.png"
            << std::endl;
  return ok ? 0 : 1;
}
