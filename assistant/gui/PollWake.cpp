/*
 * Folder changes and pollIn requests share one single-shot timer that calls poll; a request only
 * brings a pending poll earlier, never later.
 */
#include "PollWake.h"

namespace tolvane {

PollWake::PollWake(std::function<void()> poll) : poll_(std::move(poll)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { poll_(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { pollIn(0); });
}

bool PollWake::watch(const std::string& folder) { return watcher_.addPath(QString::fromStdString(folder)); }

void PollWake::pollIn(int ms) {
  if (timer_.isActive() && timer_.remainingTime() <= ms) return;
  timer_.start(ms);
}

}  // namespace tolvane
