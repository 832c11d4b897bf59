#include "platform/linux/support/ReapedChildren.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/linux/support/ChildWait.h"
#include "platform/linux/support/Spawn.h"

namespace tolvane {

namespace {

using Table = ReapedChildren::Table;

// Whether the task runs; reaps it and keeps its status when it has ended.
// The table is locked.
bool stillRuns(Table& t, pid_t pid) {
  auto it = t.tasks.find(pid);
  if (it == t.tasks.end() || it->second) return false;
  int raw = 0;
  pid_t r = ::waitpid(pid, &raw, WNOHANG);
  if (r == 0) return true;
  it->second = r == pid ? exitStatusOf(raw) : -1;
  return false;
}

// Sleeps until the child has ended, without reaping it.
void sleepUntilEnded(pid_t pid) {
  siginfo_t info = {};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

// Runs work on a thread of its own with every signal blocked, so that no
// signal meant for the program's own waits is handled there. False when no
// thread could be made.
bool onOwnThread(std::function<void()> work) {
  sigset_t all, before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  bool made = true;
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error&) {
    made = false;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return made;
}

void reapUnwatched(Table& t) {
  std::erase_if(t.unwatched, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

ReapedChildren::ReapedChildren() : table_(std::make_shared<Table>()) {}

ReapedChildren::~ReapedChildren() { onEnded(nullptr); }

void ReapedChildren::onEnded(std::function<void()> notice) {
  std::lock_guard held(table_->lock);
  table_->ended = std::move(notice);
}

// Without a thread the task is still reaped, only later: when it is next
// asked after.
void ReapedChildren::add(pid_t pid) {
  {
    std::lock_guard held(table_->lock);
    reapUnwatched(*table_);
    table_->tasks[pid] = std::nullopt;
  }
  onOwnThread([table = table_, pid] {
    sleepUntilEnded(pid);
    std::lock_guard held(table->lock);
    // Reaped here, unless a wait or a stop got there first; told either way.
    stillRuns(*table, pid);
    if (table->ended) table->ended();
  });
}

void ReapedChildren::addDetached(pid_t pid) {
  std::lock_guard held(table_->lock);
  reapUnwatched(*table_);
  bool watched = onOwnThread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  });
  if (!watched) table_->unwatched.push_back(pid);
}

bool ReapedChildren::isRunning(pid_t pid) {
  std::lock_guard held(table_->lock);
  return stillRuns(*table_, pid);
}

// The table stays locked through the wait, so that the child can't be
// reaped, and its number taken over, while it is waited for.
bool ReapedChildren::waitFor(pid_t pid, int maxMs) {
  std::lock_guard held(table_->lock);
  if (!stillRuns(*table_, pid)) return true;
  waitForChildEnd(pid, std::max(maxMs, 0));
  return !stillRuns(*table_, pid);
}

void ReapedChildren::stop(pid_t pid) {
  std::lock_guard held(table_->lock);
  if (stillRuns(*table_, pid)) table_->tasks[pid] = endChild(pid);
}

std::optional<int> ReapedChildren::exitStatus(pid_t pid) {
  std::lock_guard held(table_->lock);
  if (stillRuns(*table_, pid)) return std::nullopt;
  auto it = table_->tasks.find(pid);
  if (it == table_->tasks.end()) return std::nullopt;
  return it->second;
}

}  // namespace tolvane
