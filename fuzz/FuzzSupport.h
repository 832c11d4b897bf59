#pragma once
// What the fuzz targets share: a scratch folder for the files a parser reads,
// a property check that stops the run (so that libFuzzer keeps the input),
// and the job expansion that lets a short input stand for a long job.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::fuzz {

// A folder of this process's own (in /dev/shm where there is one, else the
// temp folder), removed when the process ends normally.
const std::string& scratchFolder();
std::string inScratch(const std::string& name);

// The file's bytes, replaced as a whole; aborts when it can't be written.
void writeFile(const std::string& path, const std::string& bytes);
// The file's bytes; empty when it can't be read (see exists).
std::string readFile(const std::string& path);
bool exists(const std::string& path);
void removeFile(const std::string& path);

// A property that does not hold: says which, shows the text it concerns
// (escaped, cut to a few hundred bytes) and aborts.
[[noreturn]] void fail(const std::string& property, std::string_view subject = {});
inline void require(bool holds, const std::string& property, std::string_view subject = {}) {
  if (!holds) fail(property, subject);
}

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing above U+10FFFF, no cut-off character.
bool validUtf8(std::string_view s);

// The job an input stands for. An input that starts with 0xFF is expanded:
// bytes 1 and 2 give a count n (big-endian), byte 3 a filler byte, and n
// filler bytes are put between the two halves of the rest. So a few bytes
// reach the 64-KB boundaries of the line readers. Any other input is the job
// itself.
std::string expandJob(const std::uint8_t* data, std::size_t size);

}  // namespace tolvane::fuzz
