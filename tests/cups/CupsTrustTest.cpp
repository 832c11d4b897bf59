// Who may touch a job of the queue "Tolvane", in a cupsd of the test's own
// (root only): beside it the queue "Other" on Debian's default policy,
// which believes any name a client gives. An attacker who gives the
// victim's name (or root's) can neither move a job forged in the victim's
// name into Tolvane, nor cancel, hold, release, restart or move the
// victim's jobs; the owner still can. What every user sees of a job tells
// nothing about its user, nor does any attribute of it name its document;
// a user whose store is a FIFO, or who holds their own line of jobs, holds
// nobody else's job; a port planted in a user's store says nothing to cupsd.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "CupsSuite.h"
#include "common/SpoolProtocol.h"
#include "cups/BackendLog.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

class CupsTrust : public CupsSuite {
 protected:
  void SetUp() override {
    CupsSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    static const std::string made = cups().addStoppedQueue("Other");
    ASSERT_TRUE(made.empty()) << made;
    ASSERT_TRUE(attacker.made());
  }
  // A CUPS command as the user, as the name given (empty: their own).
  ProgramResult as(const ThrowAwayUser& u, const std::vector<std::string>& argv, const std::string& name = "") {
    auto env = cups().clientEnv();
    if (!name.empty()) env["CUPS_USER"] = name;
    return u.run(argv, env);
  }
  // lp to that queue; the job id ("Other-3"), empty when lp failed.
  std::string lpTo(const ThrowAwayUser& u, const std::string& queue, std::vector<std::string> args,
                   const std::string& name = "") {
    args.insert(args.begin(), {"/usr/bin/lp", "-d", queue});
    ProgramResult r = as(u, args, name);
    auto at = r.out.find("request id is ");
    if (r.exitStatus != 0 || at == std::string::npos) return {};
    return r.out.substr(at + 14, r.out.find(' ', at + 14) - at - 14);
  }
  // The jobs not yet done, as root sees them: "Tolvane-3" and so on.
  std::vector<std::string> pendingJobs() const {
    std::vector<std::string> ids;
    std::string out = cups().command({"lpstat", "-W", "not-completed", "-o"});
    for (std::size_t at = 0; at < out.size();) {
      std::size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(at, end - at);
      if (!line.empty() && line[0] != '\t') ids.push_back(line.substr(0, line.find(' ')));
      at = end + 1;
    }
    return ids;
  }
  bool pending(const std::string& job) const {
    auto ids = pendingJobs();
    return std::find(ids.begin(), ids.end(), job) != ids.end();
  }
  bool completed(const std::string& job) const {
    std::string out = cups().command({"lpstat", "-W", "completed", "-o"});
    return out.find(job + " ") != std::string::npos;
  }
  static std::string number(const std::string& job) { return job.substr(job.rfind('-') + 1); }
  // The queue's URI over the private cupsd's socket, as ipptool takes it.
  static std::string queueUri() {
    std::string host;
    for (char c : cups().socket()) host += c == '/' ? std::string("%2F") : std::string(1, c);
    return "ipp://" + host + "/printers/Tolvane";
  }
  // The queue's attributes as root asks for them, one a line.
  static std::string printerAttributes() {
    return cups().command({"/usr/bin/ipptool", "-tv", queueUri(), "get-printer-attributes.test"});
  }
  static std::string stateReasons() {
    std::string all = printerAttributes();
    auto at = all.find("printer-state-reasons (");
    return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
  }
  // Waits until cupsd has finished with the job: completed, or its backend
  // ended with a failure.
  static bool finished(const std::string& job) {
    return eventually([&] { return cups().jobCompleted(job) || cups().backendStatus(job) != -1; }, 60);
  }

  ThrowAwayUser attacker;
};

