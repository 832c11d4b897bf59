#pragma once
// The server's office settings (/etc/tolvane/office.conf, written by
// tolvane-office): whether a job of a user who has no assistant running is
// converted at once, as that user, into their output folder; which folder
// that is; which converter runs; and which local submitters may name a
// job's real owner (Samba, which hands CUPS the jobs of its SMB users).
//
// The file is root's: one that another user could write (or a link, or no
// plain file) is ignored, and the backend serves as it does without it.
#include <map>
#include <string>
#include <vector>

#include "platform/Diagnostics.h"

namespace tolvane {

inline const std::string kOfficeSiteFile = "/etc/tolvane/office.conf";
// The environment variable that names another file: only cupsd, which
// starts the backend, sets it (SetEnv in cups-files.conf).
inline const std::string kOfficeSiteVariable = "TOLVANE_OFFICE_CONF";
inline const std::string kDefaultConverter = "/usr/lib/tolvane/Tolvane";
// The job option in which a trusted submitter names the job's owner.
inline const std::string kOwnerOption = "tolvane-owner";

struct OfficeSite {
  bool on = false;                      // "office = on"
  std::string outputFolder;             // "output-folder": "~" the home, "%u" the user's name; empty: the desktop
  std::string converter = kDefaultConverter;  // "converter"
  std::vector<std::string> trustedSubmitters;  // "trusted-submitters", blank-separated; root counts always
};

// The settings of the file's text: `key = value` lines, "#" comments; an
// unknown key or a line without "=" is said and passed over.
OfficeSite parseOfficeSite(const std::string& text, Diagnostics& log);

// The settings in the file at path; the defaults (office mode off) where it
// is missing or not root's alone.
OfficeSite readOfficeSite(const std::string& path, Diagnostics& log);

// Whose job it is: the owner CUPS authenticated (the backend's user
// argument), unless that is a trusted submitter (root, or one the site
// names) whose job names another owner in kOwnerOption. Anyone else's claim
// is said in the log and passed over: the job stays the submitter's.
std::string jobOwner(const std::string& cupsUser, const std::map<std::string, std::string>& options,
                     const OfficeSite& site, Diagnostics& log);

// The output folder the site names, for this account: "~" at its start is
// the home, "%u" anywhere the account's name. Empty where the site names
// none, or the result is no absolute path or climbs with "..".
std::string siteOutputFolder(const OfficeSite& site, const std::string& user, const std::string& home);

}  // namespace tolvane
