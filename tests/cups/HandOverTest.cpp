// The hand-over as the job's user: the port found in the user's store, the
// job written into the spool folder with its title made readable (a PDF as
// it came) and its title as its note, and each outcome's status and line,
// on the virtual clock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "TempDir.h"
#include "common/RegistrySpooler.h"
#include "common/SpoolProtocol.h"
#include "cups/HandOver.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeSpoolFolders.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/fake/VirtualClock.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxSpoolFolder.h"

using namespace tolvane;
using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

// Runs what is due whenever the code under test waits.
class WaitingClock : public VirtualClock {
 public:
  void sleep(int ms) override {
    VirtualClock::sleep(ms);
    pumpEvents();
  }
};

// PostScript as pstops hands it over: its "%%EOF" line last.
const std::string kJob = "%!PS-Adobe-3.0\n%%Title: ((stdin))\n%%EndComments\nshowpage\n%%EOF\n";
// A PDF whose second line looks like a title line: the job keeps it.
const std::string kPdf = "%PDF-1.7\n%%Title: (not a header)\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<</Title (Bilanz)>>\nendobj\n"
                         "trailer\n<</Root 1 0 R>>\n%%EOF\n";

// The spool folders opened as the backend opens them, writing each job
// under a hidden name where unnamedFiles is false (as on a file system
// without O_TMPFILE), and, where notes is false, on a file system that
// keeps no notes.
class SpoolFoldersAs : public SpoolFolders {
 public:
  SpoolFoldersAs(Clock& clock, bool unnamedFiles, bool notes)
      : clock_(clock), unnamedFiles_(unnamedFiles), notes_(notes) {}
  Result<std::unique_ptr<SpoolFolder>> open(const std::string& path) override {
    auto folder = LinuxSpoolFolder::open(path, clock_, unnamedFiles_);
    if (!folder) return folder.failure();
    if (notes_) return std::unique_ptr<SpoolFolder>(std::move(*folder));
    return std::unique_ptr<SpoolFolder>(new NoNotes(std::move(*folder)));
  }

 private:
  class NoNotesJob : public PendingJob {
   public:
    explicit NoNotesJob(std::unique_ptr<PendingJob> job) : job_(std::move(job)) {}
    Status write(std::string_view bytes) override { return job_->write(bytes); }
    Status complete() override { return job_->complete(); }
    Status tag(const std::string&, const std::string&) override { return failure("tag", "the job", EOPNOTSUPP); }
    Status place(const std::string& name) override { return job_->place(name); }

   private:
    std::unique_ptr<PendingJob> job_;
  };
  class NoNotes : public SpoolFolder {
   public:
    explicit NoNotes(std::unique_ptr<SpoolFolder> folder) : folder_(std::move(folder)) {}
    const std::string& path() const override { return folder_->path(); }
    Result<std::unique_ptr<QueueTicket>> takeTicket(TicketWait wait) override { return folder_->takeTicket(wait); }
    Result<std::vector<std::string>> names() const override { return folder_->names(); }
    Result<std::unique_ptr<PendingJob>> newJob() override {
      auto job = folder_->newJob();
      if (!job) return job.failure();
      return std::unique_ptr<PendingJob>(new NoNotesJob(std::move(*job)));
    }

   private:
    std::unique_ptr<SpoolFolder> folder_;
  };
  Clock& clock_;
  bool unnamedFiles_, notes_;
};

// Whether the folder's file system keeps the notes of users (extended
// attributes in the "user." namespace).
bool keepsUserNotes(const TempDir& dir) {
  std::string probe = dir / "probe";
  dir.write("probe", "");
  bool kept = ::setxattr(probe.c_str(), "user.tolvane.probe", "1", 1, 0) == 0;
  fs::remove(probe);
  return kept;
}

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(spool()); }
  std::string spool() const { return dir / "programs/Tolvane"; }
  std::string port() const { return spool() + "/tolvane.ps"; }
  void addPort(const std::string& name) { ASSERT_TRUE(RegistrySpooler(store).addPort(name, "Local Port")); }
  void addPrinter(const std::string& name, const std::string& portName) {
    NewPrinter p;
    p.printerName = name;
    p.portName = portName;
    p.driverName = "Apple LaserWriter";
    ASSERT_TRUE(RegistrySpooler(store).addPrinter(p));
  }
  int run(const std::string& queue = "Tolvane", const std::string& job = kJob, const std::string& title = "(stdin)",
          SpoolFolders* through = nullptr) {
    std::istringstream data(job);
    return handOver(store, {queue, title, "document-name-supplied=notes.txt job-uuid=x", &data},
                    through ? *through : folders, clock, log);
  }
  // The lines every user of the queue sees.
  std::vector<std::string> shown() const {
    std::vector<std::string> lines;
    for (const auto& l : log.said())
      if (l.rfind("DEBUG: ", 0) != 0) lines.push_back(l);
    return lines;
  }
  void expectOneShownLine(const std::string& kind) const {
    auto lines = shown();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(log.said());
    EXPECT_EQ(lines[0].rfind(kind, 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find(dir.path()), std::string::npos) << "no path in " << lines[0];
    EXPECT_EQ(lines[0].find("notes"), std::string::npos) << "no title in " << lines[0];
  }

  TempDir dir;
  MemoryRegistry store;
  WaitingClock clock;
  FakeSpoolFolders folders{clock};
  CapturedDiagnostics log;
};

