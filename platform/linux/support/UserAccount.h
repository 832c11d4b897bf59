#pragma once
// An account of the password database, and becoming it: a program that runs
// as root (a CUPS backend) drops to the user before it touches anything of
// theirs.
#include <optional>
#include <string>

#include "base/Result.h"

namespace tolvane {

struct UserAccount {
  std::string name;
  unsigned uid = 0, gid = 0;
  std::string home;  // the account's home folder, as the database has it
};

// The account of that name; nullopt when there is none.
std::optional<UserAccount> lookupAccount(const std::string& name);

// Whether this process runs as root.
bool runsAsRoot();

// The real user id of this process: whose session runs it.
unsigned currentUserId();

// Takes the account's groups, group and user id (real, effective and saved),
// forbids gaining privileges again (no set-user-id programs, no
// capabilities), and checks that root can't be had back; the process still
// ends with its parent (SIGTERM), which the change of user would clear. A
// failure leaves the process unfit to go on: the caller ends it.
Status becomeUser(const UserAccount& account);

}  // namespace tolvane
