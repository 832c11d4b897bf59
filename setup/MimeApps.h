#pragma once
// The user's list of default applications (mimeapps.list) with Tolvane's
// lines put in or taken out. Every other line stays as it was.
#include <string>
#include <vector>

namespace tolvane {

inline const std::string kDefaultApplications = "[Default Applications]";

// The list with desktopId as the default application of each type: a line
// that named another default for one of them is replaced; the group is
// added where the list has none.
std::string withDefaults(const std::string& list, const std::vector<std::string>& types,
                         const std::string& desktopId);

// The list without desktopId among the default applications: it is taken
// out of each line of that group that names it, and a line that names
// nothing else goes.
std::string withoutDefaults(const std::string& list, const std::string& desktopId);

}  // namespace tolvane