TEST_F(HandOverTest, PrinterNamedAsTheQueueGetsTheJobWithItsTitle) {
  addPort(port());
  addPrinter("Tolvane", port());
  EXPECT_EQ(run("TOLVANE"), 0);
  EXPECT_EQ(dir.read("programs/Tolvane/tolvane.ps"), "%!PS-Adobe-3.0\n%%Title: notes.txt\n%%EndComments\nshowpage\n%%EOF\n");
  EXPECT_EQ(clock.totalSlept(), 0) << "a free spool file takes the job at once";
  expectOneShownLine("INFO: ");
}

// A PDF comes through byte for byte; every job carries the title that CUPS
// gave it as its note, whether the job was written unnamed or under a
// hidden name.
TEST_F(HandOverTest, APdfArrivesAsItCameAndEveryJobCarriesItsTitle) {
  if (!keepsUserNotes(dir)) GTEST_SKIP() << "the test folder's file system keeps no user notes (extended attributes)";
  addPort(port());
  struct Case {
    std::string job, title, note;
  };
  const std::vector<Case> cases = {
      {kPdf, "Quartal (Entwurf) \\ 50%.pdf", "Quartal (Entwurf) \\ 50%.pdf"},
      {kPdf, "(stdin)", "notes.txt"},
      {kJob, "Gr\u00fc\u00dfe\tQ3", "Gr\u00fc\u00dfe Q3"},
  };
  LinuxFiles files;
  for (bool unnamed : {true, false}) {
    SpoolFoldersAs through(clock, unnamed, true);
    for (const Case& c : cases) {
      ASSERT_EQ(run("Tolvane", c.job, c.title, &through), 0) << ::testing::PrintToString(log.said());
      std::string file = port();
      EXPECT_EQ(files.tag(file, kJobTitleTag), c.note) << c.title << (unnamed ? "" : ", under a hidden name");
      if (c.job == kPdf) {
        EXPECT_EQ(dir.read("programs/Tolvane/tolvane.ps"), kPdf);
      }
      fs::remove(file);
    }
  }
  // A title longer than a note holds is cut before a character that would not fit.
  std::string title(kJobTitleTagLimit - 1, 'x');
  ASSERT_EQ(run("Tolvane", kPdf, title + "\u00e4"), 0);
  EXPECT_EQ(files.tag(port(), kJobTitleTag), title);
  EXPECT_FALSE(log.saidSomething(kJobTitleTag)) << ::testing::PrintToString(log.said());
}

// Where the file system keeps no notes the job goes without one: one line
// in the log, and the job is delivered all the same.
TEST_F(HandOverTest, AJobWithoutItsNoteIsDeliveredAllTheSame) {
  addPort(port());
  SpoolFoldersAs through(clock, true, false);
  EXPECT_EQ(run("Tolvane", kPdf, "Bilanz.pdf", &through), 0);
  EXPECT_EQ(dir.read("programs/Tolvane/tolvane.ps"), kPdf);
  expectOneShownLine("INFO: ");
  std::string told;
  for (const auto& line : log.said())
    if (line.find(kJobTitleTag) != std::string::npos) told = line;
  EXPECT_EQ(told.rfind("DEBUG: ", 0), 0u) << ::testing::PrintToString(log.said());
  EXPECT_NE(told.find(::strerror(EOPNOTSUPP)), std::string::npos) << told;
}

