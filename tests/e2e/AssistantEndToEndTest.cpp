// TolvaneA, Tolvane and tolvane-print as real processes, unattended, in a
// temporary home, with Debian's Ghostscript.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <tuple>

#include "PostScript.h"
#include "TestHome.h"
#include "platform/linux/support/RuntimeFolder.h"

using namespace tolvane::test;
namespace fs = std::filesystem;

TEST(AssistantEndToEnd, APrintedJobBecomesAPdfOnTheDesktop) {
  AssistantHome d;
  d.startAssistant();
  d.dir.write("job.ps", postScript({"one", "two", "three"}, "Quartalsbericht.doc"));
  auto r = d.print(d.dir / "job.ps");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  ASSERT_TRUE(d.pdfsAppear({"Quartalsbericht"}, 60)) << d.assistantErr();
  EXPECT_EQ(pdfPages(d.desktop("Quartalsbericht.pdf")), 3);
}

// A printed job is the user's alone (0600) from the print command on, and
// its PDF on the desktop too, whatever the umask would give a new file.
TEST(AssistantEndToEnd, APrintedJobsPdfIsTheUsersAlone) {
  const mode_t before = ::umask(022);
  AssistantHome d;
  d.startAssistant();
  d.dir.write("job.ps", postScript({"Gehalt"}, "Salary Report"));
  fs::permissions(d.dir / "job.ps", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
  ASSERT_EQ(d.print(d.dir / "job.ps").exitStatus, 0);
  ASSERT_TRUE(d.pdfsAppear({"Salary Report"}, 60)) << d.assistantErr();
  struct stat st;
  ASSERT_EQ(::stat(d.desktop("Salary Report.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::umask(before);
}

TEST(AssistantEndToEnd, FiveJobsPrintedInABurstBecomeFivePdfs) {
  AssistantHome d;
  d.startAssistant();
  std::vector<std::thread> printers;
  std::vector<int> codes(5, -1);
  for (int i = 0; i < 5; ++i) {
    d.dir.write("job" + std::to_string(i) + ".ps", postScript(std::vector<std::string>(i + 1, "page"), "Same.doc"));
    printers.emplace_back([&, i] { codes[i] = d.print(d.dir / ("job" + std::to_string(i) + ".ps")).exitStatus; });
  }
  for (auto& t : printers) t.join();
  EXPECT_EQ(codes, std::vector<int>(5, 0));
  ASSERT_TRUE(d.pdfsAppear({"Same", "Same (2)", "Same (3)", "Same (4)", "Same (5)"}, 90)) << d.assistantErr();
  std::vector<int> counts;
  for (const char* s : {"Same", "Same (2)", "Same (3)", "Same (4)", "Same (5)"})
    counts.push_back(pdfPages(d.desktop(std::string(s) + ".pdf")));
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5})) << "every job once, none lost";
}

TEST(AssistantEndToEnd, TheStopSentinelEndsTheAssistant) {
  AssistantHome d;
  d.startAssistant();
  std::string print = builtProgram("print/tolvane-print");
  EXPECT_EQ(d.run({print, "--stop", "job.ps"}).exitStatus, 2) << "the sentinel or a job, not both";
  ASSERT_EQ(d.run({print, "--stop", "--timeout", "60"}).exitStatus, 0);
  EXPECT_TRUE(d.assistantEnds(20));
  EXPECT_TRUE(fs::exists(d.install("Step1.ps")));
  // The next start deletes it and runs.
  d.startAssistant();
  EXPECT_TRUE(eventually([&] { return !fs::exists(d.install("Step1.ps")); }, 20));
  EXPECT_FALSE(d.assistantEnds(0));
}

TEST(AssistantEndToEnd, ASecondAssistantEndsAtOnce) {
  AssistantHome d;
  d.startAssistant();
  // Past its start-up: it has seeded the desktop folder into its store.
  ASSERT_TRUE(eventually([&] { return d.storeHoldsDesktop(); }, 20));
  auto r = d.run({builtProgram("assistant/TolvaneA")}, 20);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err.find("message box"), std::string::npos);
}

