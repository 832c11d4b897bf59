#pragma once
// Setup: installs Tolvane for the user who runs it ("setup" on the command
// line) and removes it again (any other command line, as the installed copy
// "uninstall" is started). The flows work on the services they are given, so
// that tests run them on fakes and the virtual clock; windows are shown
// through the functions below, which the program fills with its Qt windows.
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MakePortOutcome.h"
#include "base/Result.h"
#include "common/FlowServices.h"
#include "common/Layout.h"
#include "common/SpoolProtocol.h"
#include "platform/InstanceLock.h"
#include "platform/SpoolFolder.h"
#include "platform/Spooler.h"
#include "platform/UserFolders.h"

namespace tolvane {

// How Setup ends: 0 when its flow ran to its end and everything it set out
// to set up is there; 1 when a part is missing (the final message says which
// and what to do) or the folders are not the user's own.
enum SetupExit { kSetupOk = 0, kSetupFailed = 1, kSetupNoGhostscript = 2, kSetupCancelled = 3 };

// The caption of Setup's main window, which the message of a missing
// assistant carries.
inline const std::string kSetupCaption = "Tolvane Setup";

// Where an earlier assistant's file waits while the new one is copied.
inline const std::string kOldAssistantName = ".TolvaneA.alt";

// The waits of the flows, in milliseconds.
inline constexpr int kStopWaitMs = 3000;         // after the stop request, as the assistant may sit in its poll
inline constexpr int kAfterDeleteWaitMs = 300;   // after the old assistant's file is deleted
inline constexpr int kHandOverBoundMs = 10000;   // for the spool file to be free for the stop request
inline constexpr int kAssistantEndBoundMs = 10000;  // for the old assistant to end after the stop wait
inline constexpr int kAssistantPollMs = 250;

struct SetupServices : FlowServices {
  Spooler& spooler;
  SpoolFolders& spoolFolders;  // the spool folder, as a printer port writes to it
  UserFolders folders;
  std::string currentDir;  // where Setup started: the programs to install, and Drucker.txt
  // The assistant's single-instance lock: held while an assistant of this
  // user runs; a failure when that can't be told.
  InstanceLock& assistantLock;
  // Setup's windows, which the program fills with its Qt dialogs (each shown
  // modally, or, unattended, only named on the diagnostics: setup/gui).
  std::function<void()> beep = [] {};
  std::function<void()> showDownloadWindow = [] {};  // modal
  std::function<MakePortOutcome()> showMakePort1 = [] { return MakePortOutcome::Unanswered; };  // modal
  std::function<void()> showForm2 = [] {};                                                      // modal
  // Where the desktop looks for autostart entries of all users.
  std::string systemAutostartDir = "/etc/xdg/autostart";
  // The registry store's file, whose folder must be the user's own too.
  std::string registryStore = "";
  // Whether Setup runs as root. Root installs nothing into a home that is
  // not its own: it makes only what is the machine's (addSystemQueue).
  bool asRoot = false;
  // The machine's print queue "Tolvane" where the spooler has one (CUPS),
  // made or found there; nullptr for the embedded spooler.
  std::function<Status()> addSystemQueue = nullptr;
  // Whether every application prints through this spooler (the machine's,
  // CUPS). False for the embedded one, which only tolvane-print reaches:
  // the final message then says how to print and what the administrator
  // would install.
  bool printerForApplications = true;
  // Records the printer in the user's store where the spooler's printer was
  // there already (the machine's queue), so that the print command and the
  // backend find it with its port; nullptr where the spooler is the store.
  std::function<Status(const NewPrinter&)> recordPrinter = nullptr;
  // Ends the program at once. Each program and each test says how: there is
  // no default that could end a test binary.
  std::function<void(int)> end = nullptr;
};

// The start-up rule: exactly "setup" installs; anything else removes.
bool isInstallCommand(const std::string& commandLine);

class Setup {
 public:
  explicit Setup(SetupServices services);

  // Loads the texts and runs Install or Remove; both end the program.
  void startUp(const std::string& commandLine);
  void Install();
  void Remove();

 private:
  // Install's parts (Install.cpp, InstallFiles.cpp).
  void finish();
  std::string doneText() const;
  // A part that is missing, in words for the final message: what and what to do.
  void missing(const std::string& what);
  void missingPort();
  void checkPrinterThere();

  // The folders written into (OwnFolders.cpp).
  std::vector<std::string> foldersWrittenInto() const;
  bool ownFoldersOrEnded(bool installing);
  void installAsRoot(const Failure& refused);
  std::string setupCommand() const;

  void copyPrograms();
  void setOldAssistantAside();
  void dropOrRestoreOldAssistant();
  void copyFolder(const std::string& from, const std::string& to, int depth);
  void writeRegistryEntries();
  bool ghostscriptFound();
  void startAssistant();
  bool makePort(bool& automaticPrinter);  // false when the program ended
  bool addPrinter(bool& automaticPrinter);
  void recordPrinter();
  std::string portName() const;

  // Removal's parts (Remove.cpp).
  bool removalStep(const Status& status, const std::string& what);
  void removeRegistration();
  std::vector<std::string> spoolFilesNow() const;
  Status clearSpoolFile(const std::string& name);
  Status rescueJob(const std::string& path);

  // Stopping the assistant (StopAssistant.cpp).
  Status handOverStopSentinel();
  void waitForAssistantToEnd();

  // The desktop's side (SetupDesktop.cpp).
  void writeDesktopFiles();
  void writeFile(const std::string& path, const std::string& bytes, bool ownFile = true);
  void removeAssociationFiles();
  void removeAutostartEntries();
  void updateMimeDatabase();

  std::string inInstallDir(const std::string& name) const { return joinPath(installDir_, name); }
  std::string assistantPath() const;
  void message(const std::string& text, const std::string& title, Icon icon);
  void end(int code);

  SetupServices s_;
  std::string programFiles_, installDir_;
  std::vector<std::string> missing_;
  bool ignoreFailures_ = true;
};

}  // namespace tolvane
