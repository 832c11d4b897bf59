#pragma once
// The print-job assistant: start-up, the tray icon's animation and menu, the
// polls of the spool folder and multi-document mode. It works on the tray's
// state (AssistantModel) and on the platform services it is given, so that
// tests run it without Qt and without real time.
//
// Where the members live:
//   AssistantStartup.cpp  startUp, the single-instance and own-folder checks,
//                         stop requests older than this start, poll, timer1Tick,
//                         pollNow, jobWaiting, doEvents, end
//   SpoolPoll.cpp         ProcessJob and its steps: nextSpoolJob, prepareStep1,
//                         readTitle, handleTitle, takeUpJob, setAside,
//                         moveUnderFreeName, keepUnreadableJob, converterFree,
//                         startConverter, startConverterWith
//   MultiDocMode.cpp      CollectJob, clickMultiDocMode, controlRequest,
//                         finishCollection, writeCollection, convertCollection,
//                         rescue, rescueLeftovers
//   StallNotice.cpp       noticeStall, stallReason
//   TrayMenu.cpp          trayActionFor, trayEvent, the menu's clicks, homePage,
//                         handbook
//   TrayAnimation.cpp     TrayIconAnimate (Timer2), TrayIconBlink (Timer3), show
//   CollectedJobs.h, CollectionFile.h, SpoolCheck.h, ControlRequest.h, common/JobTitle.h
//                         the pure parts they use
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AssistantModel.h"
#include "base/Result.h"
#include "common/FlowServices.h"
#include "common/Layout.h"
#include "common/TitleRule.h"
#include "platform/InstanceLock.h"
#include "platform/UserFolders.h"

namespace tolvane {

struct AssistantServices : FlowServices {
  // The lock that one assistant per user holds while it runs: taken at
  // start-up, where another holder or no safe folder for it ends this one.
  InstanceLock& instanceLock;
  // The hooks below are the tray's and the event loop's, filled by the
  // program with its Qt objects.
  std::function<void(const AssistantModel&)> render = [](const AssistantModel&) {};
  std::function<void()> bringToForeground = [] {};
  std::function<void()> openMenu = [] {};
  // A notification at the tray icon (title, text); false where there is no
  // tray to show it, and a message box stands in.
  std::function<bool(const std::string&, const std::string&)> notify = [](const std::string&, const std::string&) {
    return false;
  };
  // Ends the program at once. Each program and each test says how: there is
  // no default that could end a test binary.
  std::function<void(int)> end = nullptr;
  // Runs an action once the current event is handled (Qt's event loop in the
  // program); at once where nothing else waits, as in tests.
  std::function<void(std::function<void()>)> later = [](std::function<void()> action) { action(); };
  // How many converters of jobs may run at once; 0 sets no bound. Further
  // jobs wait in the spool folder, in the order in which they were printed.
  int maxConverters = 0;
  // Asks for one more poll after ms, sooner when one is due anyway (a timer
  // in the program). Tests poll by hand and see what was asked.
  std::function<void(int)> pollAgainIn = [](int) {};
  std::string siteDir = "";  // the folder with the home page and the handbook
  // When this assistant started, in ns since the epoch as files are stamped:
  // a stop request written before it was meant for another.
  std::int64_t startedAtNs = 0;
  UserFolders folders = {};  // the desktop among them
};

// What a tray event does.
enum class TrayAction { None, Foreground, Menu };

// The tray callback's table: the event code (WM_...) times the screen's
// units per pixel, in upper-case hexadecimal, decides.
TrayAction trayActionFor(int eventCode, int unitsPerPixel);

class Assistant {
 public:
  explicit Assistant(AssistantServices services);

  void startUp();

  // Timers: Timer1's tick is the heartbeat poll, which also tells a
  // lasting stall.
  void timer1Tick();
  // A poll out of turn: the spool folder changed, or a poll asked for
  // another (pollAgainIn).
  void pollNow();
  void TrayIconAnimate();
  void TrayIconBlink();

  // Tray and menu.
  void trayEvent(int eventCode, int unitsPerPixel = 15);
  void clickMultiDocMode();
  void clickHandbook();
  void clickHomePage();
  void clickSettings();
  void clickEnd();
  std::string homePage() const;

