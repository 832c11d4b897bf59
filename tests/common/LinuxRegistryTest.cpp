/*
 * Tests LinuxRegistry, a file-backed store used through Registery1 and importRegFile: its file
 * mode and text, concurrent writers, damaged, oversized and non-regular files, a lock held by
 * another process, a reader that may not wait, and stores that are symbolic links. Locking uses a
 * file beside the store named with a .lock suffix, which ForeignLock takes with flock to play
 * another process. The lock tests give the store an ActingClock, so the time spent waiting shows
 * in the clock's reading, and a callback can release the lock partway through a wait.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ActingClock.h"
#include "TempDir.h"
#include "common/Registery1.h"
#include "common/RegistryImport.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/VirtualClock.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxRegistry.h"
#include "platform/linux/support/LimitedChild.h"

using namespace tolvane;

namespace {
#if defined(__SANITIZE_ADDRESS__)
// True when the build uses AddressSanitizer, found through GCC's __SANITIZE_ADDRESS__ or Clang's
// __has_feature; the FIFO and device test then sets no memory limit.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif
}  // namespace
using tolvane::test::ActingClock;
using tolvane::test::TempDir;

namespace {
CapturedDiagnostics diagnostics;
}

TEST(LinuxRegistry, StoreIsATextFileOnlyItsOwnerCanRead) {
  TempDir t;
  LinuxRegistry store(t / "tolvane/registry.reg", diagnostics);
  Registery1 reg(store);
  ASSERT_EQ(reg.RegWrite("HKCU", "Software\\Tolvane", "Desktop", "/home/u/Desktop"), "True");
  struct stat st;
  ASSERT_EQ(::stat((t / "tolvane/registry.reg").c_str(), &st), 0);
  // The tolvane/ folder did not exist before the write, so the store made both it and the file;
  // only the owner's read and write bits may be set.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text = t.read("tolvane/registry.reg");
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Tolvane]\r\n\"Desktop\"=\"/home/u/Desktop\""), std::string::npos);
}

TEST(LinuxRegistry, TwoProcessesWritingAtOnceLoseNothing) {
  TempDir t;
  const std::string path = t / "registry.reg";
  constexpr int kWriters = 2, kEach = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    // Two forked writers each store 40 values on the same file; the parent reading back all 80
    // shows that no save overwrote the other's changes.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      LinuxRegistry store(path, diagnostics);
      Registery1 reg(store);
      bool ok = true;
      for (int i = 0; i < kEach; ++i)
        ok = reg.RegWrite("HKCU", "W" + std::to_string(w), "v" + std::to_string(i), std::to_string(i)) == "True" && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  LinuxRegistry store(path, diagnostics);
  Registery1 reg(store);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(reg.RegRead("HKCU", "W" + std::to_string(w), "v" + std::to_string(i)), std::to_string(i));
}

TEST(LinuxRegistry, ADamagedFileGivesFailureResultsAndIsNeverOverwritten) {
  TempDir t;
  const std::string damaged = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"v\"=\"unclosed\r\n";
  t.write("registry.reg", damaged);
  LinuxRegistry store(t / "registry.reg", diagnostics);
  Registery1 reg(store);
  EXPECT_EQ(reg.RegRead("HKCU", "Software", "v"), "nicht gefunden");
  EXPECT_EQ(reg.RegWrite("HKCU", "Software", "w", "x"), "False");
  EXPECT_EQ(reg.RegDelete("HKCU", "Software", "v"), "False");
  EXPECT_EQ(reg.RegSubkeys("HKCU", ""), "");
  EXPECT_TRUE(diagnostics.saidSomething(t / "registry.reg:4:"));
  EXPECT_EQ(t.read("registry.reg"), damaged);
}

TEST(LinuxRegistry, ImportMergesAnExportedFileAndRejectsADamagedOneWhole) {
  TempDir t;
  t.write("gs.reg",
          "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\AFPL Ghostscript\\7.04]\r\n"
          "\"GS_DLL\"=\"/usr/lib/gsdll32.dll\"\r\n");
  t.write("bad.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\nbroken\r\n");
  LinuxRegistry store(t / "registry.reg", diagnostics);
  Registery1 reg(store);
  reg.RegWrite("HKCU", "Keep", "v", "1");
  EXPECT_EQ(importRegFile(LinuxFiles(), store, t / "gs.reg"), "");
  EXPECT_EQ(reg.RegRead("HKLM", "software\\afpl ghostscript\\7.04", "gs_dll"), "/usr/lib/gsdll32.dll");
  EXPECT_EQ(reg.RegRead("HKCU", "Keep", "v"), "1");
  EXPECT_EQ(importRegFile(LinuxFiles(), store, t / "bad.reg"), t / "bad.reg:4: value line without a quoted name");
  EXPECT_EQ(reg.RegRead("HKCU", "A", "x"), "nicht gefunden");
  EXPECT_NE(importRegFile(LinuxFiles(), store, t / "missing.reg"), "");
}

// With the store itself unreadable, nothing is imported, the damaged store keeps its bytes, and
// the message names the imported file.
TEST(LinuxRegistry, ImportIntoADamagedStoreSaysThatNothingWasImported) {
  TempDir t;
  t.write("gs.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n");
  t.write("registry.reg", "REGEDIT4\r\nbroken\r\n");
  LinuxRegistry store(t / "registry.reg", diagnostics);
  EXPECT_EQ(importRegFile(LinuxFiles(), store, t / "gs.reg"),
            t / "gs.reg: not imported: the registry store can't be read or saved");
  EXPECT_EQ(t.read("registry.reg"), "REGEDIT4\r\nbroken\r\n");
  // A file too large to be a registry export is refused before it is read.
  std::filesystem::resize_file(t / "gs.reg", kMaxRegFileBytes + 1);
  // A fresh store rules out store damage as the cause: gs.reg, one byte past kMaxRegFileBytes, is
  // refused for its size alone.
  LinuxRegistry fresh(t / "fresh.reg", diagnostics);
  EXPECT_EQ(importRegFile(LinuxFiles(), fresh, t / "gs.reg"), t / "gs.reg: larger than 16 MB; not imported");
}

namespace {

// Another process's lock on the store: a lock on its own open file.
struct ForeignLock {
  int fd;
  // flock locks belong to the open file, so this separate descriptor conflicts with the store's
  // own lock even within one process.
  explicit ForeignLock(const std::string& store) : fd(::open((store + ".lock").c_str(), O_RDWR | O_CREAT, 0600)) {
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
  }
  ~ForeignLock() { release(); }
  // Closing the descriptor drops the lock; fd becomes -1, so the destructor does not close it a
  // second time.
  void release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Counts the captured lines that contain part, to check how often a message was said and not only
// whether it was.
int linesSaying(const CapturedDiagnostics& d, const std::string& part) {
  int n = 0;
  for (const auto& l : d.said()) n += l.find(part) != std::string::npos;
  return n;
}

}  // namespace

// A lock that another process keeps is waited for a few seconds, not for
// ever; then the operation fails and says so, once while it lasts.
TEST(LinuxRegistry, ALockHeldElsewhereIsWaitedForWithABoundAndToldOnce) {
  TempDir t;
  CapturedDiagnostics said;
  ActingClock clock;
  LinuxRegistry store(t / "registry.reg", said, clock);
  Registery1 reg(store);
  ASSERT_EQ(reg.RegWrite("HKCU", "K", "v", "1"), "True");
  auto lock = std::make_unique<ForeignLock>(t / "registry.reg");
  // A read that cannot get the lock gives nicht gefunden after exactly kLockWaitMs; the write that
  // follows fails after another kLockWaitMs, putting the clock at twice the bound.
  EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "nicht gefunden");
  EXPECT_EQ(clock.nowMs(), LinuxRegistry::kLockWaitMs);
  EXPECT_EQ(reg.RegWrite("HKCU", "K", "w", "2"), "False");
  EXPECT_EQ(clock.nowMs(), 2 * LinuxRegistry::kLockWaitMs);
  const std::string locked = "registry store " + (t / "registry.reg") + " is locked by another process";
  EXPECT_EQ(linesSaying(said, locked), 1) << "said once, not at every call";
  // Released while a read waits: the read goes on.
  clock.act = [&](int, std::int64_t now) {
    // The callback sees the clock's reading as it advances; from 2 × kLockWaitMs + 500 on it
    // closes the foreign lock, so the read gets the value 1 and the clock stops at that time.
    if (now >= 2 * LinuxRegistry::kLockWaitMs + 500) lock->release();
  };
  EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "1");
  EXPECT_EQ(clock.nowMs(), 2 * LinuxRegistry::kLockWaitMs + 500);
  // Locked again after that: said again.
  ForeignLock again(t / "registry.reg");
  // A lock taken again after a successful call counts as a new one, so the locked message is said
  // a second time.
  EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "nicht gefunden");
  EXPECT_EQ(linesSaying(said, locked), 2);
}

// A program that reads a store for another user, where its waits would be
// others' (the CUPS backend), waits for no lock: a read goes on with the
// store as it stands, a change fails at once. Nor does it read a store
// past its own bound.
TEST(LinuxRegistry, AReaderThatMayNotWaitReadsTheStoreAsItStands) {
  TempDir t;
  CapturedDiagnostics said;
  ActingClock clock;
  LinuxRegistry writer(t / "registry.reg", said, clock);
  ASSERT_EQ(Registery1(writer).RegWrite("HKCU", "K", "v", "1"), "True");
  // This reader does not wait for the lock and reads at most 4096 bytes; it shares the clock, so
  // any wait would show in nowMs.
  LinuxRegistry reader(t / "registry.reg", said, clock, {.waitForLock = false, .maxBytes = 4096});
  Registery1 reg(reader);
  ForeignLock lock(t / "registry.reg");
  // With the lock held elsewhere, the read still sees the value saved earlier; only the write
  // fails, and the lock is reported.
  EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "1");
  EXPECT_EQ(reg.RegWrite("HKCU", "K", "w", "2"), "False");
  EXPECT_EQ(clock.nowMs(), 0) << "no wait at all";
  EXPECT_TRUE(said.saidSomething("is locked by another process")) << ::testing::PrintToString(said.said());
  lock.release();
  // REGEDIT4 with CR LF is 10 bytes; with 4096 semicolons the file is 4106 bytes, past the
  // 4096-byte bound, so it is not read.
  t.write("registry.reg", "REGEDIT4\r\n" + std::string(4096, ';'));
  EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "nicht gefunden");
  EXPECT_TRUE(said.saidSomething("registry.reg: registry store is larger than 4 KB; it is not read"))
      << ::testing::PrintToString(said.said());
}

TEST(LinuxRegistry, ADamagedStoreIsToldOnceUntilItWasReadAgain) {
  TempDir t;
  CapturedDiagnostics said;
  t.write("registry.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\nbroken\r\n");
  LinuxRegistry store(t / "registry.reg", said);
  Registery1 reg(store);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "nicht gefunden");
  EXPECT_EQ(linesSaying(said, "registry.reg:3: registry store damaged"), 1);
  // Reading a good file in between resets the message, so the same damage written back is said
  // again, for a count of 2.
  t.write("registry.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=\"1\"\r\n");
  EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "1");
  t.write("registry.reg", "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\nbroken\r\n");
  EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "nicht gefunden");
  EXPECT_EQ(linesSaying(said, "registry.reg:3: registry store damaged"), 2);
}

// However it came to be, a store is never read or written past its bound.
TEST(LinuxRegistry, AStorePastItsBoundIsNeitherReadNorWritten) {
  TempDir t;
  CapturedDiagnostics said;
  t.write("big.reg", "REGEDIT4\r\n");
  // resize_file pads with zero bytes, so only the size, one byte past kMaxStoreBytes, decides the
  // refusal.
  std::filesystem::resize_file(t / "big.reg", LinuxRegistry::kMaxStoreBytes + 1);
  LinuxRegistry big(t / "big.reg", said);
  EXPECT_EQ(Registery1(big).RegRead("HKCU", "K", "v"), "nicht gefunden");
  EXPECT_TRUE(said.saidSomething("big.reg: registry store is larger than 64 MB"));
  LinuxRegistry store(t / "registry.reg", said);
  Registery1(store).RegWrite("HKCU", "K", "v", "kept");
  // The lambda adds 70 binary values of 1 MiB each, 70 MiB in all, past the 64 MB bound; the save
  // is refused, and the value written before still reads back as kept.
  bool saved = store.change([](RegistryTree& tree) {
    RegKey* k = tree.create("HKEY_CURRENT_USER", "Huge");
    for (int i = 0; i < 70; ++i) k->setValue("v" + std::to_string(i), {REG_BINARY, std::string(1 << 20, 'x')});
    return true;
  });
  EXPECT_FALSE(saved);
  EXPECT_TRUE(said.saidSomething("the registry store would grow past 64 MB; the change is not saved"));
  EXPECT_EQ(Registery1(store).RegRead("HKCU", "K", "v"), "kept");
}

// A FIFO or a device in the store's place (a link to /dev/zero) is refused
// at once: nothing waits for a writer or reads on past the bound. Each try
// runs in a child under a bound on its time and its memory, so that a wait
// or an endless read fails the test instead of hanging it.
TEST(LinuxRegistry, AFifoOrADeviceAsTheStoreFailsAtOnce) {
  TempDir t;
  ASSERT_EQ(::mkfifo((t / "fifo.reg").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", t / "zero.reg");
  for (const char* name : {"fifo.reg", "zero.reg"}) {
    LinuxClock clock;
    // The lambda returns 0 only when view and change both failed and the diagnostic said not a
    // regular file, and the test expects exit status 0, so a hang or an endless read shows as
    // timedOut or as a nonzero status.
    ChildOutcome outcome = runLimited(
        [&] {
          // The address sanitizer maps far more than the program uses:
          // there the bound on the wait alone must hold.
          if (!kAddressSanitizer) {
            // 256 MiB, soft and hard, on the child's data segment, so a read that never stops
            // fails inside the child.
            struct rlimit memory {rlim_t(256) << 20, rlim_t(256) << 20};
            ::setrlimit(RLIMIT_DATA, &memory);
          }
          CapturedDiagnostics said;
          LinuxRegistry store(t / name, said);
          // Both calls must return false; afterwards lstat still finds the FIFO and the link, so
          // change put no regular file in their place.
          bool viewed = store.view([](const RegistryTree&) {});
          bool changed = store.change([](RegistryTree& tree) {
            tree.create("HKEY_CURRENT_USER", "K");
            return true;
          });
          return !viewed && !changed && said.saidSomething("not a regular file") ? 0 : 1;
        },
        clock, 20000);
    EXPECT_FALSE(outcome.timedOut) << name << " kept the store waiting";
    EXPECT_EQ(outcome.exitStatus, std::optional<int>(0)) << name;
  }
  struct stat st {};
  ASSERT_EQ(::lstat((t / "fifo.reg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "never replaced";
  EXPECT_TRUE(std::filesystem::is_symlink(t / "zero.reg"));
}

// A store that is a symbolic link stays one: its target gets the data and
// the lock file lies beside the link.
TEST(LinuxRegistry, AStoreThatIsALinkStaysALink) {
  // Run once with the link's target present and once with only its folder, so the store is both
  // updated and created through the link.
  for (bool targetExists : {true, false}) {
    TempDir t;
    if (targetExists) t.write("real/registry.reg", "REGEDIT4\r\n");
    else std::filesystem::create_directories(t / "real");
    std::filesystem::create_symlink(t / "real/registry.reg", t / "registry.reg");
    LinuxRegistry store(t / "registry.reg", diagnostics);
    Registery1 reg(store);
    ASSERT_EQ(reg.RegWrite("HKCU", "K", "v", "through"), "True") << targetExists;
    EXPECT_TRUE(std::filesystem::is_symlink(t / "registry.reg")) << targetExists;
    EXPECT_NE(t.read("real/registry.reg").find("\"v\"=\"through\""), std::string::npos) << targetExists;
    EXPECT_EQ(reg.RegRead("HKCU", "K", "v"), "through");
    EXPECT_TRUE(std::filesystem::exists(t / "registry.reg.lock"));
    // The only entries in t are the link, its .lock file and real/, and real/ holds just the
    // target, so no temporary file is left behind.
    EXPECT_EQ(t.entries(), 3) << "the link, the lock file and the target's folder";
    int inReal = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(t / "real")) ++inReal;
    EXPECT_EQ(inReal, 1) << "no temporary file or lock beside the target";
    if (!targetExists) {
      EXPECT_EQ(std::filesystem::status(t / "real/registry.reg").permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
          << "a store made through the link is the owner's alone";
    }
  }
}

TEST(LinuxRegistry, DefaultPath) {
  UserFolders folders{"/home/u", "/home/u/.config", "/data", "/home/u/Desktop"};
  EXPECT_EQ(LinuxRegistry::defaultPath("/x/r.reg", folders), "/x/r.reg");
  // An empty override falls back to the data folder plus tolvane/registry.reg; a trailing slash on
  // the data folder is not doubled.
  EXPECT_EQ(LinuxRegistry::defaultPath("", folders), "/data/tolvane/registry.reg");
  folders.data = "/home/u/.local/share/";
  EXPECT_EQ(LinuxRegistry::defaultPath("", folders), "/home/u/.local/share/tolvane/registry.reg");
}