TEST_F(CupsTrust, AnotherUsersJobsAreOutOfReach) {
  ThrowAwayUser& victim = printing();
  attacker.give("forged.txt", "vom Angreifer\n");
  victim.give("kept.txt", "angehalten\n");
  victim.give("done.txt", "schon gedruckt\n");
  victim.give("marker.txt", "zuletzt\n");
  std::string forged = lpTo(attacker, "Other", {"-H", "indefinite", attacker.home("forged.txt")}, victim.name());
  ASSERT_FALSE(forged.empty()) << "Debian's default policy takes a job in any name";
  std::string kept = lp(victim, {"-H", "indefinite", victim.home("kept.txt")});
  std::string done = lp(victim, {victim.home("done.txt")});
  ASSERT_FALSE(kept.empty() || done.empty());
  ASSERT_TRUE(fs::exists(waitForPdf(victim, "done.pdf")));
  ASSERT_TRUE(eventually([&] { return completed(done); }, 30)) << "job files are kept, so it could be restarted";
  std::vector<std::string> pdfsBefore = desktopPdfs(victim);

  struct Attack {
    std::string what;
    std::vector<std::string> argv;
  } attacks[] = {
      {"move the forged job into Tolvane", {"/usr/sbin/lpmove", forged, "Tolvane"}},
      {"hold the victim's job", {"/usr/bin/lp", "-i", number(kept), "-H", "hold"}},
      {"release it", {"/usr/bin/lp", "-i", number(kept), "-H", "resume"}},
      {"move it out", {"/usr/sbin/lpmove", kept, "Other"}},
      {"cancel it", {"/usr/bin/cancel", kept}},
      {"restart the victim's finished job", {"/usr/bin/lp", "-i", number(done), "-H", "restart"}},
  };
  for (const Attack& a : attacks)
    for (const std::string& name : {victim.name(), std::string("root"), std::string()}) {
      ProgramResult r = as(attacker, a.argv, name);
      EXPECT_NE(r.exitStatus, 0) << a.what << " as " << (name.empty() ? "themselves" : name) << ": " << r.out << r.err;
    }
  // Released where it is (Other believes the name), it stays there: Other never prints.
  as(attacker, {"/usr/bin/lp", "-i", number(forged), "-H", "resume"}, victim.name());

  EXPECT_TRUE(pending(forged)) << "still on Other: " << ::testing::PrintToString(pendingJobs());
  EXPECT_TRUE(pending(kept)) << "still held on Tolvane: " << ::testing::PrintToString(pendingJobs());
  // A job that reached Tolvane or was restarted would print before this one.
  ASSERT_FALSE(lp(victim, {victim.home("marker.txt")}).empty());
  ASSERT_TRUE(fs::exists(waitForPdf(victim, "marker.pdf")));
  std::vector<std::string> expected = pdfsBefore;
  expected.push_back("marker.pdf");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(desktopPdfs(victim), expected) << "nothing else reached the victim's desktop";
  cups().command({"cancel", forged});
  cups().command({"cancel", kept});
}

TEST_F(CupsTrust, TheOwnerStillHandlesTheirOwnJobs) {
  ThrowAwayUser& owner = printing();
  owner.give("mine.txt", "meins\n");
  std::string job = lp(owner, {"-H", "indefinite", owner.home("mine.txt")});
  ASSERT_FALSE(job.empty());
  std::string n = number(job);
  ProgramResult r = as(owner, {"/usr/bin/lp", "-i", n, "-H", "hold"});
  EXPECT_EQ(r.exitStatus, 0) << "hold: " << r.err;
  r = as(owner, {"/usr/sbin/lpmove", job, "Other"});
  EXPECT_EQ(r.exitStatus, 0) << "move out: " << r.err;
  EXPECT_TRUE(pending("Other-" + n)) << ::testing::PrintToString(pendingJobs());
  r = as(owner, {"/usr/sbin/lpmove", "Other-" + n, "Tolvane"});
  EXPECT_EQ(r.exitStatus, 0) << "move back in: " << r.err;
  r = as(owner, {"/usr/bin/lp", "-i", n, "-H", "resume"});
  EXPECT_EQ(r.exitStatus, 0) << "release: " << r.err;
  EXPECT_TRUE(fs::exists(waitForPdf(owner, "mine.pdf")));

  std::string cancelled = lp(owner, {"-H", "indefinite", owner.home("mine.txt")});
  ASSERT_FALSE(cancelled.empty());
  r = as(owner, {"/usr/bin/cancel", cancelled});
  EXPECT_EQ(r.exitStatus, 0) << "cancel: " << r.err;
  EXPECT_FALSE(pending(cancelled));
}

