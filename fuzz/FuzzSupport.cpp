/*
 * Helpers shared by the fuzz targets: a scratch folder for this process, binary file wrappers, a
 * failure report that aborts, a strict UTF-8 check and the expansion of a short input into a long
 * job. The scratch folder is made on first use and removed at normal exit; scratchFolder and
 * writeFile call fail when they cannot do their work.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace tolvane::fuzz {

const std::string& scratchFolder() {
  // Never destroyed: the handler that removes the folder runs after the
  // static objects are gone.
  static const std::string* folder = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::random_device random;
    std::string* made = nullptr;
    // Up to 100 random names are tried; create_directory returns false for a name that already
    // exists, so an existing folder is never taken over.
    for (int attempt = 0; attempt < 100 && !made; ++attempt) {
      fs::path candidate = base / ("tolvane-fuzz-" + std::to_string(random()));
      if (fs::create_directory(candidate, ec)) made = new std::string(candidate.string());
    }
    if (!made) fail("a scratch folder can be made", base.string());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*folder, ignored);
    });
    return made;
  }();
  return *folder;
}

std::string inScratch(const std::string& name) { return scratchFolder() + "/" + name; }

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) fail("a scratch file can be written", path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // An unreadable file and an empty one both give an empty string; exists tells them apart.
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

bool exists(const std::string& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as present.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

void removeFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

void fail(const std::string& property, std::string_view subject) {
  std::string shown;
  // Only the first 400 bytes are shown; the backslash is escaped too, so a byte 0x0A shows as \x0A
  // and cannot be mistaken for written text.
  for (unsigned char c : subject.substr(0, 400)) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      shown += buf;
    }
  }
  std::fprintf(stderr, "\n==== property failed: %s\n==== subject (%zu bytes): %s\n", property.c_str(), subject.size(),
               shown.c_str());
  std::abort();
}

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n;
    unsigned cp, least;
    if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07, least = 0x10000;
    else return false;
    // This catches a character cut off at the end: "\xE2\x82" has i=0 and n=2, and 2 <= 2 rejects
    // it.
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if (d < 0x80 || d > 0xBF) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // least rejects overlong forms: E0 80 80 gives cp 0, below 0x800.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string expandJob(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size < 4 || data[0] != 0xFF) return bytes;
  // For FF 00 03 41 'x' 'y', n is 3 and rest is "xy", so the job is "xAAAy".
  std::size_t n = std::size_t(data[1]) << 8 | data[2];
  std::string rest = bytes.substr(4);
  std::size_t half = rest.size() / 2;
  return rest.substr(0, half) + std::string(n, static_cast<char>(data[3])) + rest.substr(half);
}

}  // namespace tolvane::fuzz
