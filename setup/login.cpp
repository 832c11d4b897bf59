// tolvane-login: the desktop runs it at every login of every user (an
// autostart entry of the machine's). A user who is not set up from the
// programs beside it is set up by "Setup setup" from this folder, unattended;
// a user who is set up gets the assistant started where none runs, and the
// program ends at once. It shows no window; what it has to say goes to
// standard error, the session's log.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "LoginSetup.h"
#include "base/Accounts.h"
#include "common/Layout.h"
#include "common/ProgramServices.h"
#include "platform/linux/support/UserAccount.h"

using namespace tolvane;

int main() {
  // Root, the system's accounts and "nobody" are left alone before anything
  // of theirs is read.
  const unsigned uid = currentUserId();
  if (!isPersonAccount(uid)) return 0;
  ProgramServices p(true);
  // Setup, its only child that does not outlive it, runs unattended; the
  // programs started detached (the assistant, a notification) take the
  // session's environment as it was.
  const char* before = std::getenv("TOLVANE_UNATTENDED");
  p.processes.changeDetachedEnvironment(
      {{"TOLVANE_UNATTENDED", before ? std::optional<std::string>(before) : std::nullopt}});
  ::setenv("TOLVANE_UNATTENDED", "yes", 1);

  std::error_code ec;
  const std::string here = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
  if (ec) {
    p.diagnostics.say("tolvane-login can't find its own folder: " + ec.message());
    return 1;
  }
  LoginServices s{p.files, p.processes, p.clock, p.diagnostics, p.assistantLock, uid, here,
                  currentLayout(p.env, p.win).installDir};
  return loginExitStatus(setUpAtLogin(s));
}
