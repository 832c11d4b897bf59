/*
 * Starts the converter with its input from the null device and finds its Ghostscript child by
 * scanning /proc. The converter is reaped either through wait() or, failing that, by being killed
 * in the destructor; reaped_ keeps the destructor from killing and waiting on a pid already
 * collected.
 */
#include "RunningConverter.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "ProgramRunner.h"
#include "platform/linux/support/Spawn.h"

namespace tolvane::test {

namespace {
// Fields 2 to 4 of /proc/<pid>/stat: the name in parentheses, the state, the parent.
struct ProcStat {
  std::string name;
  char state = '?';
  pid_t parent = -1;
};

bool readStat(pid_t pid, ProcStat& out) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  // The last ')' ends the name, since the name may itself hold parentheses; the state is two
  // characters after it and the parent starts four after it.
  auto open = text.find('('), close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size()) return false;
  out.name = text.substr(open + 1, close - open - 1);
  out.state = text[close + 2];
  out.parent = std::stoi(text.substr(close + 4));
  return true;
}

}  // namespace

RunningConverter::RunningConverter(const std::vector<std::string>& argv,
                                   const std::map<std::string, std::string>& env) {
  auto pid = spawnProcess({.argv = argv, .environment = environmentEntries(env), .in = Redirect::null()});
  if (pid) pid_ = *pid;
}

RunningConverter::~RunningConverter() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

pid_t RunningConverter::waitForGhostscript() const {
  pid_t found = -1;
  eventually([&] {
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
      ProcStat st;
      const std::string name = e.path().filename().string();
      // Only numeric entries are processes; if several match, found keeps the last one seen.
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      if (readStat(std::stoi(name), st) && st.parent == pid_ && st.name == "gs") found = std::stoi(name);
    }
    return found > 0;
  }, 60);
  return found;
}

void RunningConverter::signal(int sig) const { ::kill(pid_, sig); }

int RunningConverter::wait() {
  int raw = 0;
  // WNOHANG polling keeps the 60 s bound; on -1 the process is left for the destructor to kill.
  bool ended = eventually([&] { return ::waitpid(pid_, &raw, WNOHANG) == pid_; }, 60);
  if (!ended) return -1;
  reaped_ = true;
  return exitStatusOf(raw);
}

bool ends(pid_t pid) {
  return eventually([&] {
    ProcStat st;
    // A pid whose stat can't be read counts as gone.
    return !readStat(pid, st) || st.state == 'Z';
  }, 10);
}

}  // namespace tolvane::test