// Another local user who makes the runtime folders first (the session's,
// or runtime-<user> in the temp folder, which anyone may make) keeps no
// assistant from running: it takes the folder in its home.
TEST(AssistantEndToEnd, RuntimeFoldersThatAnotherUserOwnsKeepNoAssistantFromRunning) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  AssistantHome d;
  uid_t nobody = ::getpwnam("nobody")->pw_uid;
  std::string squatted = d.dir / ("tmp/runtime-" + std::string(::getpwuid(::geteuid())->pw_name));
  fs::create_directories(squatted);
  ASSERT_EQ(::chown((d.dir / "run").c_str(), nobody, -1), 0);
  ASSERT_EQ(::chown(squatted.c_str(), nobody, -1), 0);
  d.startAssistant({{"TMPDIR", d.dir / "tmp"}});
  ASSERT_TRUE(eventually([&] { return d.storeHoldsDesktop(); }, 20)) << d.assistantErr();
  EXPECT_FALSE(d.assistantEnds(0)) << d.assistantErr();
  EXPECT_TRUE(fs::exists(tolvane::homeRuntimeFolder(d.home()) + "/TolvaneA.lock"));
  EXPECT_EQ(d.assistantErr().find("message box"), std::string::npos) << d.assistantErr();
}

// Where no folder of the user's alone can be had at all, it says so once
// and ends before anything else.
TEST(AssistantEndToEnd, WithoutAPrivateRuntimeFolderItSaysSoAndFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  AssistantHome d;
  uid_t nobody = ::getpwnam("nobody")->pw_uid;
  std::string homeFolder = tolvane::homeRuntimeFolder(d.home());
  fs::create_directories(homeFolder);
  ASSERT_EQ(::chown((d.dir / "run").c_str(), nobody, -1), 0);
  ASSERT_EQ(::chown(homeFolder.c_str(), nobody, -1), 0);
  auto r = d.run({builtProgram("assistant/TolvaneA")}, 20, {{"TMPDIR", d.dir / "tmp"}});
  EXPECT_EQ(r.exitStatus, 1);
  auto box = r.err.find("message box: title \"Tolvane Assistent\" text \"Kein sicherer Laufzeitordner");
  ASSERT_NE(box, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("message box:", box + 1), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("icon error answer OK\n", box), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(homeFolder), std::string::npos) << "it names the folder: " << r.err;
  EXPECT_FALSE(d.storeHoldsDesktop()) << "it ended before anything else";
}

// A title longer than a file name can hold, printed twice: both jobs get
// names that their PDFs' names fit beside, the second with its number.
TEST(AssistantEndToEnd, ALongTitlePrintedTwiceBecomesTwoPdfs) {
  AssistantHome d;
  d.startAssistant();
  std::string title;
  for (int i = 0; i < 150; ++i) title += "Ü";  // 300 bytes
  d.dir.write("one.ps", postScript({"one"}, title + ".doc"));
  d.dir.write("two.ps", postScript({"one", "two"}, title + ".doc"));
  ASSERT_EQ(d.print(d.dir / "one.ps").exitStatus, 0);
  ASSERT_EQ(d.print(d.dir / "two.ps").exitStatus, 0);
  std::string first = title.substr(0, 218), second = title.substr(0, 214) + " (2)";
  ASSERT_TRUE(d.pdfsAppear({first, second}, 90)) << d.assistantErr();
  EXPECT_EQ(pdfPages(d.desktop(first + ".pdf")) + pdfPages(d.desktop(second + ".pdf")), 3) << "each job once";
  EXPECT_FALSE(fs::exists(d.install("Step1.ps")));
}

// A title in Windows-1252 bytes, as Windows drivers write it, becomes a PDF
// under its name in UTF-8, and no other file appears.
TEST(AssistantEndToEnd, ALatin1TitleBecomesAPdfUnderItsUtf8Name) {
  AssistantHome d;
  d.startAssistant();
  d.dir.write("job.ps", postScript({"eins", "zwei"}, "Pr\xE4sentation M\xFCller.ppt"));
  ASSERT_EQ(d.print(d.dir / "job.ps").exitStatus, 0);
  ASSERT_TRUE(d.pdfsAppear({"Präsentation Müller"}, 60)) << d.assistantErr();
  EXPECT_EQ(pdfPages(d.desktop("Präsentation Müller.pdf")), 2);
  std::vector<std::string> onDesktop;
  for (const auto& e : fs::directory_iterator(d.desktop())) onDesktop.push_back(e.path().filename().string());
  EXPECT_EQ(onDesktop, std::vector<std::string>{"Präsentation Müller.pdf"});
}

