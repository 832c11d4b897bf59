#pragma once
// What wakes the assistant between its heartbeat polls: a change in the
// spool folder (inotify, through QFileSystemWatcher) and the polls that a
// poll asks for. Requests that come close together make one poll.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

namespace tolvane {

class PollWake : public QObject {
 public:
  explicit PollWake(std::function<void()> poll);
  // Polls as soon as the folder changes. False when it can't be watched:
  // the heartbeat alone finds the jobs then.
  bool watch(const std::string& folder);
  // One poll after ms at the latest; a request for later than a poll that
  // is due anyway changes nothing.
  void pollIn(int ms);

 private:
  std::function<void()> poll_;
  QFileSystemWatcher watcher_;
  QTimer timer_;
};

}  // namespace tolvane
