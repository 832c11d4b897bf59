#include "platform/linux/support/UserAccount.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

namespace tolvane {

std::optional<UserAccount> lookupAccount(const std::string& name) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1 << 20)
    buffer.resize(buffer.size() * 2);
  if (!found) return std::nullopt;
  return UserAccount{found->pw_name, found->pw_uid, found->pw_gid, found->pw_dir ? found->pw_dir : ""};
}

bool runsAsRoot() { return ::geteuid() == 0; }

unsigned currentUserId() { return ::getuid(); }

Status becomeUser(const UserAccount& a) {
  const std::string who = "user " + a.name;
  const pid_t parent = ::getppid();
  if (::initgroups(a.name.c_str(), a.gid) != 0) return failure("initgroups", who);
  if (::setresgid(a.gid, a.gid, a.gid) != 0) return failure("setresgid", who);
  if (::setresuid(a.uid, a.uid, a.uid) != 0) return failure("setresuid", who);
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return failure("prctl NO_NEW_PRIVS", who);
  uid_t ru, eu, su;
  gid_t rg, eg, sg;
  if (::getresuid(&ru, &eu, &su) != 0 || ::getresgid(&rg, &eg, &sg) != 0) return failure("getresuid", who);
  if (ru != a.uid || eu != a.uid || su != a.uid || rg != a.gid || eg != a.gid || sg != a.gid)
    return failure("become", who, EPERM, "the ids did not change");
  // The kernel drops every capability when all user ids leave 0; proof is
  // that root can't be taken back.
  if (a.uid != 0 && (::setuid(0) == 0 || ::setgid(0) == 0)) return failure("become", who, EPERM, "root came back");
  // The change of user cleared the signal that ends this process with its
  // parent: it is set again, and a parent that ended in between (whose
  // signal came while none was set) ends this one too.
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0) != 0) return failure("prctl PDEATHSIG", who);
  if (::getppid() != parent) return failure("become", who, ESRCH, "the parent has ended");
  return {};
}

}  // namespace tolvane
