/*
 * Builds the state the CUPS end-to-end tests share and the helpers they use. A gtest global
 * environment creates the private cupsd, the distribution and two users once, and keeps the first
 * failure in problem. Each CupsSuite test then skips unless root and fails with that text when the
 * shared setup broke. The static accessors dereference the shared objects, so they are valid only
 * after the environment's SetUp ran as root. The lp and PDF helpers act as a given user against
 * the private cupsd.
 */
#include "CupsSuite.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "e2e/PostScript.h"

namespace fs = std::filesystem;

namespace tolvane::test {

namespace {

// Made before the first test and removed after the last, also when a test
// fails; the objects' destructors stop cupsd and remove the users.
class Shared : public ::testing::Environment {
 public:
  // Without root it returns with every pointer null; CupsSuite::SetUp skips before any accessor
  // runs. setUpTolvane writes its own reason into problem. The idle user's assistant is stopped
  // only when both users were set up.
  void SetUp() override {
    if (::geteuid() != 0) return;
    cups = std::make_unique<PrivateCups>();
    dist = std::make_unique<Distribution>();
    printing = std::make_unique<ThrowAwayUser>();
    idle = std::make_unique<ThrowAwayUser>();
    if (!cups->ready()) problem = cups->problem();
    else if (!printing->made() || !idle->made()) problem = "useradd failed";
    else if (printing->setUpTolvane(dist->path(), problem) && idle->setUpTolvane(dist->path(), problem))
      idle->stopAssistant();
  }
  // The users go before the distribution, and cupsd is stopped last.
  void TearDown() override {
    printing.reset();
    idle.reset();
    dist.reset();
    cups.reset();
  }
  std::unique_ptr<PrivateCups> cups;
  std::unique_ptr<Distribution> dist;
  std::unique_ptr<ThrowAwayUser> printing, idle;
  std::string problem;
};

// gtest takes ownership of the environment. It is registered during static initialisation, so it
// exists before any test runs.
Shared* const shared = static_cast<Shared*>(::testing::AddGlobalTestEnvironment(new Shared));

}  // namespace

std::string spoolFolder(const ThrowAwayUser& u) { return u.home(".local/share/tolvane/programs/Tolvane"); }

void CupsSuite::SetUp() {
  if (::geteuid() != 0) GTEST_SKIP() << "the CUPS suite needs root (a backend drops to the job's user)";
  ASSERT_TRUE(shared->problem.empty()) << shared->problem;
}

// Prepends "/usr/bin/lp -d Tolvane". The id is the text from 14 characters after "request id is "
// up to the next space: "request id is Tolvane-3 (1 file(s))" gives "Tolvane-3".
std::string CupsSuite::lp(const ThrowAwayUser& u, std::vector<std::string> args, std::string* err) {
  args.insert(args.begin(), {"/usr/bin/lp", "-d", "Tolvane"});
  ProgramResult r = u.run(args, cups().clientEnv());
  if (err) *err = r.out + r.err;
  auto at = r.out.find("request id is ");
  if (r.exitStatus != 0 || at == std::string::npos) return {};
  return r.out.substr(at + 14, r.out.find(' ', at + 14) - at - 14);
}

std::string CupsSuite::waitForPdf(const ThrowAwayUser& u, const std::string& name) {
  std::string pdf = u.home("Desktop/" + name);
  // Waits up to 60 s for the file to exist with at least one page, then returns the path either
  // way; callers check that it exists.
  eventually([&] { return fs::exists(pdf) && pdfPages(pdf) > 0; }, 60);
  return pdf;
}

std::vector<std::string> CupsSuite::desktopPdfs(const ThrowAwayUser& u) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(u.home("Desktop")))
    if (e.path().extension() == ".pdf") names.push_back(e.path().filename());
  // Sorted, so that lists of names compare independently of directory order.
  std::sort(names.begin(), names.end());
  return names;
}

PrivateCups& CupsSuite::cups() { return *shared->cups; }
const Distribution& CupsSuite::dist() { return *shared->dist; }
ThrowAwayUser& CupsSuite::printing() { return *shared->printing; }
ThrowAwayUser& CupsSuite::idle() { return *shared->idle; }

}  // namespace tolvane::test
