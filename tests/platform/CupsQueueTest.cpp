// The pure side of the CUPS spooler: the PPD's defaults, the attributes of
// the requests that make a queue, and what the scheduler's answers mean.
#include <cups/ipp.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "base/PaperSize.h"
#include "platform/linux/support/CupsQueue.h"

using namespace tolvane;

namespace {

TEST(CupsQueue, DefaultPageSizeRewritesTheFourDefaultsOnly) {
  // The input mixes LF and CRLF line ends, an option line for PageSize, an unrelated default for
  // InputSlot and a comment line naming DefaultPageSize; only the four default lines change, each
  // keeping its own line end, and the last line has no end at all.
  std::string ppd =
      "*PPD-Adobe: \"4.3\"\n*DefaultPageSize: Letter\n*PageSize Letter/US Letter: \"<<>>\"\n"
      "*DefaultPageRegion: Letter\r\n*DefaultImageableArea: Letter\n*DefaultPaperDimension: Letter\n"
      "*DefaultInputSlot: Default\n*% *DefaultPageSize: Letter";
  std::string out = withDefaultPageSize(ppd, "A4");
  EXPECT_EQ(out,
            "*PPD-Adobe: \"4.3\"\n*DefaultPageSize: A4\n*PageSize Letter/US Letter: \"<<>>\"\n"
            "*DefaultPageRegion: A4\r\n*DefaultImageableArea: A4\n*DefaultPaperDimension: A4\n"
            "*DefaultInputSlot: Default\n*% *DefaultPageSize: Letter");
  EXPECT_EQ(withDefaultPageSize("*DefaultPageSize: Letter", "A4"), "*DefaultPageSize: A4") << "a last line without end";
}

// The PPD built in is the file that the administrator's lpadmin takes, and
// it has every page size that the machine may name, for each keyword whose
// default follows it.
TEST(CupsQueue, TolvanesPpdIsTheShippedFileWithEveryPageSizeOfTheMachine) {
  // TOLVANE_SOURCE_DIR names the source folder, so the PPD built into the program is compared byte
  // for byte with the shipped file.
  std::ifstream in(std::string(TOLVANE_SOURCE_DIR) + "/cups/Tolvane.ppd", std::ios::binary);
  std::stringstream shipped;
  shipped << in.rdbuf();
  ASSERT_EQ(std::string(tolvanePpd()), shipped.str());
  // For each papersize name, pageSizeFromPapersize gives a PPD size name; after rewriting the
  // defaults to that size, all four keywords must have both an option line for the size and a
  // default line naming it.
  for (const char* paper : {"a3", "a4", "a5", "letter", "legal", "executive", "tabloid"}) {
    const std::string size = pageSizeFromPapersize(paper);
    const std::string ppd = withDefaultPageSize(std::string(tolvanePpd()), size);
    for (const std::string keyword : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"}) {
      EXPECT_NE(ppd.find("\n*" + keyword + " " + size + "/"), std::string::npos) << keyword << " " << size;
      EXPECT_NE(ppd.find("\n*Default" + keyword + ": " + size + "\n"), std::string::npos) << keyword << " " << size;
    }
  }
}

TEST(CupsQueue, CreateRequestMakesAStoppedUnsharedQueueOnTheTolvaneDevice) {
  using G = IppGroup;
  using K = IppKind;
  // The queue is created stopped (printer-state 5), refusing jobs, not shared and aborting a job
  // on error, on the device tolvane:/; the requesting user is the third member of NewQueue and the
  // info text the second.
  std::vector<IppAttribute> expected = {
      {G::Operation, K::Uri, "printer-uri", "ipp://localhost/printers/Tolvane"},
      {G::Operation, K::Name, "requesting-user-name", "anna"},
      {G::Printer, K::Uri, "device-uri", "tolvane:/"},
      {G::Printer, K::Text, "printer-info", "PDF Datei erstellen"},
      {G::Printer, K::Boolean, "printer-is-shared", "false"},
      {G::Printer, K::Name, "printer-error-policy", "abort-job"},
      {G::Printer, K::Enum, "printer-state", "5"},
      {G::Printer, K::Boolean, "printer-is-accepting-jobs", "false"}};
  EXPECT_EQ(createQueueAttributes({"Tolvane", "PDF Datei erstellen", "anna"}), expected);
}

TEST(CupsQueue, OpenRequestSetsThePolicyBeforeItEnables) {
  using G = IppGroup;
  using K = IppKind;
  // With an empty info string, openQueueAttributes still sends no printer-info.
  NewQueue q{"Tolvane", "", "root"};
  // printer-op-policy comes third, ahead of state 3 (idle) and accepting jobs, so the policy is
  // set before the queue takes jobs.
  std::vector<IppAttribute> withPolicy = {
      {G::Operation, K::Uri, "printer-uri", "ipp://localhost/printers/Tolvane"},
      {G::Operation, K::Name, "requesting-user-name", "root"},
      {G::Printer, K::Name, "printer-op-policy", "tolvane"},
      {G::Printer, K::Enum, "printer-state", "3"},
      {G::Printer, K::Boolean, "printer-is-accepting-jobs", "true"}};
  EXPECT_EQ(openQueueAttributes(q, true), withPolicy);
  std::vector<IppAttribute> without = withPolicy;
  // Without a policy the list is the same minus that third attribute.
  without.erase(without.begin() + 2);
  EXPECT_EQ(openQueueAttributes(q, false), without);
}

TEST(CupsQueue, QueueNames) {
  // Letters beyond ASCII, digits, hyphens, underscores and dots are accepted; the empty name,
  // blanks, tabs, slash, hash, backslash and both kinds of quote are refused, and 127 characters
  // is the longest name accepted.
  for (const char* good : {"Tolvane", "tolvane-2", "T_o.l", "Grüße"}) EXPECT_TRUE(isCupsQueueName(good)) << good;
  for (const std::string& bad : {std::string(), std::string("To lvane"), std::string("a/b"), std::string("a#b"),
                                std::string("a\\b"), std::string("a\"b"), std::string("a'b"), std::string("a\tb"),
                                std::string(128, 'x')})
    EXPECT_FALSE(isCupsQueueName(bad)) << bad;
  EXPECT_TRUE(isCupsQueueName(std::string(127, 'x')));
}

TEST(CupsQueue, ErrorNumbersForIppStatus) {
  struct Case {
    int status, errorNumber;
  } cases[] = {{IPP_STATUS_OK, 0},
               {IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED, 0},
               {IPP_STATUS_ERROR_FORBIDDEN, EACCES},
               {IPP_STATUS_ERROR_NOT_AUTHENTICATED, EACCES},
               {IPP_STATUS_ERROR_NOT_AUTHORIZED, EACCES},
               {IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, EACCES},
               {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, ENOENT},
               {IPP_STATUS_ERROR_NOT_FOUND, ENOENT},
               {IPP_STATUS_ERROR_NOT_POSSIBLE, EINVAL},
               {IPP_STATUS_ERROR_BAD_REQUEST, EINVAL},
               {IPP_STATUS_ERROR_INTERNAL, EIO},
               {IPP_STATUS_ERROR_DEVICE, EIO}};
  // Both OK statuses map to 0; authentication and permission refusals map to EACCES, a missing
  // service or object to ENOENT, a request the scheduler can't carry out to EINVAL, and internal
  // or device faults to EIO.
  for (const Case& c : cases) EXPECT_EQ(errnoForIppStatus(c.status), c.errorNumber) << std::hex << c.status;
}

}  // namespace
