// The lines of a collection file that run collected jobs, as the assistant
// writes them and the converter reads them back.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "common/CollectionRuns.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using tolvane::test::TempDir;

TEST(CollectionRuns, TheRunLineNamesTheJobInAPostScriptString) {
  EXPECT_EQ(collectedJobName(7), "7.ps");
  EXPECT_EQ(collectionRunLine("/home/u/spool/", 12), "(/home/u/spool/12.ps) run");
  EXPECT_EQ(collectionRunLine("/a (b)\\c/", 1), "(/a \\(b\\)\\\\c/1.ps) run");
}

// Only the lines that run a collected job of the spool folder count, in
// their order: a bookmark, a job of another folder, another file of the
// spool folder, a number that is no job's, a line too long to be a run
// line and a last line without its ending are passed over or read as such.
TEST(CollectionRuns, TheJobsAreReadBackFromTheLinesThatRunThem) {
  for (std::string spool : {"/home/u/spool", "/a (b)\\c", "/ünïcode dir"}) {
    TempDir t;
    LinuxFiles files;
    const std::string folder = spool + "/";
    const std::string longLine(100000, '(');
    t.write("MultiDoc.ps", "[ /Title (Eins) /OUT pdfmark\r\n" + collectionRunLine(folder, 3) + "\r\n" +
                               collectionRunLine("/elsewhere/", 4) + "\r\n(" + folder + "tolvane.ps.1) run\r\n" +
                               "(" + folder + "05.ps) run\r\n(" + folder + "1234567890.ps) run\r\n" + longLine +
                               collectionRunLine(folder, 6) + "\r\n" + collectionRunLine(folder, 1) + "\r\n\r\n" +
                               collectionRunLine(folder, 2));
    EXPECT_EQ(collectedJobsRun(files, t / "MultiDoc.ps", spool),
              (std::vector<std::string>{folder + "3.ps", folder + "1.ps", folder + "2.ps"}))
        << spool;
  }
  LinuxFiles files;
  EXPECT_TRUE(collectedJobsRun(files, "/nonexistent/MultiDoc.ps", "/spool").empty());
}