// Jobs that can't reach the output folder are set aside and told once; they
// hold up no later job, and once the folder is there the next job is a PDF.
TEST(AssistantEndToEnd, AJobThatCantMoveHoldsUpNoOther) {
  AssistantHome d;
  // Every name "Erster" could take on the desktop is taken.
  d.dir.write("home/Desktop/Erster.ps", "old");
  for (int n = 2; n < 10000; ++n) d.dir.write("home/Desktop/Erster (" + std::to_string(n) + ").ps", "old");
  d.startAssistant();
  for (const char* title : {"Erster", "Zweiter"}) {
    d.dir.write("job.ps", postScript({"page"}, title));
    ASSERT_EQ(d.print(d.dir / "job.ps").exitStatus, 0) << title;
  }
  std::string aside = d.install("Zurückgelegt - Erster.ps");
  EXPECT_TRUE(eventually([&] { return fs::exists(d.desktop("Zweiter.pdf")) && fs::exists(aside); }, 60))
      << d.assistantErr();
  EXPECT_EQ(d.timesSaid("message box:"), 1) << d.assistantErr();
}

// Jobs printed while no assistant runs (before the user logs in, or while
// it is stopped) wait in the spool folder; each print command ends at once.
// A stop request left meanwhile stops nobody: the next assistant converts
// every job.
TEST(AssistantEndToEnd, JobsPrintedWhileNoAssistantRunsBecomePdfsWhenItStarts) {
  AssistantHome d;
  const std::vector<std::string> titles{"Erster", "Zweiter", "Dritter", "Vierter", "Fünfter"};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    d.dir.write("job.ps", postScript(std::vector<std::string>(i + 1, "page"), titles[i] + ".doc"));
    auto r = d.run({builtProgram("print/tolvane-print"), d.dir / "job.ps"}, 20);
    ASSERT_EQ(r.exitStatus, 0) << titles[i] << ": " << r.err;
  }
  ASSERT_EQ(d.run({builtProgram("print/tolvane-print"), "--stop"}, 20).exitStatus, 0);
  // It was written a while before the assistant starts.
  const std::string stop = d.install("tolvane.ps.5");
  ASSERT_TRUE(fs::exists(stop));
  fs::last_write_time(stop, fs::last_write_time(stop) - std::chrono::minutes(1));
  d.startAssistant();
  ASSERT_TRUE(d.pdfsAppear(titles, 90)) << d.assistantErr();
  for (std::size_t i = 0; i < titles.size(); ++i)
    EXPECT_EQ(pdfPages(d.desktop(titles[i] + ".pdf")), static_cast<int>(i + 1)) << titles[i];
  EXPECT_FALSE(d.assistantEnds(0)) << "the old stop request did not end it";
  EXPECT_NE(d.assistantErr().find("from before this start was discarded"), std::string::npos);
}

// PostScript without a title line (as groff and cairo write it) becomes a
// PDF; data that is not PostScript is kept on the desktop, never deleted.
TEST(AssistantEndToEnd, UntitledPostScriptIsConvertedAndOtherDataIsKept) {
  AssistantHome d;
  d.startAssistant();
  std::string untitled = postScript({"eins", "zwei"});
  untitled.erase(untitled.find("%%Title: Test\n"), 14);
  d.dir.write("groff.ps", untitled);
  d.dir.write("text.txt", "plain text, not PostScript\n");
  ASSERT_EQ(d.print(d.dir / "groff.ps").exitStatus, 0);
  ASSERT_TRUE(d.pdfsAppear({"NewPDF"}, 60)) << d.assistantErr();
  EXPECT_EQ(pdfPages(d.desktop("NewPDF.pdf")), 2);
  ASSERT_EQ(d.print(d.dir / "text.txt").exitStatus, 0);
  EXPECT_TRUE(eventually([&] { return fs::exists(d.desktop("Druckauftrag.prn")); }, 30))
      << d.assistantErr();
  EXPECT_EQ(d.dir.read("home/Desktop/Druckauftrag.prn"), "plain text, not PostScript\n");
}

