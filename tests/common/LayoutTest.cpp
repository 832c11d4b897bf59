/*
 * Checks Layout, the folders derived from a ProgramFiles folder and an optional working-folder
 * variable, and the names of collection files. currentLayout is driven through a fake environment,
 * registry and processes, so both the fallback to the user's data folder and the effect of each
 * variable can be seen.
 */
#include <gtest/gtest.h>

#include "common/Layout.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/fake/VirtualClock.h"

using namespace tolvane;

TEST(Layout, InstallationAndSpoolFolder) {
  struct Case {
    std::string programFiles, workingDirVariable;
    std::string install, working, named, converter, spoolFile;
  };
  // A trailing slash on ProgramFiles is dropped for installDir, but the working-folder variable is
  // kept as given; when it is set, workingDirAsNamed appends a slash, so /spool/ becomes /spool//,
  // while spoolFile still has a single separator. Without the variable, all three folder values
  // equal installDir.
  for (const auto& c : {
           Case{"/p", "", "/p/Tolvane", "/p/Tolvane", "/p/Tolvane", "/p/Tolvane/tolvane", "/p/Tolvane/tolvane.ps"},
           Case{"/p/", "", "/p/Tolvane", "/p/Tolvane", "/p/Tolvane", "/p/Tolvane/tolvane", "/p/Tolvane/tolvane.ps"},
           Case{"/p", "/spool", "/p/Tolvane", "/spool", "/spool/", "/p/Tolvane/tolvane", "/spool/tolvane.ps"},
           Case{"/p", "/spool/", "/p/Tolvane", "/spool/", "/spool//", "/p/Tolvane/tolvane", "/spool/tolvane.ps"},
       }) {
    Layout l = layoutFor(c.programFiles, c.workingDirVariable);
    SCOPED_TRACE(c.programFiles + " " + c.workingDirVariable);
    EXPECT_EQ(l.installDir, c.install);
    EXPECT_EQ(l.workingDir, c.working);
    EXPECT_EQ(l.workingDirAsNamed(), c.named);
    EXPECT_EQ(l.converterPath(), c.converter);
    EXPECT_EQ(l.spoolFile(), c.spoolFile);
    EXPECT_EQ(l.inSpoolFolder(kStep1FileName), joinPath(c.working, "Step1.ps"));
  }
}

TEST(Layout, CurrentLayoutAsksProgramFilesDirAndTheVariable) {
  FakeProcesses processes;
  VirtualClock clock;
  FakeEnvironment env;
  MemoryRegistry store;
  Registery1 registry{store};
  CapturedDiagnostics diagnostics;
  WinFunc1 win{processes, clock, env, registry, UserFolders{"/h", "/h/.config", "/h/.local/share", "/h/Desktop"},
               diagnostics, false};
  // With neither variable set, the working folder lies under the data folder given to WinFunc1,
  // here /h/.local/share.
  EXPECT_EQ(currentLayout(env, win).workingDir, "/h/.local/share/tolvane/programs/Tolvane");
  env.set("ProgramFiles", "/opt/programs");
  EXPECT_EQ(currentLayout(env, win).converterPath(), "/opt/programs/Tolvane/tolvane");
  // Setting the working-folder variable moves the spool file but leaves installDir on
  // ProgramFiles.
  env.set("tolvaneworkingdir", "/var/spool/tolvane");
  Layout l = currentLayout(env, win);
  EXPECT_EQ(l.spoolFile(), "/var/spool/tolvane/tolvane.ps");
  EXPECT_EQ(l.installDir, "/opt/programs/Tolvane");
}

TEST(Layout, TheCollectionFolderEndsWithOneSeparator) {
  EXPECT_EQ(collectionFolder("/home/u/.local/share/tolvane/programs/Tolvane"),
            "/home/u/.local/share/tolvane/programs/Tolvane/");
  EXPECT_EQ(collectionFolder("/srv/spool/"), "/srv/spool/");
}

TEST(Layout, CollectionFileNames) {
  EXPECT_EQ(collectionFileName(1), "MultiDoc.ps");
  EXPECT_EQ(collectionFileName(2), "MultiDoc (2).ps");
  EXPECT_EQ(collectionFileName(37), "MultiDoc (37).ps");
  for (int n : {1, 2, 9, 10, 12345}) EXPECT_TRUE(isCollectionFileName(collectionFileName(n))) << n;
  struct Case {
    const char* name;
    bool collection;
  };
  // Matching ignores case; a numbered name needs a space and a number from 2 upward with no
  // leading zero, so (1), (0) and (02) fail, and the nine-digit 999999999 passes while the
  // ten-digit 1234567890 fails.
  for (const auto& c : {Case{"multidoc.ps", true}, Case{"MULTIDOC (3).PS", true}, Case{"MultiDoc (999999999).ps", true},
                        Case{"MultiDoc (1).ps", false}, Case{"MultiDoc (0).ps", false}, Case{"MultiDoc (02).ps", false},
                        Case{"MultiDoc ().ps", false}, Case{"MultiDoc (2a).ps", false}, Case{"MultiDoc (-2).ps", false},
                        Case{"MultiDoc (1234567890).ps", false}, Case{"MultiDoc(2).ps", false},
                        Case{"MultiDoc (2).pdf", false}, Case{"MultiDoc.pdf", false}, Case{"xMultiDoc.ps", false},
                        Case{"MultiDoc (2) (3).ps", false}, Case{"", false}})
    EXPECT_EQ(isCollectionFileName(c.name), c.collection) << c.name;
}