// lpstat -l -o shows every user the status line of every job.
// The attacker removed Tolvane (their store stays, without its port): the
// job is cancelled, and others see the line of every cancelled job.
TEST_F(CupsTrust, WhatOthersSeeOfAJobTellsNothingAboutItsUser) {
  std::string folder = attacker.home(".local/share/tolvane");
  ASSERT_EQ(attacker.run({"/bin/mkdir", "-p", folder}).exitStatus, 0);
  ASSERT_EQ(attacker.run({"/usr/bin/touch", folder + "/registry.reg"}).exitStatus, 0);
  attacker.give("plain.txt", "ohne Tolvane\n");
  std::string job = lp(attacker, {attacker.home("plain.txt")});
  ASSERT_FALSE(job.empty());
  ASSERT_TRUE(eventually([&] { return cups().backendStatus(job) != -1; }, 30));
  EXPECT_EQ(cups().backendStatus(job), 5) << "Tolvane is not set up for that user";
  std::string seen = as(printing(), {"/usr/bin/lpstat", "-W", "all", "-l", "-o", "Tolvane"}).out;
  auto at = seen.find(job + " ");
  ASSERT_NE(at, std::string::npos) << seen;
  auto status = seen.find("\tStatus: ", at);
  ASSERT_NE(status, std::string::npos) << seen;
  std::string line = seen.substr(status + 9, seen.find('\n', status) - status - 9);
  EXPECT_EQ("ERROR: " + line, tolvane::shownLine(tolvane::kBackendCancel)) << "the same line for every cancelled job";
}

// A FIFO as the attacker's store fails their job at once; the victim's job
// after it is not held up.
TEST_F(CupsTrust, AStoreThatIsAFifoHoldsNobodyUp) {
  std::string folder = attacker.home(".local/share/tolvane");
  ASSERT_EQ(attacker.run({"/bin/mkdir", "-p", folder}).exitStatus, 0);
  ASSERT_EQ(attacker.run({"/usr/bin/mkfifo", folder + "/registry.reg"}).exitStatus, 0);
  attacker.give("stuck.txt", "bleibt haengen?\n");
  printing().give("next.txt", "danach\n");
  std::string stuck = lp(attacker, {attacker.home("stuck.txt")});
  std::string next = lp(printing(), {printing().home("next.txt")});
  ASSERT_FALSE(stuck.empty() || next.empty());
  EXPECT_TRUE(fs::exists(waitForPdf(printing(), "next.pdf")));
  ASSERT_TRUE(eventually([&] { return cups().backendStatus(stuck) != -1; }, 90));
  EXPECT_EQ(cups().backendStatus(stuck), 5) << "cancelled, not held and tried again";
}

// The attacker's own store names as the queue's printer a port whose
// bytes (written as hex(1):) hold line breaks and what cupsd takes from a
// backend as commands. Every line the backend hands cupsd is one of its
// own, so none of it reaches cupsd as a command: the queue's PPD stays as it
// was, byte for byte, and no printer alert or attribute is set.
TEST_F(CupsTrust, APlantedPortSaysNothingToCups) {
  const std::string port =
      "/nonexistent\nPPD: DefaultPageSize=Letter\nSTATE: +x-report\nATTR: marker-message=x\n/x/tolvane.ps";
  std::string hex;
  for (unsigned char c : port) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x,", c);
    hex += byte;
  }
  ASSERT_EQ(attacker.run({"/bin/mkdir", "-p", attacker.home(".local/share/tolvane")}).exitStatus, 0);
  attacker.give(".local/share/tolvane/registry.reg",
                "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\"
                "Tolvane]\r\n\"Name\"=\"Tolvane\"\r\n\"Port\"=hex(1):" + hex + "00\r\n");
  attacker.give("planted.txt", "durch den Port?\n");
  const std::string ppd = cups().root() / "etc/ppd/Tolvane.ppd";
  const std::string ppdBefore = fileText(ppd), reasonsBefore = stateReasons();
  ASSERT_FALSE(ppdBefore.empty());
  ASSERT_NE(reasonsBefore.find("printer-state-reasons"), std::string::npos) << printerAttributes();

  std::string job = lp(attacker, {attacker.home("planted.txt")});
  ASSERT_FALSE(job.empty());
  ASSERT_TRUE(finished(job));
  EXPECT_EQ(cups().backendStatus(job), 5) << "no port: Tolvane is not set up for that user";
  EXPECT_EQ(fileText(ppd), ppdBefore) << "the PPD byte for byte";
  EXPECT_EQ(stateReasons(), reasonsBefore);
  EXPECT_EQ(stateReasons().find("x-report"), std::string::npos);
  EXPECT_EQ(printerAttributes().find("marker-message"), std::string::npos) << printerAttributes();
  const std::string log = cups().errorLog();
  for (const char* command : {"] PPD: ", "] STATE: ", "] ATTR: "})
    EXPECT_EQ(log.find("[Job " + number(job) + command), std::string::npos) << command << " as a line of its own";
}

