// Reading a job for its title holds only a bounded part of it in memory,
// however long its lines: this binary counts every allocation of its own
// process while the assistant reads a job of 50 MB that is one LF-only line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sys/xattr.h>

#include "AssistantFixture.h"
#include "HostilePdf.h"
#include "common/SpoolProtocol.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> live{0}, peak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);  // keeps each block as aligned as malloc's

void* allocate(std::size_t n) {
  auto* block = static_cast<char*>(std::malloc(n + kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = n;
  if (counting) {
    long long now = live += static_cast<long long>(n), before = peak;
    while (now > before && !peak.compare_exchange_weak(before, now)) {
    }
  }
  return block + kHeader;
}

void release(void* p) noexcept {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  if (counting) live -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

// The bytes that the code run by f held at most at one time, beyond what was
// held before.
template <class F>
long long peakBytesOf(F f) {
  live = 0;
  peak = 0;
  counting = true;
  f();
  counting = false;
  return peak;
}

// 50 MB of lines that end in LF only, which make one line, and a title line
// near the end of it.
void writeHugeJob(const std::string& path) {
  std::string chunk;
  while (chunk.size() < 1024 * 1024) chunk += "0 0 moveto 72 72 lineto stroke % a drawing without its name\n";
  std::ofstream out(path, std::ios::binary);
  out << "%!PS-Adobe-3.0\n";
  for (int i = 0; i < 50; ++i) out << chunk;
  out << "%%Title: Far Away.doc\n%%EOF\n";
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

using tolvane::test::AssistantFixture;

constexpr long long kBound = 1024 * 1024;  // a fiftieth of the job

TEST(TitleMemory, AHugeJobOfOneLineIsNamedInBoundedMemory) {
  AssistantFixture f;
  f.start();
  writeHugeJob(f.spool("tolvane.ps"));
  long long held = peakBytesOf([&] { f.poll(); });
  EXPECT_TRUE(f.exists(f.desktop("Far Away.ps"))) << "the title far into the line decides";
  EXPECT_LT(held, kBound);
}

// A huge job left as "Step1.ps" is read at start-up (is it the stop
// sentinel?) and again by the first poll, both in bounded memory.
TEST(TitleMemory, AHugeJobLeftAsStep1IsTakenUpInBoundedMemory) {
  AssistantFixture f;
  writeHugeJob(f.spool("Step1.ps"));
  long long held = peakBytesOf([&] {
    f.start();
    f.poll();
  });
  EXPECT_TRUE(f.exists(f.desktop("Far Away.ps")));
  EXPECT_LT(held, kBound);
}

// A PDF job of a megabyte whose title lies in an object stream that
// unpacks into a gigabyte: the PDF reader, in a process of its own, ends at
// its memory bound, and the job is named as one whose PDF can't be read:
// after the title CUPS gave it. The assistant itself holds next to nothing.
TEST(TitleMemory, APdfJobThatUnpacksIntoAGigabyteIsNamedByItsNoteInBoundedMemory) {
  if (!tolvane::LinuxPdfDocuments::kMemoryBounded)
    GTEST_SKIP() << "a build with AddressSanitizer bounds no reader's memory";
  AssistantFixture f;
  f.start();
  tolvane::test::writeHostilePdf(f.spool("tolvane.ps"), 1024);
  const std::string note = "Bericht";
  const bool noted = ::setxattr(f.spool("tolvane.ps").c_str(), tolvane::kJobTitleTag.c_str(), note.data(),
                                note.size(), 0) == 0;
  long long held = peakBytesOf([&] { f.poll(); });
  EXPECT_TRUE(f.exists(f.desktop(noted ? "Bericht.ps" : "NewPDF.ps"))) << "named as an unreadable PDF";
  EXPECT_FALSE(f.exists(f.desktop("Hidden.ps")));
  EXPECT_LT(held, kBound);
}
