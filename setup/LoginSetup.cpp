#include "LoginSetup.h"

#include "InstalledStamp.h"
#include "Setup.h"
#include "base/Accounts.h"

namespace tolvane {

namespace {

const std::string kNotifyTitle = "Tolvane";

// One notification, where the desktop has notify-send; nothing otherwise.
// It is started detached: a desktop without a notification service must not
// hold up the login.
void notify(LoginServices& s, const std::string& text) {
  std::optional<std::string> notifySend = s.processes.find("notify-send");
  if (!notifySend) return;
  ignoreFailure(s.processes.startDetached({*notifySend, "--app-name=Tolvane", kNotifyTitle, text}),
                "a notification the user can do without");
}

// Setup from the login's own folder, as a child that ends with this program,
// waited for within the bound.
LoginOutcome runSetup(LoginServices& s, bool firstTime) {
  const std::string setup = joinPath(s.distDir, "Setup");
  Result<TaskId> task = s.processes.start({setup, "setup"}, WindowStyle::Normal, Lifetime::EndsWithUs);
  if (!task) {
    s.diagnostics.say("Setup could not be started: " + task.failure().text());
    return LoginOutcome::SetupFailed;
  }
  const std::int64_t until = s.clock.nowMs() + kLoginSetupBoundMs;
  for (std::int64_t left = kLoginSetupBoundMs; !s.processes.waitFor(*task, static_cast<int>(left));) {
    left = until - s.clock.nowMs();
    if (left > 0) continue;
    s.processes.stop(*task);
    s.diagnostics.say("Setup was stopped: it ran longer than " + std::to_string(kLoginSetupBoundMs / 1000) + " s");
    return LoginOutcome::SetupFailed;
  }
  const int status = s.processes.exitStatus(*task).value_or(-1);
  if (status == kSetupOk) {
    if (firstTime)
      notify(s,
             "Tolvane ist für Sie eingerichtet: der Tolvane Assistent legt jedes Dokument, das Sie auf den "
             "Drucker \"Tolvane\" drucken, als PDF Datei auf den Schreibtisch.");
    return LoginOutcome::SetUp;
  }
  s.diagnostics.say("Setup ended with status " + std::to_string(status));
  if (firstTime)
    notify(s, "Tolvane konnte nicht vollständig eingerichtet werden. Was fehlt, sagt \"" + setup +
                  " setup\" in einem Terminal.");
  return LoginOutcome::SetupFailed;
}

// The assistant, unless one runs; a second one started by the desktop's own
// autostart entry at the same time ends by itself at its lock.
LoginOutcome makeAssistantRun(LoginServices& s) {
  Result<bool> runs = s.assistantLock.held();
  if (!runs) {
    s.diagnostics.say("the assistant can't run: " + runs.failure().text());
    return LoginOutcome::AssistantNotStarted;
  }
  if (*runs) return LoginOutcome::AssistantRuns;
  if (Status started = s.processes.startDetached({joinPath(s.installDir, "TolvaneA")}); !started) {
    s.diagnostics.say("the assistant could not be started: " + started.failure().text());
    return LoginOutcome::AssistantNotStarted;
  }
  return LoginOutcome::AssistantStarted;
}

}  // namespace

LoginOutcome setUpAtLogin(LoginServices& s) {
  if (!isPersonAccount(s.userId)) return LoginOutcome::NotForThisAccount;
  const bool assistantThere = s.files.isFile(joinPath(s.installDir, "TolvaneA"));
  // The removal takes the assistant and leaves "uninstall": the user's
  // choice stays until they run Setup again.
  if (!assistantThere && s.files.exists(joinPath(s.installDir, "uninstall"))) return LoginOutcome::RemovedByUser;
  if (assistantThere && installedFrom(s.files, s.installDir, s.distDir)) return makeAssistantRun(s);
  return runSetup(s, !assistantThere);
}

int loginExitStatus(LoginOutcome outcome) {
  return outcome == LoginOutcome::SetupFailed || outcome == LoginOutcome::AssistantNotStarted ? 1 : 0;
}

}  // namespace tolvane
