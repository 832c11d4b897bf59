/*
 * Helpers that start built programs and tools as child processes for end-to-end tests and wait on
 * outside effects. runProgram and runInEnvironment differ only in how the environment reaches
 * spawnProcess: as overrides on the test's own, or as the whole of it. Both go through runCaught,
 * which writes output to temporary files, polls for the child's end and kills the child at the
 * deadline; toolOutput and pdfPages build on runProgram.
 */
#include "ProgramRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/linux/support/Spawn.h"

namespace tolvane::test {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> withFileSizeLimit(long bytes, const std::vector<std::string>& argv) {
  // An ignored signal stays ignored across exec.
  std::vector<std::string> out = {"/bin/sh", "-c", "trap '' XFSZ; exec /usr/bin/prlimit --fsize=\"$0\" -- \"$@\"",
                                  std::to_string(bytes)};
  // The byte count becomes $0 of the shell script, so "$@" is exactly argv, and prlimit execs that
  // program with the limit set.
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

std::string builtProgram(const std::string& relative) { return std::string(TOLVANE_BUILD_DIR) + "/" + relative; }

std::map<std::string, std::optional<std::string>> overridesFrom(const std::map<std::string, std::string>& env) {
  std::map<std::string, std::optional<std::string>> out;
  for (const auto& [k, v] : env) out[k] = v.empty() ? std::nullopt : std::optional(v);
  return out;
}

std::vector<std::string> environmentEntries(const std::map<std::string, std::string>& env) {
  std::vector<std::string> out;
  // The map's order sorts the entries by name; {"A":"1","B":""} gives just "A=1".
  for (const auto& [k, v] : env)
    if (!v.empty()) out.push_back(k + "=" + v);
  return out;
}

namespace {

// Runs the program that options name, its output caught, bounded by timeoutSeconds.
ProgramResult runCaught(SpawnOptions options, int timeoutSeconds) {
  // Close-on-exec, so that children started meanwhile by other test threads
  // do not hold them.
  char outName[] = "/tmp/tolvane-out-XXXXXX", errName[] = "/tmp/tolvane-err-XXXXXX";
  // Output goes to files, not pipes, because the loop below never reads while it waits, and a
  // talkative child could block on a full pipe.
  int outFd = ::mkostemp(outName, O_CLOEXEC), errFd = ::mkostemp(errName, O_CLOEXEC);
  options.in = Redirect::null();
  options.out = Redirect::descriptor(outFd);
  options.err = Redirect::descriptor(errFd);
  auto pid = spawnProcess(options);
  ProgramResult r;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // A failed spawn skips the loop; WNOHANG returns 0 while the child still runs, so it is asked
  // again every 20 ms.
  while (pid && ::waitpid(*pid, &status, WNOHANG) == 0) {
    // Past the deadline the child is killed and reaped with a blocking wait, so no zombie is left;
    // a killed child never counts as exited, so exitStatus stays -1.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(*pid, SIGKILL);
      ::waitpid(*pid, &status, 0);
      r.err = "timed out\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!pid) r.err = pid.failure().text() + "\n";
  else if (WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
  r.out = fileText(outName);
  // Appended, so "timed out" or the spawn failure comes before whatever the program wrote to
  // standard error.
  r.err += fileText(errName);
  ::close(outFd);
  ::close(errFd);
  ::unlink(outName);
  ::unlink(errName);
  return r;
}

}  // namespace

ProgramResult runProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int timeoutSeconds) {
  return runCaught({.argv = argv, .overrides = overridesFrom(env)}, timeoutSeconds);
}

ProgramResult runInEnvironment(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                               int timeoutSeconds) {
  return runCaught({.argv = argv, .environment = environmentEntries(env)}, timeoutSeconds);
}

std::string toolOutput(const std::vector<std::string>& argv) {
  std::vector<std::string> full = argv;
  // A bare name such as "pdfinfo" becomes "/usr/bin/pdfinfo"; standard error and the exit status
  // are dropped.
  if (full[0].find('/') == std::string::npos) full[0] = "/usr/bin/" + full[0];
  return runProgram(full, {}, 60).out;
}

bool eventually(const std::function<bool()>& holds, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (holds()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last check after the loop, so a condition that turns true right at the end still counts;
  // seconds of 0 asks exactly once.
  return holds();
}

int pdfPages(const std::string& pdf) {
  std::string info = toolOutput({"pdfinfo", pdf});
  auto at = info.find("Pages:");
  // stoi skips the spaces pdfinfo puts after "Pages:", so "Pages:           12" gives 12.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

}  // namespace tolvane::test
