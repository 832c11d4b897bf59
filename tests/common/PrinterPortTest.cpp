// The print command's printer: found by name, its port read as a file.
#include <gtest/gtest.h>

#include <cerrno>

#include "common/PrinterPort.h"
#include "platform/fake/FakeSpooler.h"

using namespace tolvane;

// portFile splits a port string into its folder and file name, or returns no value when the port
// names no usable file.
TEST(PrinterPort, APortIsAnAbsoluteFileInAFolder) {
  struct Case { std::string port; std::optional<std::string> folder, file; };
  // Only absolute paths with a real last component are accepted, and that component may be at most
  // 255 bytes. A file directly under the root gets the folder "/". Device-style names, relative
  // paths, trailing slashes, "." and "..", empty text and any control character are refused.
  // Control characters here include CR, tab, DEL and a NUL kept inside the string by its explicit
  // length of 22.
  for (const Case& c : std::vector<Case>{
           {"/home/ute/programs/Tolvane/Tolvane.ps", "/home/ute/programs/Tolvane", "Tolvane.ps"},
           {"/srv/spool dir/tolvane.ps", "/srv/spool dir", "tolvane.ps"},
           {"/tolvane.ps", "/", "tolvane.ps"},
           {"/srv/" + std::string(255, 'x'), "/srv", std::string(255, 'x')},
           {"/srv/" + std::string(256, 'x'), std::nullopt, std::nullopt},
           {"LPT1:", std::nullopt, std::nullopt},
           {"FILE:", std::nullopt, std::nullopt},
           {"spool/tolvane.ps", std::nullopt, std::nullopt},
           {"/srv/spool/", std::nullopt, std::nullopt},
           {"/", std::nullopt, std::nullopt},
           {"/srv/spool/.", std::nullopt, std::nullopt},
           {"/srv/spool/..", std::nullopt, std::nullopt},
           {"", std::nullopt, std::nullopt},
           // A control character names no file anyone meant (a store can
           // hold one in a value written as hex(1): bytes).
           {"/nonexistent\nPPD: DefaultPageSize=Letter\n/x/tolvane.ps", std::nullopt, std::nullopt},
           {"/srv/spool/tolvane.ps\r", std::nullopt, std::nullopt},
           {"/srv/sp\tool/tolvane.ps", std::nullopt, std::nullopt},
           {"/srv/spool/tol\x7fvane.ps", std::nullopt, std::nullopt},
           {std::string("/srv/spool/tolvane.ps\0", 22), std::nullopt, std::nullopt},
       }) {
    auto f = portFile(c.port);
    // ASSERT stops the loop before folder and file are dereferenced for a case expected to fail.
    ASSERT_EQ(f.has_value(), c.folder.has_value()) << c.port;
    if (f) {
      EXPECT_EQ(f->folder, *c.folder) << c.port;
      EXPECT_EQ(f->fileName, *c.file) << c.port;
    }
  }
}

// findPrinter compares whole names without regard to case. A longer name listed first, such as
// "Tolvane Kopie", must not match "tolvane".
TEST(PrinterPort, APrinterIsFoundByItsWholeNameInAnyCase) {
  FakeSpooler spooler;
  spooler.printerList = {{"Tolvane Kopie", "/b/tolvane.ps", "Apple LaserWriter", ""},
                         {"TOLVANE", "/a/tolvane.ps", "Apple LaserWriter", ""}};
  auto p = findPrinter(spooler, "tolvane");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->port, "/a/tolvane.ps");
  // A name that is only a prefix of a listed printer is not found and gives ENOENT.
  EXPECT_EQ(findPrinter(spooler, "Tolvan").failure().errorNumber, ENOENT) << "no part of a name";
  // Making the fake refuse the printer listing with EACCES must give that error back unchanged,
  // not ENOENT.
  spooler.refuse["printers"] = {EACCES};
  EXPECT_EQ(findPrinter(spooler, "Tolvane").failure().errorNumber, EACCES) << "a failed listing is no missing printer";
}
