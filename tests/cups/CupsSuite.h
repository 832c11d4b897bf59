#pragma once
// What the CUPS end-to-end tests share (root only): one private cupsd with
// the queue "Tolvane", a distribution folder and two throw-away users set
// up for Tolvane, made once for the whole binary and removed at its end
// whatever happened. "printing" has a running assistant, "idle" has its
// assistant stopped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PrivateCups.h"
#include "ThrowAwayUser.h"

#include "ProgramRunner.h"

namespace tolvane::test {


// The folder of the user's spool file, as Setup makes it.
std::string spoolFolder(const ThrowAwayUser& u);

class CupsSuite : public ::testing::Test {
 protected:
  void SetUp() override;
  // lp to the queue as the user; the job id ("Tolvane-3"), empty when lp failed.
  static std::string lp(const ThrowAwayUser& u, std::vector<std::string> args, std::string* err = nullptr);
  // The PDF on the user's desktop once it has pages (or after a minute).
  static std::string waitForPdf(const ThrowAwayUser& u, const std::string& name);
  // The PDFs on the user's desktop, by file name.
  static std::vector<std::string> desktopPdfs(const ThrowAwayUser& u);

  static PrivateCups& cups();
  static const Distribution& dist();
  static ThrowAwayUser& printing();
  static ThrowAwayUser& idle();
};

}  // namespace tolvane::test
