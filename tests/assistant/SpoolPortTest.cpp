#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "ActingClock.h"
#include "TempDir.h"
#include "common/SpoolPort.h"
#include "platform/fake/VirtualClock.h"
#include "platform/linux/LinuxSpoolFolder.h"

using namespace tolvane;
using tolvane::test::ActingClock;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<LinuxSpoolFolder> openFolder(const std::string& path, Clock& clock, bool unnamed = true) {
  auto folder = LinuxSpoolFolder::open(path, clock, unnamed);
  EXPECT_TRUE(folder) << folder.failure().text();
  return folder ? std::move(*folder) : nullptr;
}

// What the folder holds besides the queue file.
std::vector<std::string> jobFiles(const TempDir& t) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(t.path()))
    if (e.path().filename() != LinuxSpoolFolder::kQueueFileName) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Form {
  const char* name;
  bool unnamed;
};
const Form kForms[] = {{"unnamed file", true}, {"hidden name", false}};

}  // namespace

TEST(SpoolPort, AJobLandsWholeAsTheSpoolFileAndNothingElseStays) {
  for (const auto& form : kForms) {
    TempDir t;
    VirtualClock clock;
    auto folder = openFolder(t.path(), clock, form.unnamed);
    SpoolPort port(*folder, clock, "tolvane.ps");
    std::istringstream job("%!PS\r\n%%Title: Brief\r\n");
    EXPECT_EQ(port.deliver(job), Delivery::Delivered) << form.name << ": " << port.problem();
    EXPECT_EQ(t.read("tolvane.ps"), "%!PS\r\n%%Title: Brief\r\n") << form.name;
    EXPECT_EQ(jobFiles(t), std::vector<std::string>{"tolvane.ps"}) << form.name;
    EXPECT_EQ(port.problem(), "") << "it kept its place in line";
  }
}

// While the spool file is taken, a job waits behind it under the next
// number at once: the print command never waits for the assistant, and no
// job is written over another.
TEST(SpoolPort, WhileTheSpoolFileIsTakenJobsWaitBehindItInOrder) {
  for (const auto& form : kForms) {
    TempDir t;
    t.write("Tolvane.ps", "the job before");
    VirtualClock clock;
    auto folder = openFolder(t.path(), clock, form.unnamed);
    SpoolPort port(*folder, clock, "tolvane.ps");
    for (const char* job : {"second", "third"}) {
      std::istringstream in(job);
      EXPECT_EQ(port.deliver(in, 0), Delivery::Delivered) << form.name << ": " << port.problem();
    }
    EXPECT_EQ(port.placedAs(), "tolvane.ps.2");
    EXPECT_EQ(clock.totalSlept(), 0) << "nobody waited for the spool file";
    EXPECT_EQ(jobFiles(t), (std::vector<std::string>{"Tolvane.ps", "tolvane.ps.1", "tolvane.ps.2"})) << form.name;
    EXPECT_EQ(t.read("Tolvane.ps"), "the job before");
    EXPECT_EQ(t.read("tolvane.ps.1"), "second");
    EXPECT_EQ(t.read("tolvane.ps.2"), "third");
    // The assistant takes the spool file: a job printed now still goes
    // behind the ones that wait, not before them.
    fs::rename(t / "Tolvane.ps", t / "Step1.ps");
    std::istringstream fourth("fourth");
    EXPECT_EQ(port.deliver(fourth, 0), Delivery::Delivered);
    EXPECT_EQ(t.read("tolvane.ps.3"), "fourth") << form.name;
    EXPECT_FALSE(fs::exists(t / "tolvane.ps")) << form.name;
  }
}

// Once nothing waits, the next job is the spool file again; a name that
// stands in the line's way (in any case) is passed over, never replaced.
TEST(SpoolPort, TheLineStartsAgainWhenItIsEmptyAndPassesOverTakenNames) {
  TempDir t;
  VirtualClock clock;
  auto folder = openFolder(t.path(), clock);
  SpoolPort port(*folder, clock, "tolvane.ps");
  std::istringstream first("first");
  ASSERT_EQ(port.deliver(first), Delivery::Delivered);
  EXPECT_EQ(port.placedAs(), "tolvane.ps");
  fs::create_symlink(t / "elsewhere", t / "TOLVANE.PS.2");
  t.write("tolvane.ps.1", "a job that waits");
  std::istringstream second("second");
  ASSERT_EQ(port.deliver(second), Delivery::Delivered);
  EXPECT_EQ(port.placedAs(), "tolvane.ps.3");
  EXPECT_EQ(t.read("tolvane.ps.3"), "second");
  EXPECT_TRUE(fs::is_symlink(t / "TOLVANE.PS.2"));
  EXPECT_FALSE(fs::exists(t / "elsewhere")) << "nothing was written through the link";
  for (const char* name : {"tolvane.ps", "tolvane.ps.1", "TOLVANE.PS.2", "tolvane.ps.3"}) fs::remove(t / name);
  std::istringstream third("third");
  ASSERT_EQ(port.deliver(third), Delivery::Delivered);
  EXPECT_EQ(port.placedAs(), "tolvane.ps");
}

