#pragma once
// Which accounts are people. Root and the system's accounts (below 1000 on
// Debian, as adduser and useradd hand them out) own no session that prints,
// and neither does the overflow account "nobody" (65534), which NFS and user
// namespaces map strangers to, nor the ids that stand for "no id" ((uid_t)-1
// and -2). Every account above those, including the large ids of a
// directory service (sssd, winbind), may be a person.
namespace tolvane {

inline constexpr unsigned kFirstPersonUserId = 1000;
inline constexpr unsigned kOverflowUserId = 65534;

constexpr bool isPersonAccount(unsigned uid) {
  return uid >= kFirstPersonUserId && uid != kOverflowUserId && uid < 0xFFFFFFFEu;
}

}  // namespace tolvane
