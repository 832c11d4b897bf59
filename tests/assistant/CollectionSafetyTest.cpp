// What a collection may touch: only its own files. The collection file and
// its PDF take free names, collected jobs are deleted only once their PDF
// exists, and jobs no PDF was made of go to the user.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CollectingFixture.h"

using namespace tolvane;
using tolvane::test::Collecting;
namespace fs = std::filesystem;

namespace {
// The bytes that the fixture's collect prints for a title, so a handed-over job can be compared
// with what was printed.
std::string job(const std::string& title) { return "%!PS\r\n%%Title: " + title + "\r\n"; }
}  // namespace

// Each case plants something at the desktop's MultiDoc names before the collection starts; the
// collection file must take the first name of the form MultiDoc (n).ps whose .ps and .pdf are both
// free, matching names regardless of case, and what was planted must stay as it was.
TEST(CollectionFile, TakesAFreeNameAndLeavesWhatStandsThereAlone) {
  struct Case {
    const char* what;
    std::function<void(Collecting&)> plant;
    const char* expected;  // the collection file's name
    std::function<void(Collecting&)> check;
  };
  const Case cases[] = {
      {"a link at MultiDoc.ps", [](Collecting& c) {
         c.dir.write("victim.txt", "keep");
         // A link at MultiDoc.ps is never written through: the victim keeps its text and the link
         // stays a link.
         fs::create_symlink(c.dir / "victim.txt", c.multiDoc());
       },
       "MultiDoc (2).ps", [](Collecting& c) {
         EXPECT_EQ(c.dir.read("victim.txt"), "keep");
         EXPECT_TRUE(fs::is_symlink(c.multiDoc()));
       }},
      {"a dangling link", [](Collecting& c) { fs::create_symlink(c.dir / "nowhere", c.multiDoc()); },
       "MultiDoc (2).ps", [](Collecting& c) { EXPECT_FALSE(c.exists(c.dir / "nowhere")); }},
      {"the user's own multidoc.ps", [](Collecting& c) { c.dir.write("home/Desktop/multidoc.ps", "mine"); },
       "MultiDoc (2).ps", [](Collecting& c) { EXPECT_EQ(c.dir.read("home/Desktop/multidoc.ps"), "mine"); }},
      {"the PDF of an earlier collection", [](Collecting& c) { c.dir.write("home/Desktop/MultiDoc.pdf", "first"); },
       "MultiDoc (2).ps", [](Collecting& c) { EXPECT_EQ(c.dir.read("home/Desktop/MultiDoc.pdf"), "first"); }},
      {"both taken once", [](Collecting& c) {
         // MultiDoc.ps rules out the plain name, and the PDF name that (2) would get is taken in
         // another case, so (3) is the first name with both files free.
         c.dir.write("home/Desktop/MultiDoc.ps", "a");
         c.dir.write("home/Desktop/multidoc (2).PDF", "b");
       },
       "MultiDoc (3).ps", [](Collecting& c) {
         EXPECT_EQ(c.dir.read("home/Desktop/MultiDoc.ps"), "a");
         EXPECT_EQ(c.dir.read("home/Desktop/multidoc (2).PDF"), "b");
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Collecting c;
    k.plant(c);
    c.collect("Eins");
    std::string written;
    c.converter({.checks = 2});
    c.clock.at(0, [&] { written = c.dir.read("home/Desktop/" + std::string(k.expected)); });
    c.assistant->clickMultiDocMode();
    EXPECT_EQ(c.collection, c.desktop(k.expected));
    // One job gives its bookmark line and its run line, then a closing empty line.
    EXPECT_EQ(written, c.runLines(1, "Eins") + "\r\n");
    EXPECT_TRUE(c.exists(Collecting::pdfOf(c.desktop(k.expected))));
    // The PDF exists, so the collected spool file goes.
    EXPECT_FALSE(c.exists(c.spool("1.ps"))) << "converted, so deleted";
    k.check(c);
  }
}

// Cancelling ("Abbrechen", the window closed) made no PDF, whatever the
// converter's status says; the jobs go only when their PDF exists.
TEST(CollectedJobs, AreDeletedOnlyWhenThisRunMadeTheirPdf) {
  struct Case {
    const char* what;
    Collecting::Converter converter;
    bool made;
  };
  // The Converter fields run checks, status, writesPdf, removes, pdfBytes. The cases show that
  // neither a success status nor a vanished collection file counts as a PDF, and that an empty PDF
  // with status 1 counts as none either.
  const Case cases[] = {
      {"converted", {1, 0, true, true, "%PDF"}, true},
      {"converted, DelPs false", {1, 0, true, false, "%PDF"}, true},
      {"cancelled, status success", {1, 0, false, false, ""}, false},
      {"cancelled, status failure", {1, 1, false, false, ""}, false},
      {"failed, empty PDF", {1, 1, true, false, ""}, false},
      {"gone without a PDF", {1, 0, false, true, ""}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Collecting c;
    c.collect("Eins");
    c.collect("Zwei");
    c.converter(k.converter);
    c.assistant->clickMultiDocMode();
    // Either way the spool files leave the spool folder: deleted when the PDF was made, moved into
    // MultiDoc Aufträge on the desktop otherwise.
    EXPECT_FALSE(c.exists(c.spool("1.ps")));
    EXPECT_FALSE(c.exists(c.spool("2.ps")));
    EXPECT_EQ(c.exists(c.handedOver("1.ps")), !k.made);
    EXPECT_EQ(c.exists(c.handedOver("2.ps")), !k.made);
    // A hand-over shows exactly one message box; a made PDF shows none.
    EXPECT_EQ(c.boxes.shown().size(), k.made ? 0u : 1u);
    if (!k.made) {
      EXPECT_EQ(c.dir.read("home/Desktop/MultiDoc Aufträge/2.ps"), job("Zwei"));
      EXPECT_FALSE(c.exists(c.multiDoc())) << "the collection file named jobs that have moved";
    }
    // When a PDF was made, the collection file is left to the converter, so a converter that keeps
    // it finds it still there.
    if (k.made && !k.converter.removes) {
      EXPECT_TRUE(c.exists(c.multiDoc())) << "the converter keeps it";
    }
  }
}

// After a failed collection the job count returns to zero and numbering restarts at 1; a second
// failure takes the next free folder name instead of adding to the first, and a later success
// collects only its own job.
TEST(CollectedJobs, AFailedCollectionGoesToTheUserOnceAndTheNextStartsEmpty) {
  Collecting c;
  c.collect("Eins");
  c.collect("Zwei");
  c.converterTakes(1, false);
  c.assistant->clickMultiDocMode();
  ASSERT_EQ(c.boxes.shown().size(), 1u);
  EXPECT_EQ(c.boxes.shown()[0].icon, Icon::Warning);
  EXPECT_NE(c.boxes.shown()[0].text.find("\"" + c.desktop("MultiDoc Aufträge") + "\""), std::string::npos)
      << c.boxes.shown()[0].text;
  EXPECT_EQ(c.dir.read("home/Desktop/MultiDoc Aufträge/1.ps"), job("Eins"));
  EXPECT_EQ(c.assistant->jobCount(), 0);

  c.assistant->clickMultiDocMode();
  c.collect("Drei");
  EXPECT_TRUE(c.exists(c.spool("1.ps"))) << "the numbers start at 1 again";
  c.converterTakes(1, false);
  c.assistant->clickMultiDocMode();
  EXPECT_EQ(c.dir.read("home/Desktop/MultiDoc Aufträge (2)/1.ps"), job("Drei")) << "a folder of its own";
  EXPECT_EQ(c.dir.read("home/Desktop/MultiDoc Aufträge/1.ps"), job("Eins"));

  c.assistant->clickMultiDocMode();
  c.collect("Vier");
  // Two checks, so the callback at 0 reads the collection file while the converter still runs.
  c.converterTakes(2, true);
  std::string written;
  c.clock.at(0, [&] { written = c.dir.read("home/Desktop/MultiDoc.ps"); });
  c.assistant->clickMultiDocMode();
  EXPECT_EQ(written, c.runLines(1, "Vier") + "\r\n") << "nothing of the failed ones";
  EXPECT_TRUE(c.exists(c.desktop("MultiDoc.pdf")));
  // Two boxes in all, one for each failed collection and none for the success.
  EXPECT_EQ(c.boxes.shown().size(), 2u);
}

// Files are planted before start is called again; at start-up each file that collectedJobsIn
// accepts goes to a desktop folder with a single box, while names it rejects stay in the spool
// folder untouched.
TEST(CollectedJobs, JobsLeftFromAnEarlierRunGoToTheUserAtStartUp) {
  Collecting c;
  for (const char* n : {"1.ps", "2.ps", "7.PS"}) c.dir.write("programs/Tolvane/" + std::string(n), n);
  for (const char* n : {"01.ps", "x1.ps", "1.ps.bak"}) c.dir.write("programs/Tolvane/" + std::string(n), "theirs");
  c.start();
  ASSERT_EQ(c.boxes.shown().size(), 1u);
  EXPECT_NE(c.boxes.shown()[0].text.find(c.desktop("MultiDoc Aufträge")), std::string::npos);
  EXPECT_EQ(c.dir.read("home/Desktop/MultiDoc Aufträge/1.ps"), "1.ps");
  // 7.PS arrives as 7.ps with its own contents: the rescue names the moved file by its number.
  EXPECT_EQ(c.dir.read("home/Desktop/MultiDoc Aufträge/7.ps"), "7.PS");
  for (const char* n : {"01.ps", "x1.ps", "1.ps.bak"}) EXPECT_TRUE(c.exists(c.spool(n))) << n << " is not ours";
  c.assistant->clickMultiDocMode();
  c.collect("Neu");
  // After the rescue the spool folder holds no numbered job, so the first new one takes 1 and is
  // the only job counted.
  EXPECT_TRUE(c.exists(c.spool("1.ps")));
  EXPECT_EQ(c.assistant->jobCount(), 1);
}

// A numbered spool file removed before switching off gets no run line in the collection file, and
// its absence shows no message box.
TEST(CollectedJobs, AJobTheUserRemovedIsLeftOut) {
  Collecting c;
  for (const char* t : {"Eins", "Zwei", "Drei"}) c.collect(t);
  fs::remove(c.spool("2.ps"));
  c.converterTakes(2, true);
  std::string written;
  c.clock.at(0, [&] { written = c.dir.read("home/Desktop/MultiDoc.ps"); });
  c.assistant->clickMultiDocMode();
  EXPECT_EQ(written, c.runLines(1, "Eins") + c.runLines(3, "Drei") + "\r\n");
  EXPECT_TRUE(c.exists(c.desktop("MultiDoc.pdf")));
  EXPECT_TRUE(c.boxes.shown().empty());
}

// A file that stands at a number (put there after start-up) keeps the job
// from taking that number: the job takes the next one, and the file is
// neither collected nor deleted.
TEST(CollectedJobs, AFileAtACollectedNumberIsNeitherCollectedNorDeleted) {
  Collecting c;
  c.dir.write("programs/Tolvane/1.ps", "theirs");
  c.collect("Eins");
  c.poll();
  // The planted 1.ps blocks that number, so the job took 2.
  EXPECT_TRUE(c.exists(c.spool("2.ps")));
  c.converterTakes(2, true);
  std::string written;
  c.clock.at(0, [&] { written = c.dir.read("home/Desktop/MultiDoc.ps"); });
  c.assistant->clickMultiDocMode();
  EXPECT_EQ(written, c.runLines(2, "Eins") + "\r\n");
  // The planted file is neither in the collection nor deleted; only 2.ps, which the collection
  // named, goes once its PDF exists.
  EXPECT_EQ(c.dir.read("programs/Tolvane/1.ps"), "theirs");
  EXPECT_FALSE(c.exists(c.spool("2.ps")));
}

TEST(CollectedJobs, ACollectionFileThatCantBeWrittenHandsTheJobsOver) {
  Collecting c;
  c.collect("Eins");
  // Set after start-up and still in force, so the output folder is read when the collection is
  // made; a missing folder means no converter, a box naming the folder, and the job kept beside
  // the spool folder.
  c.env.set("TolvaneOutputDir", c.dir / "missing");
  c.assistant->clickMultiDocMode();
  EXPECT_TRUE(c.processes.started().empty());
  ASSERT_EQ(c.boxes.shown().size(), 1u);
  EXPECT_NE(c.boxes.shown()[0].text.find("missing"), std::string::npos) << c.boxes.shown()[0].text;
  EXPECT_EQ(c.dir.read("programs/Tolvane/MultiDoc Aufträge/1.ps"), job("Eins")) << "kept beside the spool folder";
  EXPECT_NE(c.boxes.shown()[0].text.find(c.spool("MultiDoc Aufträge")), std::string::npos);
}

// Nor is a collection written into an output folder that is not the
// user's own: its jobs are kept beside the spool folder, and the message
// says why.
TEST(CollectedJobs, AnOutputFolderThatIsNotTheUsersOwnGetsNoCollection) {
  Collecting c;
  c.collect("Eins");
  // The fake reports the desktop as not the user's own; the expected text gives the owner's user
  // id as the reason, and nothing, not even an empty collection file, is written there.
  c.files.refuse(c.dir / "home/Desktop");
  c.assistant->clickMultiDocMode();
  EXPECT_TRUE(c.processes.started().empty());
  EXPECT_TRUE(fs::is_empty(c.desktop()));
  EXPECT_EQ(c.dir.read("programs/Tolvane/MultiDoc Aufträge/1.ps"), job("Eins"));
  ASSERT_EQ(c.boxes.shown().size(), 1u);
  EXPECT_NE(c.boxes.shown()[0].text.find("it belongs to user id 1001"), std::string::npos) << c.boxes.shown()[0].text;
  EXPECT_NE(c.boxes.shown()[0].text.find(c.spool("MultiDoc Aufträge")), std::string::npos);
}

// The collection file holds the user's printed jobs, and its PDF takes its
// mode: it is the user's alone, whatever the umask would give.
TEST(CollectionFile, IsTheUsersAlone) {
  // Under umask 022 a new file would be readable by group and others; the collection file must
  // still be 0600 while the converter runs, and the old umask is put back at the end.
  const mode_t before = ::umask(022);
  Collecting c;
  c.collect("Eins");
  c.converter({.checks = 2});
  mode_t mode = 0;
  c.clock.at(0, [&] {
    struct stat st;
    // Masking with 0777 keeps only the permission bits, dropping the file-type bits.
    if (::stat(c.multiDoc().c_str(), &st) == 0) mode = st.st_mode & 0777;
  });
  c.assistant->clickMultiDocMode();
  EXPECT_EQ(mode, 0600u);
  ::umask(before);
}

// A deletion that fails is told: a collected job that stays comes back to
// the user at the next start, and a collection file that stays names jobs
// that have moved.
TEST(CollectedJobs, AFileThatCantBeDeletedIsTold) {
  struct Case {
    const char* what;
    std::function<std::string(Collecting&)> undeletable;
    Collecting::Converter converter;
    const char* told;
  };
  const Case cases[] = {
      {"a collected job after its PDF", [](Collecting& c) { return c.spool("1.ps"); }, {1, 0, true, true, "%PDF"},
       "a collected job stays though its PDF was made: "},
      {"the collection file without a PDF", [](Collecting& c) { return c.multiDoc(); }, {1, 1, false, false, ""},
       "the collection file stays though no PDF was made of it: "},
  };
  // Each case makes one path undeletable; the assistant goes on, the file stays, and the
  // diagnostic joins the case's reason, the word delete, the path and the error text.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Collecting c;
    c.collect("Eins");
    const std::string path = k.undeletable(c);
    // Removal of this path fails with Permission denied, the text that the expected diagnostic
    // ends with.
    c.files.refuseRemoval(path);
    c.converter(k.converter);
    c.assistant->clickMultiDocMode();
    EXPECT_TRUE(c.exists(path));
    EXPECT_TRUE(c.diagnostics.saidSomething(std::string(k.told) + "delete " + path + ": Permission denied"))
        << (c.diagnostics.said().empty() ? "nothing said" : c.diagnostics.said().back());
  }
}
