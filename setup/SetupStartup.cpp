// Start-up: the texts, and the command line that chooses the flow.
#include "Setup.h"

namespace tolvane {

bool isInstallCommand(const std::string& commandLine) { return commandLine == "setup"; }

Setup::Setup(SetupServices services) : s_(std::move(services)) {}

// The texts are loaded before either flow starts; only the exact command line "setup" installs,
// and any other, an empty one included, removes.
void Setup::startUp(const std::string& commandLine) {
  s_.texts.lang = 1;
  s_.texts.TexteLaden();
  if (isInstallCommand(commandLine)) Install();
  else Remove();
}

// When the path can't be resolved, the unresolved path in the install folder is returned.
std::string Setup::assistantPath() const {
  const std::string path = inInstallDir("TolvaneA");
  return s_.files.resolve(path).value_or(path);
}

void Setup::message(const std::string& text, const std::string& title, Icon icon) {
  s_.boxes.show({text, title, icon, Buttons::Ok, 0});
}

void Setup::end(int code) { s_.end(code); }

}  // namespace tolvane
