// The quiet form of the conversion: "/q /o", the PDF, the PostScript file.
#include <gtest/gtest.h>

#include "ConverterFixture.h"
#include "base/CommandLine.h"

using namespace tolvane;
using tolvane::test::Job;

// Nothing is shown, deleted or opened; the exit status alone says whether
// Ghostscript made the PDF, which it writes beside it first.
TEST(QuietForm, EndsRightAfterGhostscript) {
  for (bool writes : {false, true}) {
    Job j;
    j.ghostscriptWrites(1, 0, writes);
    EXPECT_EQ(j.convert("/q /o " + (j.dir / "out.pdf") + " " + j.ps()), writes ? kExitOk : kExitFailed);
    ASSERT_EQ(j.processes.started().size(), 1u);
    const auto& started = j.processes.started()[0];
    EXPECT_TRUE(Job::isTempBeside(Job::outputOf(started.argv), j.dir / "out.pdf")) << started.commandLine;
    EXPECT_TRUE(started.commandLine.ends_with(" -f " + j.ps() + " -c \"[ /Title (out) /DOCINFO pdfmark\""))
        << started.commandLine;
    EXPECT_TRUE(j.boxes.shown().empty());
    EXPECT_TRUE(j.files.exists(j.ps()));
    EXPECT_EQ(j.files.exists(j.dir / "out.pdf"), writes);
    EXPECT_EQ(j.dir.entries(true), writes ? 2 : 1) << "nothing else is left";
    EXPECT_TRUE(j.processes.detached().empty());
  }
}

TEST(QuietForm, WithoutUsableNamesItSaysSo) {
  for (std::string tail : {"out.ps in.ps", "out.pdf", "\"out.pdf\" \"\"", "/tmp/x\"y.pdf /tmp/in.ps",
                           "/tmp/out.pdf /tmp/x\"y.ps"}) {
    Job j;
    EXPECT_EQ(j.convert("/q /o " + tail), kExitFailed) << tail;
    EXPECT_FALSE(j.diagnostics.said().empty()) << "says what is wrong with " << tail;
    EXPECT_EQ(j.lastMessage(), j.texts(Text::NoPdfMade)) << tail;
    EXPECT_TRUE(j.processes.started().empty()) << tail;
  }
}

// The converter's own text quotes a path with a blank or with "/a"; the
// quiet form takes it back plain, and Ghostscript gets each path intact.
TEST(QuietForm, PathsWithBlanksAndTheSwitchReachGhostscriptIntact) {
  for (std::string folder : {"ab dir", "a", "a b", "alice/x"}) {
    Job j;
    j.dir.write(folder + "/in.ps", "%!PS\n");
    std::string in = j.dir / (folder + "/in.ps"), out = j.dir / (folder + "/out.pdf");
    j.ghostscriptWrites();
    EXPECT_EQ(j.convert(converterCommandLine({"/q", "/o", out, in})), kExitOk) << folder;
    EXPECT_TRUE(j.boxes.shown().empty()) << folder;
    ASSERT_EQ(j.processes.started().size(), 1u) << folder;
    const auto& args = j.processes.started()[0].argv;
    ASSERT_GE(args.size(), 5u);
    EXPECT_TRUE(Job::isTempBeside(args[args.size() - 5].substr(13), out)) << j.processes.started()[0].commandLine;
    EXPECT_EQ(args[args.size() - 3], in) << j.processes.started()[0].commandLine;
    EXPECT_EQ(args.back(), "[ /Title (out) /DOCINFO pdfmark") << j.processes.started()[0].commandLine;
    EXPECT_TRUE(j.files.exists(out)) << folder;
    EXPECT_TRUE(j.files.exists(in)) << folder;
  }
}
