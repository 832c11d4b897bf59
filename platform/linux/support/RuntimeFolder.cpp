#include "platform/linux/support/RuntimeFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/Paths.h"

namespace tolvane {

namespace {

const std::string kOperation = "find runtime folder";

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  std::string host(name);
  for (char& c : host)
    if (c == '/') c = '_';
  return host == "." || host == ".." ? "localhost" : host;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  struct passwd* pw = ::getpwuid(::geteuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

std::string octal(unsigned mode) {
  std::string text;
  for (int shift = 9; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((mode >> shift) & 7));
  return text;
}

// The folder, made 0700 where it is missing (its parent must be there), as
// ssh and systemd check theirs: a directory, not a link, of this user with
// mode 0700 exactly. A wrong mode is not repaired: someone else may have
// made it so.
Status privateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return failure(kOperation, path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return failure(kOperation, path);
  if (!S_ISDIR(st.st_mode)) return failure(kOperation, path, 0, "not a directory");
  if (st.st_uid != ::geteuid()) return failure(kOperation, path, 0, "not owned by this user");
  if ((st.st_mode & 07777) != 0700)
    return failure(kOperation, path, 0, "wrong permissions " + octal(st.st_mode & 07777) + ", not 0700");
  return Status::done();
}

// The folders between the home and its runtime folder, made 0700 where
// missing; those that are there are the user's own business.
const char* const kRuntimeParents[] = {".local", ".local/state", ".local/state/tolvane"};

Status makeParents(const std::string& home) {
  for (const char* parent : kRuntimeParents) {
    std::string path = joinPath(home, parent);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return failure("create folder", path);
  }
  return Status::done();
}

}  // namespace

std::string homeRuntimeFolder(const std::string& home) {
  return joinPath(home, ".local/state/tolvane/runtime-" + hostName());
}

Result<std::string> privateRuntimeFolder() {
  std::string refused;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
    if (*xdg != '/') return failure(kOperation, xdg, 0, "not an absolute path");
    Status own = privateFolder(xdg);
    if (own) return std::string(xdg);
    refused = own.failure().text() + "; ";
  }
  const std::string home = homeFolder();
  if (home.empty()) return failure(kOperation, "", 0, refused + "no home folder");
  const std::string folder = homeRuntimeFolder(home);
  Status parents = makeParents(home);
  Status own = parents ? privateFolder(folder) : parents;
  if (!own) return failure(kOperation, folder, 0, refused + own.failure().text());
  return folder;
}

}  // namespace tolvane
