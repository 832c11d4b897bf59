#pragma once
// A cupsd of the test's own, as root: its own configuration, spool, log and
// state folders under a temporary folder, a ServerBin with a stand-in
// "tolvane" backend and links to the system's filters and drivers, and a
// private socket that CUPS_SERVER names. Stopped, and its folders removed,
// when the object goes. Also a throw-away user account.
#include <sys/types.h>

#include <string>

namespace tolvane::test {

class TestScheduler {
 public:
  // withTolvanePolicy: whether cupsd.conf carries the Tolvane policy block.
  explicit TestScheduler(bool withTolvanePolicy = true);
  ~TestScheduler();
  TestScheduler(const TestScheduler&) = delete;
  TestScheduler& operator=(const TestScheduler&) = delete;

  bool running() const { return ready_; }
  const std::string& socket() const { return socket_; }
  const std::string& root() const { return root_; }
  std::string errorLog() const;

 private:
  void layOut(bool withTolvanePolicy);
  std::string root_, socket_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

class ThrowawayUser {
 public:
  ThrowawayUser();  // "tvt" and six random letters; no home of its own
  ~ThrowawayUser();
  ThrowawayUser(const ThrowawayUser&) = delete;
  ThrowawayUser& operator=(const ThrowawayUser&) = delete;
  bool made() const { return made_; }
  const std::string& name() const { return name_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }

 private:
  std::string name_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool made_ = false;
};

// Runs a command and gives its standard output (and error, when asked).
std::string commandOutput(const std::string& shellCommand);

}  // namespace tolvane::test
