#pragma once
// An assistant wired to fakes over a temporary home: the installation folder
// with a converter in it, the desktop, a memory registry.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "FakeServices.h"
#include "assistant/Assistant.h"
#include "platform/fake/FakeInstanceLock.h"

namespace tolvane::test {

inline std::int64_t wallClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch()).count();
}

struct AssistantFixture : FakeServices {
  FakeInstanceLock instanceLock;  // held by another assistant, or no safe folder for it
  int menus = 0, foregrounds = 0;
  std::function<void(std::function<void()>)> later;  // how actions after an event run; at once when unset
  bool trayNotifies = false;               // whether a tray shows notifications
  std::vector<std::string> notifications;  // the texts it showed
  int maxConverters = 0;                   // as the program sets it; no bound unless a test sets one
  std::int64_t startedAtNs = 0;            // when the assistant started; now when unset
  std::vector<int> pollRequests;           // the polls that polls asked for, in ms from then
  std::unique_ptr<Assistant> assistant;

  AssistantFixture() {
    env.set("HOME", dir / "home");
    env.set("programfiles", dir / "programs");
    env.set("os", "Windows_NT");
    dir.write("programs/Tolvane/Tolvane", "converter");
    std::filesystem::create_directories(dir / "home/Desktop");
  }
  std::string spool(const std::string& name = "") const { return dir / ("programs/Tolvane/" + name); }
  std::string desktop(const std::string& name = "") const { return dir / ("home/Desktop/" + name); }
  void print(const std::string& content) const { dir.write("programs/Tolvane/" + kSpoolFileName, content); }
  bool exists(const std::string& path) const { return std::filesystem::exists(path); }

  int start() {
    AssistantServices s{flow(), instanceLock};
    s.folders = folders;
    s.end = [](int code) { throw ProgramEnded{code}; };
    s.openMenu = [this] { ++menus; };
    s.notify = [this](const std::string&, const std::string& text) {
      if (trayNotifies) notifications.push_back(text);
      return trayNotifies;
    };
    s.bringToForeground = [this] { ++foregrounds; };
    s.siteDir = dir / "site";
    if (later) s.later = later;
    s.maxConverters = maxConverters;
    s.startedAtNs = startedAtNs ? startedAtNs : wallClockNs();
    s.pollAgainIn = [this](int ms) { pollRequests.push_back(ms); };
    assistant = std::make_unique<Assistant>(s);
    return run([&] { assistant->startUp(); });
  }
  int poll() {
    return run([&] { assistant->timer1Tick(); });
  }
  int pollNow() {
    return run([&] { assistant->pollNow(); });
  }
};

}  // namespace tolvane::test
