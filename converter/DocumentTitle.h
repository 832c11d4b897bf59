#pragma once
// The title that a conversion writes into the PDF's properties.
#include <cstddef>
#include <string>

#include "platform/Files.h"

namespace tolvane {

// The PDF's file name without its ".pdf" (in any case), as the title of a
// document that names none.
std::string pdfStem(const std::string& pdfPath);

// The most bytes of a title line's title that go into the properties, cut
// on a character boundary. The title reaches Ghostscript as one argument,
// which Linux bounds at 128 KiB, in UTF-16 written as hexadecimal: four
// characters for each byte at most. It stays within the 32767 bytes that
// readers allow a PDF string too.
inline constexpr std::size_t kDocumentTitleLimit = 8 * 1024;

// The whole title of the input's title line (at most kDocumentTitleLimit
// bytes of it); the PDF's stem where the input has none, or an empty one. A
// collection file runs other jobs and names nothing itself: its PDF's stem
// ("MultiDoc").
std::string documentTitle(const Files& files, const std::string& inputPath, const std::string& pdfPath);

}  // namespace tolvane
