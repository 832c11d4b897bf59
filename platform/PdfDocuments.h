#pragma once
// PDF documents read and written without loss: the title in a document's
// information dictionary, and a copy of a document with its title set.
// The Linux form reads and writes through libqpdf
// (platform/linux/LinuxPdfDocuments.h); a document that it can't read is
// never half-written, the call fails and says why.
#include <string>

#include "base/Result.h"

namespace tolvane {

class PdfDocuments {
 public:
  virtual ~PdfDocuments() = default;
  // The title of the document's information dictionary as UTF-8, decoded
  // from PDFDocEncoding or UTF-16; empty when it has none. Fails when the
  // file can't be read as a PDF (an encrypted one counts as read: its title
  // may still be told).
  virtual Result<std::string> title(const std::string& path) const = 0;
  // Writes the document at `from` into the file `to`, which exists and is
  // written over, with the title of its information dictionary set to
  // `title` (as PDFDocEncoding where it can be, else as UTF-16BE) and the
  // rest of the document (pages, fonts, links, bookmarks) kept as it is.
  // Every write and the flush to the disk are checked: on a full disk the
  // call fails, and `to` may then hold part of the document (a file of the
  // caller's own, which it removes). A symbolic link at `to` is not followed.
  virtual Status writeWithTitle(const std::string& from, const std::string& to, const std::string& title) const = 0;
};

}  // namespace tolvane
