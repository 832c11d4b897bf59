#pragma once
// The home of every end-to-end test: a temporary folder with a user's home,
// a private runtime folder and a temp folder, and the environment that the
// built programs run in there. That environment starts empty: every
// variable the programs read is listed in programEnvironment, set on purpose
// or left out on purpose, and nothing of the developer's own environment
// (their cache, their registry store, their cupsd) reaches a program.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "PrinterFixture.h"
#include "ProgramRunner.h"
#include "TempDir.h"

namespace tolvane::test {

// Where a user's programs keep things: the home (its XDG folders below it),
// the runtime folder, and the temp folder (empty: the system's).
struct HomeFolders {
  std::string home, runtime, temp;
};

// Every variable the programs read, with its value for these folders; an
// empty value means "not set", on purpose.
std::map<std::string, std::string> programEnvironment(const HomeFolders& folders);
// The trace file that programEnvironment gives the programs (TOLVANE_TRACE):
// none in the tests; the benchmarks' testbed passes its own on.
extern std::string programTraceFile;

// The folders of a test home under root: home/ with its Desktop, run/
// (private, as a runtime folder must be) and tmp/.
HomeFolders makeTestHome(const std::string& root);

class TestHome {
 public:
  TestHome();
  ~TestHome();  // stops an assistant that still runs
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  std::string home(const std::string& name = "") const { return dir / ("home/" + name); }
  std::string desktop(const std::string& name = "") const { return home("Desktop/" + name); }
  // The installation folder, where the spool file and the stop sentinel lie.
  std::string install(const std::string& name = "") const {
    return home(".local/share/tolvane/programs/Tolvane/" + name);
  }
  std::string store() const { return home(".local/share/tolvane/registry.reg"); }

  // The environment of every program this home starts, with this test's
  // changes (vars) and a call's own on top; an empty value leaves one out.
  std::map<std::string, std::string> env(const std::map<std::string, std::string>& changes = {}) const;
  ProgramResult run(const std::vector<std::string>& argv, int timeoutSeconds = 120,
                    const std::map<std::string, std::string>& changes = {}) const;

  // The built converter where the assistant starts it, and the printer
  // "Tolvane" on the installation folder's spool file.
  void installForAssistant();
  ::testing::AssertionResult addPrinter(const std::string& port, const std::string& printerName = "Tolvane") const;

  // The built assistant; its output goes to assistant.out and assistant.err
  // in the folder, each start's after the last's.
  void startAssistant(const std::map<std::string, std::string>& changes = {});
  std::string assistantErr() const { return dir.read("assistant.err"); }
  // How many times the assistant has said that on standard error.
  int timesSaid(const std::string& part) const;
  // Whether the started assistant has ended within the time given.
  bool assistantEnds(int seconds);
  void stopAssistant();  // SIGTERM, and waits for its end
  // tolvane-print on a file, bounded by its --timeout of 60 s.
  ProgramResult print(const std::string& file) const;
  // Whether the registry store holds the desktop folder, which the
  // assistant writes there when it starts.
  bool storeHoldsDesktop() const;
  // Waits until the named PDFs lie on the desktop and no converter is busy
  // with them (their PostScript files are gone).
  bool pdfsAppear(const std::vector<std::string>& stems, int seconds) const;

  TempDir dir;
  std::map<std::string, std::string> vars;

 private:
  HomeFolders folders_;
  pid_t assistant_ = -1;
};

// A home with the built converter installed and the printer "Tolvane" on
// its spool file, for an assistant to start in.
struct AssistantHome : TestHome {
  AssistantHome() { installForAssistant(); }
};

}  // namespace tolvane::test
