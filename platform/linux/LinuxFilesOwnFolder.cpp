// Whether a folder is the user's own: walked down from the root one name at
// a time, each folder opened without following a link and judged by the
// descriptor, so that what is judged is what is walked into. A link is read
// only from a folder that has passed already.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "LinuxFiles.h"

namespace tolvane {

namespace {

constexpr int kLinkLimit = 40;  // as the kernel's own bound on links in a path
const std::string kCheck = "trust the folder";

// The names of a path, the last one first, so that the walk pops them.
void pushNames(std::vector<std::string>& stack, const std::string& path) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    if (slash > at) names.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  stack.insert(stack.end(), names.rbegin(), names.rend());
}

// Whether the group is this user's private group, as Debian gives every
// user (the user's own name, no other member, nobody else's primary group):
// its members are the user.
bool isMyPrivateGroup(gid_t gid) {
  if (gid != ::getegid()) return false;
  const passwd* me = ::getpwuid(::geteuid());
  if (!me) return false;
  const std::string name = me->pw_name;
  const group* g = ::getgrgid(gid);
  if (!g || name != g->gr_name) return false;
  for (char** member = g->gr_mem; *member; ++member)
    if (name != *member) return false;
  // Nor may another account have it as its primary group.
  bool alone = true;
  ::setpwent();
  while (const passwd* other = ::getpwent())
    if (other->pw_gid == gid && name != other->pw_name) alone = false;
  ::endpwent();
  return alone;
}

// Why a folder is not safe for this user; empty when it is.
std::string unsafeBecause(const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  const uid_t me = ::geteuid();
  if (st.st_uid != me && st.st_uid != 0) return "it belongs to user id " + std::to_string(st.st_uid);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return "";
  if (st.st_uid == 0 && (st.st_mode & S_ISVTX)) return "";
  if ((st.st_mode & S_IWOTH) == 0 && st.st_uid == me && isMyPrivateGroup(st.st_gid)) return "";
  return (st.st_mode & S_IWOTH) ? "others may write into it" : "its group may write into it";
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Opens the root folder, or the name in dir, without following a link; the
// folder's status beside it.
int openJudged(int dir, const std::string& name, struct stat& st) {
  int fd = dir < 0 ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                   : ::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && ::fstat(fd, &st) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

Status LinuxFiles::checkOwnFolder(const std::string& path) const {
  if (path.empty()) return failure(kCheck, path, EINVAL, "no folder named");
  std::vector<std::string> names;
  pushNames(names, path);
  if (path[0] != '/') {
    // The current folder as the system names it, walked from the root too.
    std::string current(4096, '\0');
    if (!::getcwd(current.data(), current.size())) return failure(kCheck, path);
    current.resize(std::char_traits<char>::length(current.c_str()));
    pushNames(names, current);
  }
  struct stat st;
  std::string at = "/";  // the folder walked into, as its path
  Descriptor dir(openJudged(-1, "", st));
  if (dir.get() < 0) return failure(kCheck, at);
  if (std::string why = unsafeBecause(st); !why.empty()) return failure(kCheck, at, EPERM, why);
  for (int links = 0; !names.empty();) {
    const std::string name = names.back();
    names.pop_back();
    if (name == ".") continue;
    const std::string next = name == ".." ? dirName(at) : joinPath(at, name);
    int fd = openJudged(dir.get(), name, st);
    // What does not exist yet is made below a folder that passed.
    if (fd < 0 && errno == ENOENT) return Status::done();
    if (fd < 0) return failure(kCheck, next);
    Descriptor opened(fd);
    if (S_ISLNK(st.st_mode)) {
      if (++links > kLinkLimit) return failure(kCheck, path, ELOOP);
      std::string to(4096, '\0');
      ssize_t n = ::readlinkat(dir.get(), name.c_str(), to.data(), to.size());
      if (n < 0) return failure(kCheck, next);
      to.resize(static_cast<std::size_t>(n));
      pushNames(names, to);
      if (!to.empty() && to[0] == '/') {
        dir.reset(openJudged(-1, "", st));
        at = "/";
        if (dir.get() < 0) return failure(kCheck, at);
      }
      continue;
    }
    if (std::string why = unsafeBecause(st); !why.empty()) return failure(kCheck, next, EPERM, why);
    dir.reset(opened.release());
    at = next;
  }
  return Status::done();
}

}  // namespace tolvane
