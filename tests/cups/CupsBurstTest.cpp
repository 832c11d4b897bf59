// More of what users print through the queue "Tolvane" (root only): a groff
// job, a job from a pipe, and a burst of jobs from two users at once.
#include <cups/cups.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "CupsSuite.h"
#include "e2e/PostScript.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

using CupsJobs = CupsSuite;

TEST_F(CupsJobs, AGroffJobBecomesAPdfNamedAfterItsFile) {
  printing().give("handbuch.roff", "Seite eins\n.bp\nSeite zwei\n.bp\nSeite drei\n");
  ProgramResult groff = printing().run({"/bin/sh", "-c", "groff -Tps \"$HOME/handbuch.roff\" > \"$HOME/handbuch.ps\""});
  ASSERT_EQ(groff.exitStatus, 0) << groff.err;
  std::string err;
  std::string job = lp(printing(), {printing().home("handbuch.ps")}, &err);
  ASSERT_FALSE(job.empty()) << err;
  std::string pdf = waitForPdf(printing(), "handbuch.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(desktopPdfs(printing()));
  EXPECT_EQ(pdfPages(pdf), 3);
}

// A job from a client that names the document (as an application does
// over IPP) though its title is "(stdin)"; forks and prints as the user,
// whom cupsd knows by the socket. The job id, 0 when refused.
int printNamedStdin(const ThrowAwayUser& u, const std::string& socket, const std::string& documentName) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(u.gid()) != 0 || ::setuid(u.uid()) != 0) ::_exit(90);
    cupsSetServer(socket.c_str());
    int job = cupsCreateJob(CUPS_HTTP_DEFAULT, "Tolvane", "(stdin)", 0, nullptr);
    if (job <= 0) ::_exit(91);
    const std::string text = "aus der Pipe\n";
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, "Tolvane", job, documentName.c_str(), CUPS_FORMAT_TEXT, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data(), text.size()) != HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(CUPS_HTTP_DEFAULT, "Tolvane") != IPP_STATUS_OK)
      ::_exit(92);
    ::_exit(0);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// lp from a pipe names no document: the title "(stdin)" stays, and the
// assistant makes "stdin.pdf" of it.
TEST_F(CupsJobs, APipeWithoutANameStaysStdin) {
  ProgramResult r = printing().run({"/bin/sh", "-c", "printf 'aus der Pipe\\n' | lp -d Tolvane"}, cups().clientEnv());
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::string pdf = waitForPdf(printing(), "stdin.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(desktopPdfs(printing()));
  EXPECT_EQ(pdfPages(pdf), 1);
}

TEST_F(CupsJobs, StdinTakesTheDocumentNameCupsSupplies) {
  ASSERT_EQ(printNamedStdin(printing(), cups().socket(), "Kassenbuch"), 0);
  std::string pdf = waitForPdf(printing(), "Kassenbuch.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(desktopPdfs(printing()));
  EXPECT_EQ(pdfPages(pdf), 1);
}

// 25 jobs from each of two users, sent as fast as lp goes, both assistants
// running: 50 PDFs, each with its pages, each on its user's desktop.
TEST_F(CupsJobs, ABurstFromTwoUsersLosesNoJob) {
  ThrowAwayUser second;
  std::string problem;
  ASSERT_TRUE(second.made() && second.setUpTolvane(dist().path(), problem)) << problem;
  const int kJobs = 25;
  auto pagesOf = [](int job) { return job % 3 + 1; };
  auto title = [](const ThrowAwayUser& u, int job) { return u.name() + "-" + std::to_string(100 + job); };
  for (ThrowAwayUser* u : {&printing(), &second})
    for (int job = 0; job < kJobs; ++job)
      u->give("burst" + std::to_string(100 + job) + ".ps",
              postScript(std::vector<std::string>(pagesOf(job), "Seite"), title(*u, job)));
  std::vector<ProgramResult> sent(2);
  std::vector<std::thread> senders;
  int n = 0;
  for (ThrowAwayUser* u : {&printing(), &second})
    senders.emplace_back([&, u, slot = n++] {
      sent[slot] = u->run({"/bin/sh", "-c", "for f in \"$HOME\"/burst1*.ps; do lp -d Tolvane \"$f\" || exit 1; done"},
                          cups().clientEnv(), 120);
    });
  for (std::thread& t : senders) t.join();
  for (const ProgramResult& r : sent) ASSERT_EQ(r.exitStatus, 0) << r.err;

  for (ThrowAwayUser* u : {&printing(), &second}) {
    SCOPED_TRACE(u->name());
    for (int job = 0; job < kJobs; ++job) {
      std::string pdf = waitForPdf(*u, title(*u, job) + ".pdf");
      ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(desktopPdfs(*u));
      EXPECT_EQ(pdfPages(pdf), pagesOf(job)) << pdf;
    }
    int mine = 0;
    for (const std::string& name : desktopPdfs(*u)) mine += name.rfind(u->name() + "-", 0) == 0;
    EXPECT_EQ(mine, kJobs) << "no job on another user's desktop, none twice";
  }
  second.stopAssistant();
}

}  // namespace