namespace {

// The (program, stage) pairs of a trace file, in the order of their times.
std::vector<std::pair<std::string, std::string>> traceStages(const fs::path& file) {
  std::vector<std::tuple<long long, std::string, std::string>> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long us = 0;
    std::string program, pid, stage;
    if (fields >> us >> program >> pid >> stage) lines.emplace_back(us, program, stage);
  }
  std::stable_sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return std::get<0>(a) < std::get<0>(b); });
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& [us, program, stage] : lines) out.emplace_back(program, stage);
  return out;
}

}  // namespace

// The benchmarks' account of a job: each program says when it passes each
// stage, in order, and with what peak memory it ended.
TEST(AssistantEndToEnd, TheTraceAccountsForEachStageOfAJob) {
  AssistantHome d;
  const fs::path trace = d.dir / "trace";
  d.vars["TOLVANE_TRACE"] = trace.string();
  d.startAssistant();
  d.dir.write("job.ps", postScript({"one", "two"}, "Traced.doc"));
  ASSERT_EQ(d.print(d.dir / "job.ps").exitStatus, 0);
  ASSERT_TRUE(d.pdfsAppear({"Traced"}, 60)) << d.assistantErr();
  using S = std::pair<std::string, std::string>;
  ASSERT_TRUE(eventually([&] {
    auto stages = traceStages(trace);
    return std::find(stages.begin(), stages.end(), S{"Tolvane", "end"}) != stages.end();
  }, 10)) << "the converter's end line comes as it exits";
  const std::vector<S> expected{
      {"tolvane-print", "start"}, {"tolvane-print", "named"}, {"tolvane-print", "end"},
      {"TolvaneA", "take"},       {"TolvaneA", "titled"},     {"TolvaneA", "moved"},
      {"TolvaneA", "converter-started"},
      {"Tolvane", "start"},       {"Tolvane", "ready"},       {"Tolvane", "settings"},
      {"Tolvane", "gs-start"},    {"Tolvane", "gs-end"},      {"Tolvane", "placed"},
      {"Tolvane", "end"}};
  std::vector<S> seen;
  for (const S& s : traceStages(trace))
    if (std::find(expected.begin(), expected.end(), s) != expected.end()) seen.push_back(s);
  // The print command says that it named the job, and ends, after the job
  // has its name: the assistant, woken by the name, may take it first. Both
  // lines come after the print command's start.
  std::vector<S> want = expected;
  for (const char* late : {"named", "end"}) {
    auto line = std::find(seen.begin(), seen.end(), S{"tolvane-print", late});
    ASSERT_NE(line, seen.end()) << late;
    EXPECT_GT(line - seen.begin(), 0) << late << " before the print command's start";
    seen.erase(line);
    want.erase(std::find(want.begin(), want.end(), S{"tolvane-print", late}));
  }
  EXPECT_EQ(seen, want);
  std::ifstream in(trace);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find(" Tolvane "), std::string::npos);
  EXPECT_TRUE(all.find(" end rss=") != std::string::npos && all.find(" children=") != std::string::npos) << all;
}

// A trace file is only ever appended to, never reached through a link that
// someone planted in its place; a pipe that nobody reads holds nothing up.
TEST(AssistantEndToEnd, ATraceThroughASymbolicLinkOrIntoAPipeIsNotWritten) {
  AssistantHome d;
  d.dir.write("victim", "kept\n");
  fs::create_symlink(d.dir / "victim", d.dir / "trace");
  ASSERT_EQ(::mkfifo((d.dir / "pipe").c_str(), 0600), 0);
  d.dir.write("job.ps", postScript({"one"}, "Linked.doc"));
  for (const char* trace : {"trace", "pipe"}) {
    d.vars["TOLVANE_TRACE"] = d.dir / trace;
    EXPECT_EQ(d.print(d.dir / "job.ps").exitStatus, 0) << trace << ": the trace never stops a job";
  }
  std::ifstream in(d.dir / "victim");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "kept\n");
}