TEST_F(HandOverTest, WithoutSuchPrinterTheMarkedPortServes) {
  std::string other = dir / "other";
  fs::create_directories(other);
  addPort(other + "/x.ps");
  addPort(spool() + "/TOLVANE.PS");
  addPrinter("Something else", other + "/x.ps");
  EXPECT_EQ(run("Tolvane"), 0);
  EXPECT_TRUE(fs::exists(spool() + "/TOLVANE.PS"));
  EXPECT_FALSE(fs::exists(other + "/x.ps"));
}

TEST_F(HandOverTest, AUserWithoutTolvaneIsCancelled) {
  EXPECT_EQ(run(), 5);
  expectOneShownLine("ERROR: ");
  EXPECT_TRUE(log.saidSomething("DEBUG: ")) << "the details go to the log";
  EXPECT_EQ(dir.entries(), 1) << "nothing written";
}

// A user who has never set Tolvane up: the job waits in the folder that
// their first login's set-up makes their spool folder.
TEST_F(HandOverTest, AUserNotSetUpYetGetsTheJobWhereSetupWillLookForIt) {
  std::istringstream data(kJob);
  HandOverJob job{"Tolvane", "(stdin)", "", &data};
  job.portBeforeSetUp = port();
  EXPECT_EQ(handOver(store, job, folders, clock, log), 0);
  EXPECT_TRUE(fs::exists(port()));
  expectOneShownLine("INFO: ");
  EXPECT_TRUE(log.saidSomething("first login"));

  addPort(dir / "elsewhere/Tolvane/tolvane.ps");
  fs::create_directories(dir / "elsewhere/Tolvane");
  std::istringstream again(kJob);
  job.data = &again;
  EXPECT_EQ(handOver(store, job, folders, clock, log), 0);
  EXPECT_TRUE(fs::exists(dir / "elsewhere/Tolvane/tolvane.ps")) << "the user's own port wins";
}

TEST_F(HandOverTest, AMissingOrLinkedSpoolFolderIsCancelled) {
  addPort(dir / "gone/Tolvane/tolvane.ps");
  EXPECT_EQ(run(), 5);
  expectOneShownLine("ERROR: ");

  std::string target = dir / "target";
  fs::create_directories(target);
  fs::create_directories(dir / "linked");
  fs::create_directory_symlink(target, dir / "linked/Tolvane");
  HandOverTest::store = MemoryRegistry();
  addPort(dir / "linked/Tolvane/tolvane.ps");
  EXPECT_EQ(run(), 5);
  EXPECT_TRUE(fs::is_empty(target)) << "nothing goes through a planted link";
}

// A job for a user whose assistant takes nothing (not logged in, stopped)
// waits behind the spool file at once: the backend neither waits nor holds
// the job, and jobs pile up in print order.
TEST_F(HandOverTest, JobsForAnAbsentAssistantWaitInTheSpoolFolderInOrder) {
  addPort(port());
  dir.write("programs/Tolvane/tolvane.ps", "earlier job");
  for (const char* title : {"zwei", "drei"}) {
    EXPECT_EQ(run("Tolvane", std::string("%!PS\n%%Title: ") + title + "\n%%EOF\n"), 0);
  }
  EXPECT_EQ(clock.totalSlept(), 0);
  EXPECT_EQ(dir.read("programs/Tolvane/tolvane.ps"), "earlier job");
  EXPECT_EQ(dir.read("programs/Tolvane/tolvane.ps.1"), "%!PS\n%%Title: zwei\n%%EOF\n");
  EXPECT_EQ(dir.read("programs/Tolvane/tolvane.ps.2"), "%!PS\n%%Title: drei\n%%EOF\n");
  for (const auto& line : log.said()) EXPECT_EQ(line.find("running"), std::string::npos) << line;
}

// Holds a lock on the bytes [start, start + length) of a file, as another
// process of the user's may: an open file description's own lock.
class HeldBytes {
 public:
  HeldBytes(const std::string& path, off_t start, off_t length) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = length;
    held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &l) == 0;
  }
  ~HeldBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// However the user's own line is held (a print command of theirs still
