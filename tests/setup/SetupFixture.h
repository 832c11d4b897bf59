#pragma once
// Setup wired to fakes over a temporary home: the distribution folder it
// starts in, a fake spooler, the virtual clock, and a stand-in for a running
// assistant that takes up the spool file as the real one does.
#include <filesystem>
#include <functional>
#include <memory>

#include "ActingClock.h"
#include "FakeServices.h"
#include "common/OutputFolder.h"
#include "common/SpoolQueue.h"
#include "platform/fake/FakeInstanceLock.h"
#include "platform/fake/FakeSpoolFolders.h"
#include "platform/fake/FakeSpooler.h"
#include "setup/Registration.h"
#include "setup/Setup.h"

namespace tolvane::test {

// The scripted boxes, each also written into the events.
struct RecordingBoxes : MessageBoxes {
  RecordingBoxes(ScriptedMessageBoxes& b, std::vector<std::string>& e) : inner(b), events(e) {}
  ScriptedMessageBoxes& inner;
  std::vector<std::string>& events;
  Button show(const Message& m) override {
    events.push_back("box " + m.text);
    return inner.show(m);
  }
};

struct SetupFixture : FakeServices {
  FakeSpooler spooler;
  ActingClock acting{clock};
  // What Setup did, in order: "beep", "sleep <ms>", "download", "MakePort1",
  // "form2", "box <text>".
  std::vector<std::string> events;
  std::vector<MakePortOutcome> makePortAnswers;  // then Done
  std::function<void(int)> onMakePort1 = [](int) {};
  std::function<void()> onForm2 = [] {};  // the user following the manual steps
  FakeSpoolFolders spoolFolders{acting};
  // The old assistant: whether it runs (holds its lock, or whether it runs
  // can't be told), and whether it ends at the sentinel.
  FakeInstanceLock assistantLock;
  bool assistantHangs = false;
  std::vector<std::string> takenUp;  // the spool files that it took up, in order
  // Setup as root, the store's file, and the machine's queue where there is one.
  bool asRoot = false;
  std::string registryStore;
  std::function<Status()> addSystemQueue = nullptr;
  // Whether applications print through the spooler (as through CUPS), and
  // the record of a printer that was there already.
  bool printerForApplications = true;
  std::function<Status(const NewPrinter&)> recordPrinter = nullptr;
  std::unique_ptr<Setup> setup;
  RecordingBoxes recordingBoxes{boxes, events};

  SetupFixture() {
    env.set("programfiles", dir / "programs");
    env.set("os", "Windows_NT");
    dir.write("dist/Tolvane", "converter 2");
    dir.write("dist/TolvaneA", "assistant 2");
    dir.write("dist/Setup", "setup 2");
    dir.write("dist/site/index.html", "<html>home</html>");
    dir.write("dist/site/handbuch/tolvane.htm", "<html>book</html>");
    dir.write("bin/gs", "");
    processes.addProgram("gs", dir / "bin/gs");
    std::filesystem::create_directories(folders.desktop);
    registry.RegWrite("HKCU", kShellFoldersKey, "Desktop", folders.desktop);
    acting.act = [this](int ms, std::int64_t) {
      events.push_back("sleep " + std::to_string(ms));
      assistantPoll();
    };
  }

  std::string install(const std::string& name = "") const { return dir / ("programs/Tolvane/" + name); }
  bool exists(const std::string& path) const { return std::filesystem::exists(path); }
  void earlierInstallation() {
    dir.write("programs/Tolvane/TolvaneA", "assistant 1");
    dir.write("programs/Tolvane/Tolvane", "converter 1");
  }

  // The stand-in takes up the spool file, else the first job that waits
  // behind it, as Step1.ps; a real job goes on to the desktop, the sentinel
  // ends it (and stays as Step1.ps).
  void assistantPoll() {
    if (!assistantLock.heldByAnother) return;
    std::string next = "tolvane.ps";
    if (!exists(install(next))) {
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(install())) names.push_back(e.path().filename());
      auto waiting = queuedJobs("tolvane.ps", names);
      if (waiting.empty()) return;
      next = waiting.front();
    }
    std::string content = dir.read("programs/Tolvane/" + next);
    takenUp.push_back(content);
    bool sentinel = content == stopSentinelText();
    if (sentinel && assistantHangs) return;
    std::filesystem::rename(install(next), install("Step1.ps"));
    if (sentinel) assistantLock.heldByAnother = false;
    else std::filesystem::rename(install("Step1.ps"), folders.desktop + "/taken.ps");
  }

  int start(const std::string& commandLine) {
    SetupServices s{flow(acting, recordingBoxes), spooler, spoolFolders, folders, dir / "dist", assistantLock};
    s.beep = [this] { events.push_back("beep"); };
    s.showDownloadWindow = [this] { events.push_back("download"); };
    s.showMakePort1 = [this] {
      events.push_back("MakePort1");
      onMakePort1(static_cast<int>(std::count(events.begin(), events.end(), "MakePort1")));
      if (makePortAnswers.empty()) return MakePortOutcome::Done;
      MakePortOutcome o = makePortAnswers.front();
      makePortAnswers.erase(makePortAnswers.begin());
      return o;
    };
    s.showForm2 = [this] {
      events.push_back("form2");
      onForm2();
    };
    s.systemAutostartDir = dir / "etc-xdg-autostart";
    s.asRoot = asRoot;
    s.registryStore = registryStore;
    s.addSystemQueue = addSystemQueue;
    s.printerForApplications = printerForApplications;
    s.recordPrinter = recordPrinter;
    s.end = [](int code) { throw ProgramEnded{code}; };
    setup = std::make_unique<Setup>(s);
    return run([&] { setup->startUp(commandLine); });
  }

  // The texts of the message boxes shown, in order.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& m : boxes.shown()) out.push_back(m.text);
    return out;
  }
  std::string text(Text t) const { return texts(t); }
  // The events without the sleeps.
  std::vector<std::string> steps() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (!e.starts_with("sleep")) out.push_back(e);
    return out;
  }
};

}  // namespace tolvane::test
