// tolvane-testbed: what the end-to-end tests set up, for the benchmarks in
// bench/, so that they measure what the tests check: the test home and its
// environment, the printer, the documents, the private cupsd with its queue,
// and the throw-away user.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cups/PrivateCups.h"
#include "cups/ThrowAwayUser.h"
#include "e2e/PostScript.h"
#include "e2e/TestHome.h"

using namespace tolvane::test;

namespace {

const char* const kUsage =
    "usage: tolvane-testbed postscript TITLE PAGES LINES [TEXT]   a document of full pages of text\n"
    "       tolvane-testbed home-command ROOT   the test home under ROOT (made when missing): the words,\n"
    "                               one a line, that run a program there in its environment alone\n"
    "       tolvane-testbed add-printer ROOT PORT [NAME]   the printer (\"Tolvane\") in that home's store\n"
    "       tolvane-testbed cupsd-files ROOT               the private cupsd's folders and configuration\n"
    "       tolvane-testbed cups-queue ROOT                the queue \"Tolvane\" in the running cupsd\n"
    "       tolvane-testbed user-add PREFIX                a throw-away user; prints the name\n"
    "       tolvane-testbed user-setup NAME DIST           Setup for the user, until their assistant runs\n"
    "       tolvane-testbed user-command NAME   the words that run a program as the user, in their\n"
    "                               environment alone\n"
    "       tolvane-testbed user-remove NAME [DIST]        stops what the user runs, removes them\n"
    "       tolvane-testbed hold-line FOLDER   holds the first place in the spool folder's line of jobs\n"
    "                               (as a print command that never ends would), says \"held\", and\n"
    "                               keeps it until it is ended\n";

int usage() {
  std::cerr << kUsage;
  return 2;
}

// The words that start a program in exactly that environment: env -i, the
// variables, and the rest of prefix; a benchmark puts its program after
// them (env execs it, so its process id is the program's).
int printCommand(const std::map<std::string, std::string>& env, const std::vector<std::string>& prefix = {}) {
  std::cout << "/usr/bin/env\n-i\n";
  for (const auto& e : environmentEntries(env)) std::cout << e << "\n";
  for (const auto& word : prefix) std::cout << word << "\n";
  return 0;
}

// Holds the byte of the line's first place in FOLDER's queue file
// (LinuxSpoolFolder.h) until the process is ended.
int holdLine(const std::string& folder) {
  int fd = ::open((folder + "/.tolvane-queue").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  struct flock place {};
  place.l_type = F_WRLCK;
  place.l_whence = SEEK_SET;
  place.l_start = 1;
  place.l_len = 1;
  if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &place) != 0) {
    std::cerr << folder << ": the line can't be held\n";
    return 1;
  }
  std::cout << "held" << std::endl;
  for (;;) ::pause();
}

int said(const std::string& problem) {
  if (problem.empty()) return 0;
  std::cerr << problem << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  // A benchmark's trace reaches the programs it starts.
  if (const char* trace = std::getenv("TOLVANE_TRACE")) programTraceFile = trace;
  const std::string what = a.empty() ? "" : a[0];
  const std::vector<std::string> rest(a.begin() + (a.empty() ? 0 : 1), a.end());
  if (what == "postscript" && (rest.size() == 3 || rest.size() == 4)) {
    std::cout << textPages(std::stoi(rest[1]), std::stoi(rest[2]), rest[0], rest.size() == 4 ? rest[3] : "");
    return 0;
  }
  if (what == "home-command" && rest.size() == 1) return printCommand(programEnvironment(makeTestHome(rest[0])));
  if (what == "add-printer" && (rest.size() == 2 || rest.size() == 3)) {
    auto result = addPrinter(programEnvironment(makeTestHome(rest[0])), rest[1], rest.size() == 3 ? rest[2] : "Tolvane");
    return said(result ? "" : result.message());
  }
  if (what == "cupsd-files" && rest.size() == 1) return writePrivateCupsd(rest[0], true), 0;
  if (what == "cups-queue" && rest.size() == 1) return said(addTolvaneQueue(rest[0], true));
  if (what == "user-add" && rest.size() == 1) {
    ThrowAwayUser user(rest[0]);
    if (!user.made()) return said("useradd failed");
    user.keep();
    std::cout << user.name() << "\n";
    return 0;
  }
  if (what == "user-setup" && rest.size() == 2) {
    ThrowAwayUser user(ThrowAwayUser::Existing{rest[0], ""});
    user.keep();
    std::string problem;
    return user.setUpTolvane(rest[1], problem) ? 0 : said(problem);
  }
  if (what == "user-command" && rest.size() == 1) {
    ThrowAwayUser user(ThrowAwayUser::Existing{rest[0], ""});
    user.keep();
    return user.made() ? printCommand(user.environment(), user.asUser({})) : said("no user " + rest[0]);
  }
  if (what == "hold-line" && rest.size() == 1) return holdLine(rest[0]);
  if (what == "user-remove" && (rest.size() == 1 || rest.size() == 2)) {
    ThrowAwayUser user(ThrowAwayUser::Existing{rest[0], rest.size() == 2 ? rest[1] : ""});
    return 0;  // removed with the object
  }
  return usage();
}
