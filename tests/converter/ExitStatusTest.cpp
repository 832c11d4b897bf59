// The converter's exit status says whether a PDF was made: "&Abbrechen",
// closing the window or a signal before a PDF is not a success, and a
// Ghostscript that still runs is stopped, its file removed.
#include <gtest/gtest.h>

#include <climits>

#include "ConverterFixture.h"

using namespace tolvane;
using tolvane::test::Job;

namespace {
enum class Act { Cancel, Close };

void act(Converter& c, Act a) { a == Act::Cancel ? c.clickCommand2() : c.closeWindow(); }
}  // namespace

TEST(ExitStatus, EndingWithoutAPdfIsNotASuccess) {
  struct Case { const char* what; std::string commandLine; std::string settings; Act act; int code; };
  for (const auto& c : {Case{"cancel, file form", "\"BRIEF\"", "", Act::Cancel, kExitCancelled},
                        Case{"close, file form", "\"BRIEF\"", "", Act::Close, kExitCancelled},
                        Case{"close, no file", "", "", Act::Close, kExitCancelled},
                        Case{"close, quiet form", "/q /o /x/out.pdf /x/in.ps", "", Act::Close, kExitCancelled},
                        Case{"close, auto-run unticked", "\"BRIEF\" /a", "", Act::Close, kExitCancelled},
                        Case{"cancel, configuration", "config", "", Act::Cancel, kExitOk},
                        Case{"close, configuration", "config", "", Act::Close, kExitOk}}) {
    Job j(c.settings);
    std::string line = c.commandLine;
    if (auto at = line.find("BRIEF"); at != std::string::npos) line.replace(at, 5, j.ps());
    if (line.ends_with("/a")) j.clock.at(1000, [&] { j.converter->clickCheck(2, false); });
    ASSERT_EQ(j.start(line), -1) << c.what << ": the window waits";
    EXPECT_EQ(j.run([&] { act(*j.converter, c.act); }), c.code) << c.what;
    EXPECT_TRUE(j.processes.started().empty()) << c.what;
    EXPECT_TRUE(j.files.exists(j.ps())) << c.what;
  }
}

TEST(ExitStatus, ClosingDuringTheCountdownIsNotASuccess) {
  Job j;
  j.ghostscriptWrites();
  j.clock.at(1000, [&] { j.converter->closeWindow(); });
  EXPECT_EQ(j.start("\"" + j.ps() + "\" /a"), kExitCancelled);
  EXPECT_TRUE(j.processes.started().empty());
}

// The window stays after a PDF was made when it is neither opened nor
// announced: closing it then ends with success.
TEST(ExitStatus, ClosingAfterThePdfWasMadeIsASuccess) {
  Job j("openpdf = false\r\n");
  j.ghostscriptWrites();
  ASSERT_EQ(j.convert("\"" + j.ps() + "\""), -1);
  EXPECT_TRUE(j.files.exists(j.pdf()));
  EXPECT_EQ(j.run([&] { j.converter->closeWindow(); }), kExitOk);
  EXPECT_TRUE(j.files.exists(j.pdf())) << "the PDF stays";
}

// Closing the window (or a signal) while Ghostscript runs stops it, removes
// what it wrote so far and touches no older PDF.
TEST(ExitStatus, ClosingWhileGhostscriptRunsStopsItAndRemovesItsFile) {
  for (bool olderPdf : {false, true}) {
    Job j;
    j.ghostscriptWrites(INT_MAX);
    if (olderPdf) j.dir.write("Brief.pdf", "%PDF old");
    std::string written;
    j.clock.at(5000, [&] {
      written = Job::outputOf(j.processes.started().at(0).argv);
      j.dir.write(baseName(written), "%PDF-1.3 half");  // Ghostscript's output so far
      j.converter->closeWindow();
    });
    EXPECT_EQ(j.start("\"" + j.ps() + "\" /a"), kExitCancelled) << olderPdf;
    ASSERT_EQ(j.processes.started().size(), 1u);
    EXPECT_EQ(j.processes.stopped(), std::vector<TaskId>{j.processes.started()[0].id}) << "Ghostscript is stopped";
    EXPECT_FALSE(written.empty());
    EXPECT_FALSE(j.files.exists(written)) << "its file goes with it";
    EXPECT_TRUE(j.files.exists(j.ps()));
    if (olderPdf) {
      EXPECT_EQ(j.dir.read("Brief.pdf"), "%PDF old");
    }
    EXPECT_EQ(j.dir.entries(true), olderPdf ? 2 : 1) << "nothing else is left";
    EXPECT_TRUE(j.processes.detached().empty()) << "nothing is opened";
  }
}
