#pragma once
// Shell "open", restart of the computer, and the program-files folder.
#include <string>

#include "Registery1.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/Environment.h"
#include "platform/Processes.h"
#include "platform/UserFolders.h"

namespace tolvane {

constexpr int SW_SHOWNORMAL = 1;

// ExitWindowsEx's flags: shut down, plus reboot or power off, plus force.
int restartFlags(bool reboot, bool force);

// The Linux command for those flags: systemctl reboot or poweroff, forced
// past the inhibitors that applications hold.
std::vector<std::string> restartCommand(int flags);

class WinFunc1 {
 public:
  WinFunc1(Processes& processes, Clock& clock, const Environment& env, Registery1& registry, UserFolders folders,
           Diagnostics& diagnostics, bool unattended)
      : processes_(processes), clock_(clock), env_(env), registry_(registry), folders_(std::move(folders)),
        diagnostics_(diagnostics), unattended_(unattended) {}

  // Hands a file or a web address to xdg-open, detached. True when it could
  // be started (when not, the diagnostics says why); then lets pending window
  // events run twice. Unattended, the target is only named on the diagnostics.
  bool ShellOpen(const std::string& target, int showMode, const std::string& verb);
  // Restarts or switches off the computer. Unattended it only says so on
  // the diagnostics.
  void RestartWindows(bool reboot, bool force);
  // "programfiles", else the browser's folder from the registry, else the
  // per-user default in the user's data folder.
  std::string ProgramFilesDir();

 private:
  // Starts a program detached; when it can't, says why on the diagnostics.
  bool startedDetached(const std::vector<std::string>& argv);
  Processes& processes_;
  Clock& clock_;
  const Environment& env_;
  Registery1& registry_;
  UserFolders folders_;
  Diagnostics& diagnostics_;
  bool unattended_;
};

// Steps 3 and 4 of the derivation from the HTML command: the first two parts
// of the path, without a leading quotation mark; nullopt with fewer than two
// backslashes.
std::optional<std::string> programFilesFromCommand(const std::string& command);

}  // namespace tolvane
