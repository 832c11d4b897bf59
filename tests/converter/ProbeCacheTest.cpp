// What a Ghostscript understands is asked once and kept in the user's cache
// folder, keyed by the program's path and its file's stamp; a changed
// program, a damaged or foreign cache file means asking again, and a cache
// that can't be written is no error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "ConverterFixture.h"
#include "TempDir.h"
#include "converter/GhostscriptProbeCache.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::Job;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

// An answer as (setpdfwrite, permit-file-read).
using Answer = std::pair<bool, bool>;
const Answer kTen{false, true};        // Ghostscript 10: "0 10000"
const Answer kNineFifty{true, true};   // 9.50: "1 950"
const Answer kOlderForm{true, false};  // what is taken when there is no answer

// Each test builds its own Prober, so no kept answer leaks from one test to the next. It bundles a
// temporary folder, real Linux file access, fake processes and captured diagnostics, with the
// cache file and the Ghostscript program both inside that folder.
struct Prober {
  TempDir dir;
  LinuxFiles files;
  FakeProcesses processes;
  CapturedDiagnostics diagnostics;
  // dir is declared before cache and gs because their initializers read it, and members are built
  // in declaration order.
  std::string cache = dir / "cache/tolvane/ghostscript-probe";
  std::string gs = dir / "bin/gs";

  // The file at bin/gs gives the program a real size and modification time. Every fake run then
  // answers "0 10000" with exit status 0, so a fresh Prober probes to kTen.
  Prober() {
    dir.write("bin/gs", "Ghostscript, first build");
    answers("0 10000\n");
  }
  // Replaces the result of every later fake run: exit status 0 with the given output.
  void answers(const std::string& output) { processes.setRunResult({true, 0, output}); }
  // Reads p.cache at call time, so a test that empties it changes what this probe does. The
  // features are reduced to the pair the k-constants are compared with.
  Answer probe(const std::string& path) {
    GhostscriptFeatures f = probeGhostscriptKept(processes, files, diagnostics, cache, path);
    return {f.setpdfwrite, f.permitFileRead};
  }
  Answer probe() { return probe(gs); }
  // Counts fake runs, which is how often Ghostscript was really asked; an answer taken from the
  // cache adds nothing.
  std::size_t asked() const { return processes.runs().size(); }
  std::string cached() const { return dir.read("cache/tolvane/ghostscript-probe"); }
};

}  // namespace

// The answer is switched to "1 950" after the first probe. A second probe that still returns kTen
// with one run proves the answer came from the file.
TEST(ProbeCache, AskedOnceThenTheKeptAnswerIsUsed) {
  Prober p;
  EXPECT_EQ(p.probe(), kTen);
  EXPECT_EQ(p.asked(), 1u);
  EXPECT_EQ(p.processes.runLimits(), std::vector<int>{kProbeLimitMs}) << "the probe has a time bound";
  // The program's path appears as plain text in the written cache.
  EXPECT_NE(p.cached().find(p.gs), std::string::npos) << p.cached();
  p.answers("1 950\n");  // were it asked again, the answer would differ
  EXPECT_EQ(p.probe(), kTen);
  EXPECT_EQ(p.asked(), 1u);
  EXPECT_TRUE(p.diagnostics.said().empty());
}

// Each case fills the cache with kTen and then changes the program or its path. With "1 950" now
// answered, the next probe must run again (two runs), and the one after must hit the new entry
// (still two).
TEST(ProbeCache, AChangedOrReplacedProgramIsAskedAgain) {
  struct Case { const char* what; std::function<std::string(Prober&)> change; };
  const Case cases[] = {
      {"a new size", [](Prober& p) { p.dir.write("bin/gs", "Ghostscript, second and longer build"); return p.gs; }},
      {"a new modification time",
       [](Prober& p) {
         // Only the stamp moves, by one second; the content and size stay the same.
         fs::last_write_time(p.gs, fs::last_write_time(p.gs) + std::chrono::seconds(1));
         return p.gs;
       }},
      {"another file of the same size and time",
       [](Prober& p) {
         // "other" and "first" have the same length, so the new file matches in size. With the old
         // time copied onto it, it matches in time too; being asked again shows the key holds more
         // than path, size and time.
         p.dir.write("bin/gs.new", "Ghostscript, other build");
         fs::last_write_time(p.dir / "bin/gs.new", fs::last_write_time(p.gs));
         fs::rename(p.dir / "bin/gs.new", p.gs);
         return p.gs;
       }},
      {"another path", [](Prober& p) {
         // The copy has no entry of its own, since its path differs.
         fs::copy_file(p.gs, p.dir / "bin/gs2");
         return p.dir / "bin/gs2";
       }}};
  for (const auto& c : cases) {
    Prober p;
    EXPECT_EQ(p.probe(), kTen);
    std::string changed = c.change(p);
    p.answers("1 950\n");
    EXPECT_EQ(p.probe(changed), kNineFifty) << c.what;
    EXPECT_EQ(p.asked(), 2u) << c.what;
    EXPECT_EQ(p.probe(changed), kNineFifty) << c.what << ": and then kept";
    EXPECT_EQ(p.asked(), 2u) << c.what;
  }
}

