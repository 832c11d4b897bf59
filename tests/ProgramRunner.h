#pragma once
// Runs a built program as its own process in a prepared environment, for
// end-to-end tests.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {

struct ProgramResult {
  int exitStatus = -1;
  std::string out, err;
};

// Runs argv[0] (a path) with the test's environment plus overrides (an empty
// value removes a variable), bounded by timeoutSeconds.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int timeoutSeconds = 120);

// Runs argv[0] (a path) with exactly this environment and nothing of the
// test's own (an empty value leaves a variable out), bounded by timeoutSeconds.
ProgramResult runInEnvironment(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                               int timeoutSeconds = 120);

// The environment as spawnProcess takes it: "NAME=value", empty values left out.
std::vector<std::string> environmentEntries(const std::map<std::string, std::string>& env);

// The overrides as spawnProcess takes them: an empty value removes a variable.
std::map<std::string, std::optional<std::string>> overridesFrom(const std::map<std::string, std::string>& env);

// argv run so that no file it writes grows past bytes, and writes past that
// fail with EFBIG (SIGXFSZ ignored), as they would on a full disk.
std::vector<std::string> withFileSizeLimit(long bytes, const std::vector<std::string>& argv);

std::string builtProgram(const std::string& relative);  // a path under the build folder

// A file's bytes; empty when it can't be read.
std::string fileText(const std::string& path);

// Runs a command line tool (pdfinfo, pdftotext) and returns its output.
std::string toolOutput(const std::vector<std::string>& argv);

// The number of pages pdfinfo finds in a PDF; -1 when it finds none.
int pdfPages(const std::string& pdf);

// Whether the condition holds within the time given, asked every 50 ms: the
// one wait of the end-to-end tests on things that happen outside the test.
bool eventually(const std::function<bool()>& holds, int seconds);

}  // namespace tolvane::test
