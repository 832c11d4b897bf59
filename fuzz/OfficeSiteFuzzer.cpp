// The office settings (/etc/tolvane/office.conf) as the backend reads them
// as root for every job. Whatever the file holds: the converter is never
// empty, no trusted submitter holds a blank, the output folder that a site
// names for a user is empty or an absolute path that never climbs ("..",
// "."), and a job's owner is the submitter unless the submitter is trusted.
// The file's first line is the account ("user home submitter owner").
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "Silent.h"
#include "cups/OfficeSite.h"

using namespace tolvane;
using namespace tolvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Silent log;
  const OfficeSite site = parseOfficeSite(text, log);
  require(!site.converter.empty(), "a converter is named", text);
  for (const std::string& s : site.trustedSubmitters)
    require(!s.empty() && s.find_first_of(" \t\r\n") == std::string::npos, "a submitter is one word", s);

  std::istringstream first(text.substr(0, text.find('\n')));
  std::string user = "anna", home = "/home/anna", submitter = "lp", owner = "root";
  first >> user >> home >> submitter >> owner;
  const std::string folder = siteOutputFolder(site, user, home);
  if (!folder.empty()) {
    require(folder.front() == '/', "the output folder is an absolute path", folder);
    std::istringstream parts(folder);
    for (std::string part; std::getline(parts, part, '/');)
      require(part != ".." && part != ".", "the output folder never climbs", folder);
    if (site.outputFolder.rfind("~/", 0) == 0) require(folder.rfind(home + "/", 0) == 0, "~ is the home", folder);
  }
  const std::string whose = jobOwner(submitter, {{kOwnerOption, owner}}, site, log);
  bool trusted = submitter == "root";
  for (const std::string& s : site.trustedSubmitters) trusted = trusted || s == submitter;
  require(whose == submitter || (trusted && whose == owner), "only a trusted submitter names another owner",
          submitter + " " + owner);
  return 0;
}