// Ten copies are probed in turn: odd i answers "0 10000" (kTen), even i answers "1 950"
// (kNineFifty). Afterwards gs3 to gs10 must be served from the cache and gs1 must be asked again.
TEST(ProbeCache, SeveralGhostscriptsAreKeptTheLatestEightOfThem) {
  Prober p;
  for (int i = 1; i <= 10; ++i) {
    fs::copy_file(p.gs, p.dir / ("bin/gs" + std::to_string(i)));
    p.answers(i % 2 ? "0 10000\n" : "1 950\n");
    p.probe(p.dir / ("bin/gs" + std::to_string(i)));
  }
  EXPECT_EQ(p.asked(), 10u);
  // Any rerun from here on would both add to asked() and return kOlderForm, so a miss shows up
  // twice.
  p.answers("garbage");
  for (int i = 3; i <= 10; ++i)
    EXPECT_EQ(p.probe(p.dir / ("bin/gs" + std::to_string(i))), i % 2 ? kTen : kNineFifty) << i;
  EXPECT_EQ(p.asked(), 10u) << "each of the latest eight is kept with its own answer";
  p.probe(p.dir / "bin/gs1");
  EXPECT_EQ(p.asked(), 11u) << "the oldest is gone";
}

// A cache file that was damaged, cut short, written by another version or
// grown past any size of ours is not trusted: the probe runs again and the
// file is written anew.
TEST(ProbeCache, AMalformedCacheIsAskedAgainAndWrittenAnew) {
  // Each case rebuilds the cache text from the header line and the entry line of a freshly written
  // file. kept says whether that text must still serve.
  struct Case { const char* what; std::function<std::string(const std::string&, const std::string&)> text; bool kept; };
  using H = const std::string&;  // the header line and the entry line of the file as written
  const Case cases[] = {
      {"as written (the control)", [](H h, H e) { return h + e; }, true},
      {"empty", [](H, H) { return std::string(); }, false},
      {"garbage", [](H, H) { return std::string("garbage\n"); }, false},
      {"another version", [](H, H e) { return "tolvane ghostscript-probe 2\n" + e; }, false},
      {"no header", [](H, H e) { return e; }, false},
      {"an entry cut short", [](H h, H e) { return h + e.substr(0, e.size() / 2) + "\n"; }, false},
      {"a flag out of range", [](H h, H e) { return h + "2" + e.substr(1); }, false},
      {"CR LF lines",
       [](H h, H e) { return h.substr(0, h.size() - 1) + "\r\n" + e.substr(0, e.size() - 1) + "\r\n"; }, false},
      {"too large", [](H h, H e) { return h + e + std::string(70000, '#') + "\n"; }, false}};
  for (const auto& c : cases) {
    Prober p;
    p.probe();
    const std::string written = p.cached();
    // header keeps its '\n'. If the file had no newline, find's npos + 1 wraps to 0, giving an
    // empty header and the whole text as entry.
    const std::string header = written.substr(0, written.find('\n') + 1), entry = written.substr(header.size());
    ASSERT_FALSE(entry.empty()) << written;
    // "a flag out of range" swaps the entry's first character for '2'. "too large" appends a
    // 70000-character line.
    p.dir.write("cache/tolvane/ghostscript-probe", c.text(header, entry));
    p.answers("1 950\n");
    // A kept file gives kTen from one run. Any other file gives kNineFifty from a second run.
    EXPECT_EQ(p.probe(), c.kept ? kTen : kNineFifty) << c.what;
    EXPECT_EQ(p.asked(), c.kept ? 1u : 2u) << c.what;
    // With "garbage" answered, only the rewritten file can still yield the same pair without a
    // third run.
    p.answers("garbage");
    EXPECT_EQ(p.probe(), c.kept ? kTen : kNineFifty) << c.what << ": the file written anew serves";
    EXPECT_EQ(p.asked(), c.kept ? 1u : 2u) << c.what;
  }
}

