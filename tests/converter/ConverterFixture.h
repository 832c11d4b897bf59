#pragma once
// A converter wired to fakes: virtual clock, scripted message boxes, fake
// processes, a memory registry, and a temporary folder for its files.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>

#include "FakeServices.h"
#include "SamplePdf.h"
#include "converter/Converter.h"

namespace tolvane::test {

struct ConverterFixture : FakeServices {
  int downloadWindows = 0;
  std::unique_ptr<Converter> converter;

  ConverterFixture() {
    env.set("windir", dir / "windows");
    env.set("HOME", dir.path());
    env.set("PATH", dir / "bin");
    env.set("programfiles", dir / "programs");
    dir.write("bin/gs", "");
    std::filesystem::permissions(dir / "bin/gs", std::filesystem::perms::owner_all);
    processes.addProgram("gs", dir / "bin/gs");
    // Ghostscript 10: no .setpdfwrite, --permit-file-read known.
    processes.setRunResult({true, 0, "0 10000\n"});
  }

  // Writes a settings file whose Ghostscript path exists, with changes.
  void settingsFile(const std::string& extraLines = "") {
    dir.write("windows/Tolvane.ini", "gswin32c = " + (dir / "bin/gs") + "\r\nparam = " + kDefaultGsParam +
                                         "\r\nopenpdf = true\r\nPdfQuality = prepress\r\nPdfVersion = 1.3\r\n"
                                         "PdfFontRes = 600\r\nPdfImageRes = 600\r\nAutoRun = false\r\nDelPs = true\r\n" +
                                         extraLines);
  }

  // The file that Ghostscript's arguments tell it to write, as Ghostscript
  // reads it: "%%" is one "%".
  static std::string outputOf(const std::vector<std::string>& args) {
    for (const auto& a : args) {
      if (!a.starts_with("-sOutputFile#")) continue;
      std::string out;
      for (std::size_t i = 13; i < a.size(); ++i) {
        out += a[i];
        if (a[i] == '%' && i + 1 < a.size() && a[i + 1] == '%') ++i;
      }
      return out;
    }
    return "";
  }

  // Whether path is a file of Ghostscript's own beside the PDF: hidden, in
  // the same folder, recognisably the converter's.
  static bool isTempBeside(const std::string& path, const std::string& pdf) {
    static const std::regex name(R"(\.~tolvane-[A-Za-z0-9]{6}\.pdf)");
    return dirName(path) == dirName(pdf) && std::regex_match(baseName(path), name);
  }

  // What Ghostscript's stand-in writes: a whole PDF of one page.
  static std::string ghostscriptPdf() { return pdfSample({"Ghostscript"}, ""); }

  // Ghostscript's stand-in writes the PDF named after -sOutputFile#: the
  // first `written` bytes of a whole one (all of it when npos).
  void ghostscriptWrites(int checks = 2, int exitStatus = 0, bool writes = true,
                         std::size_t written = std::string::npos) {
    processes.setBehaviour({true, checks, exitStatus, [writes, written](const std::vector<std::string>& args) {
                              if (writes) std::ofstream(outputOf(args)) << ghostscriptPdf().substr(0, written);
                            }});
  }
  // The same, running for a time on the virtual clock rather than for a
  // number of checks.
  void ghostscriptRunsFor(int ms, int exitStatus = 0) {
    processes.setBehaviour({true, 0, exitStatus,
                            [](const std::vector<std::string>& args) {
                              std::ofstream(outputOf(args)) << ghostscriptPdf();
                            },
                            ms});
  }

  // How the next converter is made: watched or not, where it keeps the
  // probe's answers, what drawing its window does, and what starts its
  // programs (the stand-in, or the system for the real Ghostscript).
  bool attended = true;
  std::string probeCache;
  std::function<void(const Form1Model&)> onRender = [](const Form1Model&) {};
  Processes* programs = nullptr;

  Converter& make(const std::string& commandLine) {
    ConverterServices s{programs
                            ? FlowServices{texts, files, *programs, clock, boxes, env, registry, win, diagnostics, pdf}
                            : flow()};
    s.attended = attended;
    s.probeCache = probeCache;
    s.render = [this](const Form1Model& m) { onRender(m); };
    s.showDownloadWindow = [this] { ++downloadWindows; };
    s.end = [](int code) { throw ProgramEnded{code}; };
    converter = std::make_unique<Converter>(s, parseCommand(commandLine));
    return *converter;
  }

  // Runs the start-up; the exit code when the program ended, else -1.
  int start(const std::string& commandLine) {
    return run([&] { make(commandLine).startUp(); });
  }

  std::string lastMessage() const { return boxes.shown().empty() ? "" : boxes.shown().back().text; }
};

// A converter with a settings file and a PostScript file "Brief.ps", ready
// to convert.
struct Job : ConverterFixture {
  explicit Job(const std::string& extraSettings = "") {
    settingsFile(extraSettings);
    dir.write("Brief.ps", "%!PS\n");
  }
  std::string ps() const { return dir / "Brief.ps"; }
  std::string pdf() const { return dir / "Brief.pdf"; }
  // Starts the converter and, when the start-up leaves the window waiting,
  // clicks "&PDF erstellen"; the exit code, or -1 when the window stays.
  int convert(const std::string& commandLine) {
    int code = start(commandLine);
    if (code != -1) return code;
    return run([&] { converter->clickCommand1(); });
  }
};

}  // namespace tolvane::test
