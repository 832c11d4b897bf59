/*
 * Reads the office settings file and applies them. parseOfficeSite turns "key = value" lines into
 * an OfficeSite, and readOfficeSite reads the file through readRootsFile with a size bound.
 * jobOwner decides whose job it is from the submitter and kOwnerOption. siteOutputFolder expands
 * "~" and "%u" and refuses relative or climbing paths.
 */
#include "OfficeSite.h"

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "base/Utf8.h"
#include "platform/linux/support/BoundedRead.h"

namespace tolvane {

namespace {

constexpr std::size_t kMostSiteBytes = 64 * 1024;

// Trimming CR lets files with CRLF line ends parse.
std::string trim(const std::string& s) { return trimmed(s, " \t\r"); }

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

OfficeSite parseOfficeSite(const std::string& text, Diagnostics& log) {
  OfficeSite site;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // A "#" anywhere starts a comment, so no value can hold one.
    std::string content = trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    std::size_t eq = content.find('=');
    const std::string where = "office settings, line " + std::to_string(number);
    if (eq == std::string::npos) {
      log.say(where + ": no \"key = value\"; passed over");
      continue;
    }
    std::string key = trim(content.substr(0, eq)), value = trim(content.substr(eq + 1));
    // Any value other than "on", "yes" or "true" turns office mode off; a repeated key takes its
    // last line.
    if (key == "office") site.on = value == "on" || value == "yes" || value == "true";
    else if (key == "output-folder") site.outputFolder = value;
    else if (key == "converter") site.converter = value.empty() ? kDefaultConverter : value;
    else if (key == "trusted-submitters") site.trustedSubmitters = words(value);
    else log.say(where + ": unknown key \"" + key + "\"; passed over");
  }
  return site;
}

OfficeSite readOfficeSite(const std::string& path, Diagnostics& log) {
  auto text = readRootsFile(path, kMostSiteBytes);
  // A missing file gives the defaults silently; any other failure is logged.
  if (!text && text.failure().errorNumber == ENOENT) return {};
  if (!text) {
    log.say(path + " can't be taken (" + text.failure().text() + "); office mode stays off");
    return {};
  }
  return parseOfficeSite(*text, log);
}

std::string jobOwner(const std::string& cupsUser, const std::map<std::string, std::string>& options,
                     const OfficeSite& site, Diagnostics& log) {
  auto named = options.find(kOwnerOption);
  // No claim, an empty one or the submitter's own name keeps the job without a log line.
  if (named == options.end() || named->second.empty() || named->second == cupsUser) return cupsUser;
  const auto& trusted = site.trustedSubmitters;
  // root is trusted whether or not it is listed.
  if (cupsUser == "root" || std::find(trusted.begin(), trusted.end(), cupsUser) != trusted.end()) return named->second;
  log.say("the job names another owner (" + kOwnerOption + "), but " + cupsUser +
          " is no trusted submitter: the job stays " + cupsUser + "'s");
  return cupsUser;
}

std::string siteOutputFolder(const OfficeSite& site, const std::string& user, const std::string& home) {
  if (site.outputFolder.empty()) return {};
  // "%u" in the site's text alone, in one pass: a name or a home that holds
  // "%u" is taken as it is.
  std::string folder;
  for (std::size_t at = 0; at < site.outputFolder.size();) {
    // E.g. "/srv/scans/%u" for user "anna" gives "/srv/scans/anna".
    if (site.outputFolder.compare(at, 2, "%u") == 0) {
      folder += user;
      at += 2;
    } else {
      folder += site.outputFolder[at++];
    }
  }
  // Only "~" or "~/" at the start is the home: "~/PDF" gives the home followed by "/PDF"; "~anna"
  // is not expanded and fails below.
  if (site.outputFolder == "~" || site.outputFolder.rfind("~/", 0) == 0) folder = home + folder.substr(1);
  if (folder.empty() || folder.front() != '/') return {};
  std::string padded = "/" + folder + "/";
  // The padding catches components at either end, e.g. "/a/.." becomes "//a/../".
  if (padded.find("/../") != std::string::npos || padded.find("/./") != std::string::npos) return {};
  return folder;
}

}  // namespace tolvane