  // A request from the control channel ("multidoc on", "multidoc off"); the
  // reply is "ok" when it was taken. Switching off, which waits for the
  // converter, runs after the reply.
  std::string controlRequest(const std::string& request);
  std::string handbook() const;

  const AssistantModel& model() const { return model_; }
  bool multiDocOn() const { return MultiDocOn; }
  int jobCount() const { return JobCount; }
  int animStep() const { return AnimStep; }
  const std::string& workingDir() const { return WorkingDir; }
  const std::string& converterPath() const { return ConverterPath; }

 private:
  // Polls.
  enum class PollOutcome { Idle, TookJob, NoConverterFree };
  void poll(bool heartbeat);
  PollOutcome ProcessJob();
  PollOutcome CollectJob();
  bool jobWaiting() const;
  std::optional<std::string> nextSpoolJob() const;
  bool converterFree();
  bool prepareStep1();
  struct TitleRead {
    bool found = false;
    bool pdf = false;  // named from the document's title, never the stop sentinel
    std::string jobName;
  };
  TitleRead readTitle(CutOrder order);
  bool handleTitle(const TitleRead& title);
  void keepUnreadableJob();
  std::optional<std::string> moveUnderFreeName(const std::string& from, const std::string& folder,
                                               const std::function<std::string(int)>& nameFor);
  void discardStaleStopRequests();
  bool writtenBeforeStart(const std::string& path) const;
  void discardStopRequest(const std::string& path);
  struct TakenJob {
    std::string step1;  // "Step1.ps" as the folder spells it
    std::string jobName;
  };
  std::optional<TakenJob> takeUpJob(CutOrder order);
  bool setAside(const TakenJob& job, const std::string& jobName, const std::string& outputDir, const Failure& why);
  void startConverter(const std::string& file);
  // Starts the converter with these arguments, each handed over as it is;
  // when it can't start, standard error says why.
  Result<TaskId> startConverterWith(const std::vector<std::string>& arguments);
  void finishCollection();
  struct CollectionRun {
    std::string file, pdf;             // the collection file and the PDF it should give
    std::optional<FileStamp> written;  // the collection file as this run wrote it
  };
  Result<CollectionRun> writeCollection(const std::string& outputDir, const std::vector<int>& numbers);
  bool convertCollection(const CollectionRun& run);
  void rescue(const std::vector<int>& numbers, const std::string& why);
  void rescueLeftovers();
  std::string spoolPath(const std::string& name) const { return joinPath(WorkingDir, name); }
  bool aloneOrEnded();
  bool ownFoldersOrEnded(const Layout& layout);
  // A job that stays where it is, poll after poll, is told once (StallNotice.cpp).
  void noticeStall();
  struct StallReason {
    std::string shown, said;  // for the user, and for standard error
  };
  StallReason stallReason();
  struct Stall {
    std::optional<FileStamp> waiting;  // the job that waited after the last poll
    int polls = 0;                     // the polls after which it still waited
    bool told = false;
  } stall_;

  void show(TrayImage image);
  void doEvents();
  void end(int code);

  AssistantServices s_;
  AssistantModel model_;
  std::string ConverterPath, WorkingDir;
  bool MultiDocOn = false;
  int JobCount = 0, AnimStep = 0, AnimFrame = 0, BlinkFrame = 0;
  std::vector<int> collected_;  // the numbers of the jobs this collection holds
  bool polling_ = false;
  bool setAsideTold_ = false;  // the user knows that jobs are set aside
  std::vector<TaskId> converters_;  // the converters of jobs, counted against maxConverters
  std::vector<TaskId> helpers_;     // the settings windows, only looked after
};

// Between two looks whether a converter has ended, while jobs wait for one.
// The program polls the moment one of its converters ends (the process
// service's notice); this look is only the fallback should a notice be lost.
inline constexpr int kConverterCheckMs = 1000;
// The bound on converters that a setting may give.
inline constexpr long kMostConverters = 64;
inline constexpr const char* kConvertersVariable = "TOLVANE_CONVERTERS";

// How many converters may run at once: the number that text (the value of
// TOLVANE_CONVERTERS) gives, else one for each of the cores. A text that is
// no such number is said on the diagnostics.
int converterBound(const std::string& text, int cores, Diagnostics& diagnostics);

}  // namespace tolvane