// The attacker holds a place in their own line of jobs (the byte lock of
// their .tolvane-queue, as a print command of theirs that never ends would
// hold it). Their jobs from CUPS wait for none of it: each is delivered at
// once, behind the last job named, in print order; the victim's job after
// them is delivered, and no job is held to come back.
TEST_F(CupsTrust, AUserHoldingTheirOwnLineHoldsNobodyUp) {
  const std::string folder = attacker.home(".local/share/tolvane/programs/Tolvane");
  ASSERT_EQ(attacker.run({"/bin/mkdir", "-p", folder}).exitStatus, 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    if (::setgid(attacker.gid()) != 0 || ::setuid(attacker.uid()) != 0) ::_exit(90);
    int fd = ::open((folder + "/.tolvane-queue").c_str(), O_RDWR | O_CREAT, 0600);
    struct flock place {};
    place.l_type = F_WRLCK;
    place.l_whence = SEEK_SET;
    place.l_start = 1;  // the first ticket's place
    place.l_len = 1;
    char c = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &place) == 0 ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(91);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  struct Holder {
    pid_t pid;
    ~Holder() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } ended{holder};
  ASSERT_EQ(c, 'y');

  attacker.give("stall.txt", "haelt die Schlange auf?\n");
  std::vector<std::string> jobs;
  for (const char* title : {"eins", "zwei", "drei"}) jobs.push_back(lp(attacker, {"-t", title, attacker.home("stall.txt")}));
  printing().give("after-stall.txt", "danach\n");
  std::string victim = lp(printing(), {printing().home("after-stall.txt")});
  ASSERT_FALSE(victim.empty());
  EXPECT_TRUE(fs::exists(waitForPdf(printing(), "after-stall.pdf")));
  const std::vector<std::string> names = {"Tolvane.ps", "Tolvane.ps.1", "Tolvane.ps.2"};
  const std::vector<std::string> titles = {"eins", "zwei", "drei"};
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    ASSERT_FALSE(jobs[i].empty());
    ASSERT_TRUE(finished(jobs[i]));
    EXPECT_TRUE(cups().jobCompleted(jobs[i])) << titles[i] << ": status " << cups().backendStatus(jobs[i]);
    EXPECT_EQ(cups().backendStatus(jobs[i]), -1) << titles[i] << ": never held to come back";
    EXPECT_EQ(tolvane::LinuxFiles().tag(folder + "/" + names[i], tolvane::kJobTitleTag), titles[i]) << "print order";
  }
}

// Another user asks cupsd for everything about the victim's job (held, and
// once completed): nothing names the victim's document.
TEST_F(CupsTrust, OthersLearnNoDocumentsName) {
  ThrowAwayUser& victim = printing();
  victim.give("victim-secret.txt", "geheim\n");
  const std::string test = cups().root() / "others.test";
  std::ofstream(test) << R"({
  NAME "Get-Job-Attributes"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes all
  STATUS successful-ok
}
{
  NAME "Get-Jobs"
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword which-jobs all
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes all
  STATUS successful-ok
}
)";
  ::chmod(test.c_str(), 0644);
  auto asked = [&](const ThrowAwayUser& who, const std::string& job) {
    return as(who, {"/usr/bin/ipptool", "-tv", "-d", "job=" + number(job), queueUri(), test});
  };
  std::string held = lp(victim, {"-H", "indefinite", victim.home("victim-secret.txt")});
  ASSERT_FALSE(held.empty());
  ProgramResult own = asked(victim, held);
  ASSERT_EQ(own.exitStatus, 0) << own.out << own.err;
  ASSERT_NE(own.out.find("victim-secret.txt"), std::string::npos) << "the owner sees it: " << own.out;
  ProgramResult other = asked(attacker, held);
  ASSERT_EQ(other.exitStatus, 0) << other.out << other.err;
  EXPECT_NE(other.out.find("job-id (integer) = " + number(held)), std::string::npos) << other.out;
  EXPECT_EQ(other.out.find("victim-secret"), std::string::npos) << "while held: " << other.out;
  as(victim, {"/usr/bin/lp", "-i", number(held), "-H", "resume"});
  ASSERT_TRUE(fs::exists(waitForPdf(victim, "victim-secret.pdf")));
  ASSERT_TRUE(eventually([&] { return completed(held); }, 30));
  other = asked(attacker, held);
  EXPECT_EQ(other.out.find("victim-secret"), std::string::npos) << "once completed: " << other.out;
}

}  // namespace
