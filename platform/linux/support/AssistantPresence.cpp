#include "AssistantPresence.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/support/RuntimeFolder.h"

namespace tolvane {

std::vector<std::string> runtimeFoldersOf(unsigned uid, const std::string& home) {
  return {"/run/user/" + std::to_string(uid), homeRuntimeFolder(home)};
}

namespace {

bool ownFolder(const std::string& folder, unsigned uid) {
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

// Held: a shared lock can't be had beside the holder's exclusive one.
bool held(const std::string& lockFile) {
  int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // lets go of a lock taken here
  return busy;
}

}  // namespace

bool lockHeldInOwnFolder(const std::vector<std::string>& folders, unsigned uid, const std::string& lockName) {
  for (const std::string& folder : folders)
    if (ownFolder(folder, uid) && held(folder + "/" + lockName)) return true;
  return false;
}

}  // namespace tolvane