// Either cache/tolvane is a file, so the folder can't be made, or a folder sits at the cache
// file's own name. The answer is still right, but it is asked anew each time, and each failed
// write says one line naming the cache path.
TEST(ProbeCache, ACacheThatCantBeWrittenIsNoError) {
  struct Case { const char* what; std::function<void(Prober&)> prepare; };
  const Case cases[] = {
      {"its folder is a file", [](Prober& p) { p.dir.write("cache/tolvane", "a file, not a folder"); }},
      {"a folder at its name", [](Prober& p) { fs::create_directories(p.cache + "/inside"); }}};
  for (const auto& c : cases) {
    Prober p;
    c.prepare(p);
    EXPECT_EQ(p.probe(), kTen) << c.what;
    EXPECT_EQ(p.probe(), kTen) << c.what;
    EXPECT_EQ(p.asked(), 2u) << c.what << ": asked each time";
    ASSERT_EQ(p.diagnostics.said().size(), 2u) << c.what << ": one line each time";
    EXPECT_NE(p.diagnostics.said()[0].find(p.cache), std::string::npos) << p.diagnostics.said()[0];
  }
}

// A symbolic link planted at the cache's name is replaced, never written
// through: the file it points at stays as it was, or missing.
TEST(ProbeCache, ALinkAtTheCacheNameIsNotWrittenThrough) {
  // true covers a link to an existing file; false covers a dangling link.
  for (bool targetExists : {true, false}) {
    Prober p;
    if (targetExists) p.dir.write("victim", "not the cache's");
    fs::create_directories(p.dir / "cache/tolvane");
    fs::create_symlink(p.dir / "victim", p.cache);
    EXPECT_EQ(p.probe(), kTen);
    EXPECT_EQ(fs::exists(p.dir / "victim"), targetExists);
    if (targetExists) {
      EXPECT_EQ(p.dir.read("victim"), "not the cache's");
    }
    // The name now holds something other than the link, and the next probe with a different answer
    // is served from it.
    EXPECT_FALSE(fs::is_symlink(p.cache));
    p.answers("1 950\n");
    EXPECT_EQ(p.probe(), kTen) << "the new file serves";
    EXPECT_EQ(p.asked(), 1u);
  }
}

// Four failures: the run fails (exit -1), a nonzero exit with a well-formed answer, exit 0 with
// unparsable output, and a timeout. Each yields kOlderForm and writes no cache, so the next good
// probe runs again.
TEST(ProbeCache, AProbeWithoutAnAnswerIsNotKept) {
  // The final true marks the run as timed out; only that case may say the stall line.
  RunResult timedOut{true, 143, "", std::nullopt, true};
  for (const auto& r : {RunResult{false, -1, ""}, RunResult{true, 1, "0 10000\n"}, RunResult{true, 0, "garbage"},
                        timedOut}) {
    Prober p;
    p.processes.setRunResult(r);
    EXPECT_EQ(p.probe(), kOlderForm);
    EXPECT_FALSE(fs::exists(p.cache)) << r.output;
    EXPECT_EQ(p.diagnostics.saidSomething("did not say within 10 s"), r.timedOut) << "a stall is told";
    p.answers("0 10000\n");
    EXPECT_EQ(p.probe(), kTen);
    EXPECT_EQ(p.asked(), 2u);
  }
}

// An empty cache path turns keeping off: both probes run, nothing is written, and nothing is
// reported.
TEST(ProbeCache, WithoutACacheFolderNothingIsKept) {
  Prober p;
  p.cache = "";
  p.probe();
  p.probe();
  EXPECT_EQ(p.asked(), 2u);
  EXPECT_EQ(p.dir.entries(), 1) << "only bin/";
  EXPECT_TRUE(p.diagnostics.said().empty());
}

// The converter asks once: its second conversion takes the kept answer.
TEST(ProbeCache, TheSecondConversionTakesTheKeptAnswer) {
  Job j;
  // Points the cache at the job's own folder so the first conversion's probe is kept there.
  j.probeCache = j.dir / "home/.cache/tolvane/ghostscript-probe";
  j.ghostscriptWrites();
  EXPECT_EQ(j.convert("\"" + j.ps() + "\" /a"), kExitOk);
  j.dir.write("Brief.ps", "%!PS\n");
  // Were the probe run again, this answer would differ from the kept one.
  j.processes.setRunResult({true, 0, "1 904\n"});
  EXPECT_EQ(j.convert("\"" + j.ps() + "\" /a"), kExitOk);
  // runs() holds only probes and started() only conversions: one probe served both conversions.
  EXPECT_EQ(j.processes.runs().size(), 1u);
  ASSERT_EQ(j.processes.started().size(), 2u);
  EXPECT_EQ(j.processes.started()[1].commandLine.find(".setpdfwrite"), std::string::npos)
      << "Ghostscript 10's kept answer: no .setpdfwrite";
}