// writing a job printed earlier, the line's counter, every place in it), a
// job from CUPS waits for none of it: others wait behind it in CUPS's
// queue. It takes its place behind the last job that has its name, and the
// reason goes to the log.
TEST_F(HandOverTest, AJobFromCupsNeverWaitsInTheUsersLine) {
  addPort(port());
  const std::string queueFile = spool() + "/" + LinuxSpoolFolder::kQueueFileName;
  VirtualClock otherClock;
  auto other = LinuxSpoolFolder::open(spool(), otherClock);
  ASSERT_TRUE(other);
  enum Held { EarlierTicket, Counter, EveryPlace };
  struct Case {
    std::string what;
    Held held;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"a print command still writes a job printed earlier", EarlierTicket, "it went ahead of them"},
      {"the line's counter is held", Counter, "can't keep its place in line"},
      {"every place in the line is held", EveryPlace, "can't keep its place in line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(spool())) fs::remove(e.path());
    std::unique_ptr<QueueTicket> ticket;
    std::unique_ptr<HeldBytes> bytes;
    if (c.held == EarlierTicket) {
      auto taken = (*other)->takeTicket();
      ASSERT_TRUE(taken);
      ticket = std::move(*taken);
    } else {
      bytes = std::make_unique<HeldBytes>(queueFile, c.held == Counter ? 0 : 1, c.held == Counter ? 1 : 0);
      ASSERT_TRUE(bytes->held());
    }
    dir.write("programs/Tolvane/tolvane.ps", "a job that waits for the assistant");
    const std::int64_t before = clock.totalSlept();
    EXPECT_EQ(run(), 0) << ::testing::PrintToString(log.said());
    EXPECT_EQ(clock.totalSlept(), before) << "no wait at all";
    EXPECT_EQ(dir.read("programs/Tolvane/tolvane.ps.1"), "%!PS-Adobe-3.0\n%%Title: notes.txt\n%%EndComments\nshowpage\n%%EOF\n");
    EXPECT_TRUE(log.saidSomething(c.told)) << ::testing::PrintToString(log.said());
  }
}

// A document cut short on its way (a filter that failed part way) is not
// delivered: nothing of it reaches the spool folder, and the line says why.
TEST_F(HandOverTest, ADocumentCutShortIsNotDelivered) {
  addPort(port());
  for (const std::string& job : {std::string("%!PS-Adobe-3.0\n%%Title: (x)\n"), std::string(kPdf, 0, 60),
                                 std::string()}) {
    SCOPED_TRACE(job);
    log = CapturedDiagnostics();
    EXPECT_EQ(run("Tolvane", job), kBackendCutShort);
    int files = 0;
    for (auto& e : fs::directory_iterator(spool())) files += e.path().filename() != LinuxSpoolFolder::kQueueFileName;
    EXPECT_EQ(files, 0) << "nothing of it stays";
    expectOneShownLine("ERROR: ");
    EXPECT_TRUE(log.saidSomething("cut short")) << ::testing::PrintToString(log.said());
  }
}

// A port that a store holds with a control character in it (written as
// hex(1): bytes, which can hold a line break) is passed over as no port.
TEST_F(HandOverTest, APortWithAControlCharacterIsNoPort) {
  const std::string planted = "/nonexistent\nPPD: DefaultPageSize=Letter\n/x/tolvane.ps";
  store.tree().create(kLocalMachine, kPortsKey)->setValue(planted, RegValue{REG_SZ, std::string(1, '\0')});
  RegKey* printer = store.tree().create(kLocalMachine, kPrintersKey + "\\Tolvane");
  printer->setValue("Name", RegValue{REG_SZ, std::string("Tolvane") + '\0'});
  printer->setValue("Port", RegValue{REG_SZ, planted + '\0'});
  auto ports = RegistrySpooler(store).ports("");
  ASSERT_TRUE(ports);
  EXPECT_TRUE(ports->empty()) << "not listed";
  std::string problem;
  EXPECT_EQ(findUserPort(store, "Tolvane", problem), "");
  EXPECT_NE(problem.find("names no port"), std::string::npos) << problem;
  EXPECT_EQ(run(), 5);
  expectOneShownLine("ERROR: ");

  addPort(port());
  EXPECT_EQ(findUserPort(store, "Tolvane", problem), port()) << "the user's marked port serves instead";
}

TEST(SpoolFolderOwner, OwnerIsTold) {
  TempDir dir;
  VirtualClock clock;
  auto folder = LinuxSpoolFolder::open(dir.path(), clock);
  ASSERT_TRUE(folder);
  EXPECT_TRUE((*folder)->ownedBy(::getuid()));
  EXPECT_FALSE((*folder)->ownedBy(::getuid() + 1));
}

}  // namespace
