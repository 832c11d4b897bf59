/*
 * Carries out shell requests: opening a target with xdg-open, restarting or powering off through
 * systemctl, and finding the program-files folder. RestartWindows passes restartFlags' word
 * through restartCommand to get the systemctl argument list. When the object is unattended,
 * ShellOpen and RestartWindows only write a line to the diagnostics. startedDetached is where both
 * start a process and report a failure.
 */
#include "WinFunc1.h"

namespace tolvane {

int restartFlags(bool reboot, bool force) {
  // restartCommand tests bits 2 and 4 by number, so these values must stay as they are; reboot
  // without force gives 1|2 = 3.
  constexpr int EWX_SHUTDOWN = 1, EWX_REBOOT = 2, EWX_FORCE = 4, EWX_POWEROFF = 8;
  return EWX_SHUTDOWN | (reboot ? EWX_REBOOT : EWX_POWEROFF) | (force ? EWX_FORCE : 0);
}

std::vector<std::string> restartCommand(int flags) {
  // Only the reboot and force bits are read: flags 3 gives "systemctl reboot"; flags 13 (1|8|4)
  // gives "systemctl poweroff --ignore-inhibitors".
  std::vector<std::string> cmd{"systemctl", (flags & 2) ? "reboot" : "poweroff"};
  if (flags & 4) cmd.push_back("--ignore-inhibitors");
  return cmd;
}

bool WinFunc1::ShellOpen(const std::string& target, int, const std::string& verb) {
  // xdg-open knows one verb, "open"; the show mode is the desktop's affair.
  // Unattended, no window is opened: the request is only written down.
  bool ok = verb == "open";
  // A verb other than "open" returns false without a diagnostics line or a started process.
  if (ok && unattended_) diagnostics_.say("open: " + target);
  else if (ok) ok = startedDetached({"xdg-open", target});
  // The events are pumped in every case, even after a refused verb or a failed start.
  clock_.pumpEvents();
  clock_.pumpEvents();
  return ok;
}

void WinFunc1::RestartWindows(bool reboot, bool force) {
  auto cmd = restartCommand(restartFlags(reboot, force));
  if (unattended_) {
    diagnostics_.say("restart requested (" + cmd[0] + " " + cmd[1] + "), not carried out unattended");
    return;
  }
  startedDetached(cmd);
}

bool WinFunc1::startedDetached(const std::vector<std::string>& argv) {
  // The Status converts to true on success; its failure text is reported only when it converts to
  // false.
  Status started = processes_.startDetached(argv);
  if (!started) diagnostics_.say(started.failure().text());
  return static_cast<bool>(started);
}

// Cuts before the second backslash: "\"C:\Apps\Browser\b.exe\" %1" gives "C:\Apps" once the
// leading quotation mark is dropped.
std::optional<std::string> programFilesFromCommand(const std::string& command) {
  auto first = command.find('\\');
  if (first == std::string::npos) return std::nullopt;
  auto second = command.find('\\', first + 1);
  if (second == std::string::npos) return std::nullopt;
  std::string r = command.substr(0, second);
  if (!r.empty() && r[0] == '"') r.erase(0, 1);
  return r;
}

std::string WinFunc1::ProgramFilesDir() {
  std::string env = env_.get("programfiles");
  // An empty value counts as unset and falls through to the registry.
  if (!env.empty()) return env;
  auto derived = programFilesFromCommand(registry_.RegRead("HKCR", "htmlfile\\shell\\open\\command", ""));
  return derived ? *derived : defaultProgramFiles(folders_);
}

}  // namespace tolvane
