#pragma once
// tolvane-login: what the desktop runs at every login of every user. A user
// who is not set up yet, or whose installation came from other programs than
// the ones beside it (a package update), is set up quietly by Setup from
// that folder, and told once, the first time; a user who is set up only gets
// the assistant started where none runs. Root and the system's accounts are
// left alone, and so is a user who removed Tolvane.
#include <string>

#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "platform/Processes.h"

namespace tolvane {

// How long Setup may take: its own waits for an earlier assistant (3 s plus
// 10 s plus 10 s) and the spooler's answers, with room to spare. A Setup that
// is still running then is stopped.
inline constexpr int kLoginSetupBoundMs = 120000;

struct LoginServices {
  Files& files;
  Processes& processes;
  Clock& clock;
  Diagnostics& diagnostics;
  InstanceLock& assistantLock;  // held while the user's assistant runs
  unsigned userId;
  std::string distDir;     // where tolvane-login lies: Setup and the programs it installs
  std::string installDir;  // the user's installation folder
};

enum class LoginOutcome {
  NotForThisAccount,    // root or a system account: nothing done
  RemovedByUser,        // Tolvane was removed (only "uninstall" is left): nothing done
  AssistantRuns,        // set up, and an assistant runs already
  AssistantStarted,     // set up, and the assistant was started
  AssistantNotStarted,  // set up, but the assistant can't be started (said on the diagnostics)
  SetUp,                // Setup ran and ended well
  SetupFailed,          // Setup did not start, failed, or ran past its bound (said on the diagnostics)
};

// What the login does for this user; runs Setup through the processes with
// the bound above, on the clock.
LoginOutcome setUpAtLogin(LoginServices& s);

// The exit status of tolvane-login: 1 where Setup failed or the assistant
// can't be started, else 0.
int loginExitStatus(LoginOutcome outcome);

}  // namespace tolvane
