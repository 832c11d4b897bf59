// A temp folder of a started program's own: where it is made, what the
// program is told of it, and that it goes with the program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/linux/LinuxProcesses.h"

using namespace tolvane;
using tolvane::test::ScopedEnv;
using tolvane::test::TempDir;

namespace {

std::string path() { return ::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin"; }

// Whether what should come does, within 10 s, looking every 10 ms.
template <class F>
bool comes(F f) {
  for (int i = 0; i < 1000; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return f();
}

// A child's word on its temp folders: TMPDIR, TEMP and TMP, then the first
// one's mode; it leaves a file there. Written to $1 where given.
const std::string kTempReport =
    "r=$(printf '%s|%s|%s|' \"$TMPDIR\" \"$TEMP\" \"$TMP\"; stat -c %a \"$TMPDIR\"); touch \"$TMPDIR/left\"; "
    "if [ -n \"$1\" ]; then printf '%s' \"$r\" > \"$1.part\" && mv \"$1.part\" \"$1\"; else printf '%s' \"$r\"; fi";

struct TempReport {
  std::string tmpdir, temp, tmp, mode;
};

TempReport reportOf(const std::string& text) {
  TempReport r;
  std::string* parts[] = {&r.tmpdir, &r.temp, &r.tmp, &r.mode};
  std::size_t at = 0;
  for (std::string* part : parts) {
    std::size_t bar = text.find('|', at);
    *part = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    at = bar == std::string::npos ? text.size() : bar + 1;
  }
  return r;
}

}  // namespace

// A program that runs what others wrote gets a temp folder of its own: new
// for each start, the user's alone, in our temp folder, named by all three
// variables, and gone with all it holds once its end is seen, however that
// end is seen.
TEST(LinuxProcesses, ATempFolderOfItsOwnGoesWithTheProgram) {
  namespace fs = std::filesystem;
  TempDir t;
  ScopedEnv env({{"TMPDIR", t / "tmp"}});
  fs::create_directories(t / "tmp");
  LinuxProcesses p(path());
  auto check = [&](const TempReport& r, const std::string& how) {
    EXPECT_EQ(r.tmpdir.rfind(t / "tmp/tolvane-tmp-", 0), 0u) << how << ": " << r.tmpdir;
    EXPECT_EQ(r.temp, r.tmpdir) << how;
    EXPECT_EQ(r.tmp, r.tmpdir) << how;
    EXPECT_EQ(r.mode, "700") << how;
    EXPECT_TRUE(fs::is_empty(t / "tmp")) << how << ": nothing of it stays";
  };
  RunResult ran = p.run({"/bin/sh", "-c", kTempReport}, 10000, TempFolder::OfItsOwn);
  ASSERT_TRUE(ran.started);
  check(reportOf(ran.output), "run");

  struct Way { const char* how; std::function<void(TaskId)> seeEnd; };
  auto ended = [&](TaskId id) { return comes([&] { return !p.isRunning(id); }); };
  auto status = [&](TaskId id) { return comes([&] { return p.exitStatus(id).has_value(); }); };
  for (const auto& way : {Way{"waitFor", [&](TaskId id) { EXPECT_TRUE(p.waitFor(id, 10000)); }},
                          Way{"isRunning", [&](TaskId id) { EXPECT_TRUE(ended(id)); }},
                          Way{"exitStatus", [&](TaskId id) { EXPECT_TRUE(status(id)); }}}) {
    const std::string report = t / (std::string(way.how) + ".report");
    auto id = p.start({"/bin/sh", "-c", kTempReport, "sh", report}, WindowStyle::Normal, Lifetime::EndsWithUs,
                      TempFolder::OfItsOwn);
    ASSERT_TRUE(id) << way.how;
    ASSERT_TRUE(comes([&] { return fs::exists(report); })) << way.how;
    way.seeEnd(*id);
    check(reportOf(t.read(std::string(way.how) + ".report")), way.how);
  }
  auto stopped = p.start({"/bin/sh", "-c", kTempReport + "; exec sleep 30", "sh", t / "stop.report"},
                         WindowStyle::Normal, Lifetime::EndsWithUs, TempFolder::OfItsOwn);
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(comes([&] { return fs::exists(t / "stop.report"); }));
  EXPECT_FALSE(fs::is_empty(t / "tmp")) << "kept while it runs";
  p.stop(*stopped);
  check(reportOf(t.read("stop.report")), "stop");
}

// Our own temp folder is passed on as it is where nothing else is asked;
// a temp folder of the program's own is made in /tmp where ours is not the
// user's own (others may write into it) or not set.
TEST(LinuxProcesses, ATempFolderOfItsOwnLiesOnlyWhereNobodyElseMayWrite) {
  namespace fs = std::filesystem;
  TempDir t;
  fs::create_directories(t / "open");
  fs::permissions(t / "open", fs::perms::all);
  LinuxProcesses p(path());
  {
    ScopedEnv env({{"TMPDIR", t / "open"}});
    EXPECT_EQ(reportOf(p.run({"/bin/sh", "-c", "printf '%s|' \"$TMPDIR\""}).output).tmpdir, t / "open");
    RunResult own = p.run({"/bin/sh", "-c", kTempReport}, 10000, TempFolder::OfItsOwn);
    EXPECT_EQ(reportOf(own.output).tmpdir.rfind("/tmp/tolvane-tmp-", 0), 0u) << own.output;
    EXPECT_TRUE(fs::is_empty(t / "open"));
  }
  ScopedEnv unset({{"TMPDIR", std::string()}});
  RunResult own = p.run({"/bin/sh", "-c", kTempReport}, 10000, TempFolder::OfItsOwn);
  TempReport r = reportOf(own.output);
  EXPECT_EQ(r.tmpdir.rfind("/tmp/tolvane-tmp-", 0), 0u) << own.output;
  EXPECT_EQ(r.mode, "700");
  EXPECT_FALSE(fs::exists(r.tmpdir));
}
