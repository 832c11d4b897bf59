/*
 * Copies every entry of the process's environment, in order, into a SystemEnvironment built from
 * them.
 */
#include "../Environment.h"

extern char** environ;

namespace tolvane {

SystemEnvironment SystemEnvironment::fromProcess() {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  return SystemEnvironment(std::move(entries));
}

}  // namespace tolvane
