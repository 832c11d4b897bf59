#include "platform/StageTrace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace tolvane {

namespace {

const std::string& programName();

int traceFd() {
  static const int fd = [] {
    const char* path = std::getenv(kTraceVariable);
    if (!path || *path != '/') return -1;
    // Not blocking: a pipe nobody reads is refused at once rather than
    // holding the program up; nor is anything but a plain file written.
    int f = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (f < 0) return -1;
    struct stat st {};
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(f);
      return -1;
    }
    programName();  // made before the hook, which needs it until the very end
    std::atexit([] {
      struct rusage self {}, children {};
      ::getrusage(RUSAGE_SELF, &self);
      ::getrusage(RUSAGE_CHILDREN, &children);
      traceStage("end", "rss=" + std::to_string(self.ru_maxrss) + " children=" + std::to_string(children.ru_maxrss));
    });
    return f;
  }();
  return fd;
}

const std::string& programName() {
  // Never destroyed: the end line is written by an exit hook.
  static const std::string* name = [] {
    auto* n = new std::string(program_invocation_short_name);
    for (char& c : *n)
      if (c == ' ') c = '_';
    return n;
  }();
  return *name;
}

}  // namespace

void traceStage(std::string_view stage, std::string_view detail) {
  int fd = traceFd();
  if (fd < 0) return;
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
  std::string line = std::to_string(us) + " " + programName() + " " + std::to_string(::getpid()) + " ";
  line.append(stage);
  if (!detail.empty()) {
    line += ' ';
    for (char c : detail) line += (c == '\n' || c == '\r') ? ' ' : c;
  }
  line += '\n';
  // One write: lines of several processes don't mix in an appended file.
  [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
}

}  // namespace tolvane