// A job printed before this one that is still being written holds it up;
// past the timeout it gives up and leaves nothing behind.
TEST(SpoolPort, ATimeoutLeavesNothingBehind) {
  for (const auto& form : kForms) {
    TempDir t;
    VirtualClock clock;
    auto folder = openFolder(t.path(), clock, form.unnamed);
    auto earlier = folder->takeTicket();
    ASSERT_TRUE(earlier);
    SpoolPort port(*folder, clock, "tolvane.ps");
    int notices = 0;
    std::istringstream job("never placed");
    EXPECT_EQ(port.deliver(job, 1000, [&] { ++notices; }, 200, 400), Delivery::TimedOut) << form.name;
    EXPECT_EQ(clock.nowMs(), 1000);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(jobFiles(t), std::vector<std::string>{}) << form.name;
  }
}

TEST(SpoolPort, NoLinkAtTheSpoolFileIsFollowedOrReplaced) {
  TempDir t;
  fs::create_symlink(t / "elsewhere.ps", t / "TOLVANE.PS");
  VirtualClock clock;
  auto folder = openFolder(t.path(), clock);
  SpoolPort port(*folder, clock, "tolvane.ps");
  std::istringstream job("job");
  EXPECT_EQ(port.deliver(job, 400), Delivery::Delivered);
  EXPECT_EQ(t.read("tolvane.ps.1"), "job") << "it waits behind what stands at the spool file";
  EXPECT_TRUE(fs::is_symlink(t / "TOLVANE.PS"));
  EXPECT_FALSE(fs::exists(t / "elsewhere.ps")) << "nothing was written through the link";
}

TEST(SpoolPort, TheSpoolFolderMustBeAFolderNotALink) {
  TempDir t;
  fs::create_directories(t / "real");
  fs::create_directory_symlink(t / "real", t / "link");
  VirtualClock clock;
  for (const char* bad : {"missing", "link", "link/", "link//"}) {
    auto folder = LinuxSpoolFolder::open(t / bad, clock);
    ASSERT_FALSE(folder) << bad;
    EXPECT_EQ(folder.failure().subject, t / bad);
  }
  EXPECT_TRUE(LinuxSpoolFolder::open(t / "real", clock));
}

// Jobs are handed over in the order they were printed: a waiting job goes
// only when every earlier one has been placed or has given up.
TEST(SpoolPort, AJobWaitsForTheJobsPrintedBeforeIt) {
  TempDir t;
  ActingClock clock;
  auto folder = openFolder(t.path(), clock);
  auto first = folder->takeTicket(), second = folder->takeTicket(), third = folder->takeTicket();
  ASSERT_TRUE(first && second && third);
  EXPECT_TRUE((*first)->isFirst());
  EXPECT_FALSE((*second)->isFirst());
  EXPECT_FALSE((*third)->isFirst());
  second->reset();  // the second gives up (its print command was ended)
  EXPECT_FALSE((*third)->isFirst()) << "the first still waits";
  // A job printed now waits behind the first and the third although the
  // spool file is free; it gets its name when they are gone.
  clock.act = [&](int, std::int64_t now) {
    if (now == 600) first->reset();
    if (now == 800) third->reset();
  };
  SpoolPort port(*folder, clock, "tolvane.ps");
  std::istringstream job("fourth");
  EXPECT_EQ(port.deliver(job, 5000), Delivery::Delivered);
  EXPECT_EQ(clock.nowMs(), 800);
  EXPECT_EQ(t.read("tolvane.ps"), "fourth");
}

TEST(SpoolPort, AWaiterKilledOnTheSpotGivesUpItsPlace) {
  TempDir t;
  VirtualClock clock;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto folder = LinuxSpoolFolder::open(t.path(), clock);
    auto ticket = folder ? (*folder)->takeTicket() : failure("open", t.path());
    char c = ticket ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  auto folder = openFolder(t.path(), clock);
  auto mine = folder->takeTicket();
  ASSERT_TRUE(mine);
  EXPECT_FALSE((*mine)->isFirst());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE((*mine)->isFirst());
  ::close(ready[0]);
  ::close(ready[1]);
}

// Where a job needs a hidden name, the name goes with its process however
// that ends, as far as the process can still run code.
TEST(SpoolPort, AHiddenJobFileGoesWithItsProcess) {
  for (int how : {SIGTERM, SIGINT, SIGHUP, 0}) {
    TempDir t;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      VirtualClock clock;
      auto folder = LinuxSpoolFolder::open(t.path(), clock, false);
      auto job = folder ? (*folder)->newJob() : failure("open", t.path());
      if (!job || !(*job)->write("half a job")) ::_exit(3);
      if (std::distance(fs::directory_iterator(t.path()), fs::directory_iterator()) != 1) ::_exit(4);
      if (how) ::raise(how);
      std::exit(0);  // no destructor runs
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (how) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == how) << how;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(t.entries(), 0) << "signal " << how;
  }
}

