// Who may touch a job of the queue "Tolvane", in a cupsd of the test's own
// (root only): beside it the queue "Other" on Debian's default policy,
// which believes any name a client gives. An attacker who gives the
// victim's name (or root's) can neither move a job forged in the victim's
// name into Tolvane, nor cancel, hold, release, restart or move the
// victim's jobs; the owner still can. What every user sees of a job tells
// nothing about its user, and a user whose store is a FIFO holds nobody
// else's job.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "CupsSuite.h"
#include "cups/BackendLog.h"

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

}  // namespace
