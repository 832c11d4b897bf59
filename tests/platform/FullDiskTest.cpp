// Whole-file writes on a disk that fills up: a child process whose files
// can't grow past a few bytes (RLIMIT_FSIZE, with SIGXFSZ ignored, so that
// write() fails with EFBIG as it would with ENOSPC). A failed write must be
// reported and must leave the old file as it was, and nothing beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "SamplePdf.h"
#include "TempDir.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/linux/LinuxFiles.h"
#include "BuiltPdfReader.h"
#include "platform/linux/LinuxRegistry.h"

using namespace tolvane;
using namespace tolvane::test;
namespace fs = std::filesystem;

namespace {

constexpr rlim_t kRoom = 1024;
const std::string kOld = "the old bytes\n";

// Runs what in a child whose files can't grow past kRoom bytes; its answer.
bool inFullDisk(const std::function<bool()>& what) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {kRoom, kRoom};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(what() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int entries(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

}  // namespace

TEST(FullDisk, EveryWholeFileWriteFailsAndLeavesTheOldFile) {
  const std::string big(4 * kRoom, 'x');
  using Write = std::function<Status(const LinuxFiles&, const std::string&)>;
  const std::pair<const char*, Write> cases[] = {
      {"writeAtomically", [&](const LinuxFiles& f, const std::string& p) { return f.writeAtomically(p, big); }},
      {"writeReplacing", [&](const LinuxFiles& f, const std::string& p) { return f.writeReplacing(p, big); }},
      {"writeText", [&](const LinuxFiles& f, const std::string& p) { return f.writeText(p, big); }},
  };
  for (const auto& [name, write] : cases) {
    for (bool throughLink : {false, true}) {
      TempDir t;
      t.write("data/file", kOld);
      std::string path = t / "data/file";
      if (throughLink) {
        fs::create_symlink(t / "data/file", t / "data/link");
        path = t / "data/link";
      }
      const int before = entries(t / "data");
      bool told = inFullDisk([&] {
        Status s = write(LinuxFiles(), path);
        return !s && s.failure().errorNumber == EFBIG;
      });
      EXPECT_TRUE(told) << name << (throughLink ? " through a link" : "") << ": the failure was not reported";
      EXPECT_EQ(t.read("data/file"), kOld) << name;
      EXPECT_EQ(entries(t / "data"), before) << name << ": something was left beside the file";
      if (throughLink) {
        EXPECT_TRUE(fs::is_symlink(t / "data/link")) << name;
      }
    }
  }
}

TEST(FullDisk, ANewFileIsNotCreatedWhenItsBytesDidNotFit) {
  TempDir t;
  bool told = inFullDisk([&] {
    Status s = LinuxFiles().createExclusively(t / "new.ps", std::string(4 * kRoom, 'x'));
    return !s && s.failure().errorNumber == EFBIG;
  });
  EXPECT_TRUE(told);
  EXPECT_EQ(t.entries(), 0);
}

TEST(FullDisk, TheRegistryStoreKeepsItsBytesAndTheChangeFails) {
  TempDir t;
  const std::string old = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Old]\r\n\"Kept\"=\"yes\"\r\n\r\n";
  t.write("registry.reg", old);
  bool told = inFullDisk([&] {
    CapturedDiagnostics diagnostics;
    LinuxRegistry store(t / "registry.reg", diagnostics);
    bool changed = store.change([](RegistryTree& tree) {
      RegKey* key = tree.create("HKEY_CURRENT_USER", "Software\\New");
      key->setValue("Big", RegValue{REG_SZ, std::string(4 * kRoom, 'x') + '\0'});
      return true;
    });
    return !changed && diagnostics.saidSomething("registry store can't be written");
  });
  EXPECT_TRUE(told);
  EXPECT_EQ(t.read("registry.reg"), old);
}

// The writes into a file of the caller's own (which it removes on failure):
// a copy, and a PDF written anew with its title, say that they failed.
TEST(FullDisk, ACopyAndAPdfWithItsTitleSayThatTheyDidNotFit) {
  TempDir t;
  t.write("in.pdf", applicationPdf(""));
  ASSERT_GT(fs::file_size(t / "in.pdf"), kRoom);
  using Write = std::function<Status(const std::string&)>;
  const std::pair<const char*, Write> cases[] = {
      {"copyInto", [&](const std::string& to) { return LinuxFiles().copyInto(t / "in.pdf", to); }},
      {"writeWithTitle",
       [&](const std::string& to) { return builtPdfDocuments().writeWithTitle(t / "in.pdf", to, "Brief"); }},
  };
  for (const auto& [name, write] : cases) {
    t.write("out.pdf", "");
    bool told = inFullDisk([&] {
      Status s = write(t / "out.pdf");
      return !s && s.failure().errorNumber == EFBIG;
    });
    EXPECT_TRUE(told) << name << ": the failure was not reported";
  }
}