namespace {

// A lock on the bytes [start, start + length) of the folder's queue file
// (length 0: to its end and beyond), held as another process of the
// user's may hold it.
struct HeldQueueBytes {
  HeldQueueBytes(const TempDir& t, off_t start, off_t length) {
    fd = ::open((t / LinuxSpoolFolder::kQueueFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &l) == 0;
  }
  ~HeldQueueBytes() { ::close(fd); }
  int fd = -1;
  bool held = false;
};

}  // namespace

// A ticket taken without waiting: the counter held now, or every place
// past it, fails at once; with the bounded wait a held counter is waited for.
TEST(SpoolPort, ATicketThatMayNotWaitFailsAtOnce) {
  struct Case {
    const char* what;
    off_t start, length;
  } cases[] = {{"the counter", 0, 1}, {"every place past the counter", 1, 0}, {"the counter and every place", 0, 0}};
  for (const Case& c : cases) {
    TempDir t;
    VirtualClock clock;
    auto folder = openFolder(t.path(), clock);
    HeldQueueBytes held(t, c.start, c.length);
    ASSERT_TRUE(held.held) << c.what;
    auto ticket = folder->takeTicket(TicketWait::None);
    EXPECT_FALSE(ticket) << c.what;
    EXPECT_EQ(clock.totalSlept(), 0) << c.what;
    if (c.length == 1) {
      EXPECT_FALSE(folder->takeTicket(TicketWait::Bounded)) << c.what;
      EXPECT_GE(clock.totalSlept(), 2000) << c.what << ": the print command waits a while";
    }
  }
  TempDir t;
  VirtualClock clock;
  auto folder = openFolder(t.path(), clock);
  fs::create_directory(t / LinuxSpoolFolder::kQueueFileName);
  EXPECT_FALSE(folder->takeTicket(TicketWait::None)) << "a queue file that is a folder";
}

// A job that comes whole (from CUPS) waits for no job printed before it:
// with the line held it takes its place behind the last job named, at once.
// A print command after it waits for it, so that its order stays.
TEST(SpoolPort, AWholeJobWaitsForNobodyAndLaterJobsWaitForIt) {
  TempDir t;
  ActingClock clock;
  auto folder = openFolder(t.path(), clock);
  auto earlier = folder->takeTicket();
  ASSERT_TRUE(earlier);
  t.write("tolvane.ps", "named before");
  SpoolPort port(*folder, clock, "tolvane.ps");
  std::istringstream whole("from CUPS");
  EXPECT_EQ(port.deliverWhole(whole), Delivery::Delivered) << port.problem();
  EXPECT_EQ(clock.nowMs(), 0);
  EXPECT_EQ(port.placedAs(), "tolvane.ps.1");
  EXPECT_NE(port.problem().find("went ahead"), std::string::npos) << port.problem();
  earlier->reset();

  // The whole job's place in line holds a print command behind it until it is named.
  bool printCommandFirst = true;
  std::unique_ptr<QueueTicket> inLine;
  class Holding : public std::streambuf {
   public:
    explicit Holding(std::function<void()> onRead) : onRead_(std::move(onRead)) {}
    int_type underflow() override {
      if (done_) return traits_type::eof();
      done_ = true;
      onRead_();
      setg(byte_, byte_, byte_ + 1);
      return traits_type::to_int_type(byte_[0]);
    }

   private:
    std::function<void()> onRead_;
    bool done_ = false;
    char byte_[1] = {'x'};
  };
  Holding holding([&] {
    // While the whole job is read, a print command takes its place behind it.
    auto ticket = folder->takeTicket();
    ASSERT_TRUE(ticket);
    inLine = std::move(*ticket);
    printCommandFirst = inLine->isFirst();
  });
  std::istream slow(&holding);
  EXPECT_EQ(port.deliverWhole(slow), Delivery::Delivered);
  EXPECT_FALSE(printCommandFirst) << "the print command's job came after the whole one";
  EXPECT_EQ(port.placedAs(), "tolvane.ps.2");
  EXPECT_TRUE(inLine->isFirst()) << "once the whole job is named, the print command's turn has come";
}

// A whole job that its judge refuses gets no name and leaves nothing.
TEST(SpoolPort, AWholeJobThatIsRefusedLeavesNothing) {
  for (const auto& form : kForms) {
    TempDir t;
    VirtualClock clock;
    auto folder = openFolder(t.path(), clock, form.unnamed);
    SpoolPort port(*folder, clock, "tolvane.ps");
    std::istringstream job("%!PS-Adobe-3.0\n");
    EXPECT_EQ(port.deliverWhole(job, [] { return Status(failure("judge", "the job", 0, "cut short")); }),
              Delivery::WriteFailed)
        << form.name;
    EXPECT_EQ(port.problem(), "judge the job: cut short") << form.name;
    EXPECT_EQ(jobFiles(t), std::vector<std::string>{}) << form.name;
  }
}
