#pragma once
// PDF documents read and written without loss: the title in a document's
// information dictionary, a copy of a document with its title set, and the
// check that a file is a whole PDF. The Linux form reads and writes through
// libqpdf in a program of its own, bounded in memory and time
// (platform/linux/LinuxPdfDocuments.h); a document that it can't read, or
// not within those bounds, is never half-written, the call fails and says
// why.
#include <optional>
#include <string>

#include "base/Result.h"

namespace tolvane {

// What the converter asks of a document before it delivers it.
struct PdfFacts {
  std::string title;            // as PdfDocuments::title gives it
  int fontsWithoutTextMap = 0;  // fonts whose text can't be read out, but could be
};

// What a rewrite changes; nothing else changes.
struct PdfChanges {
  std::optional<std::string> title;  // the title to set; none keeps the document's
  // A text map (ToUnicode) for each font that has none but whose embedded
  // TrueType program says which character each glyph shows, so that its
  // text can be searched and copied (CUPS's texttopdf writes such fonts).
  bool addTextMaps = false;
};

class PdfDocuments {
 public:
  virtual ~PdfDocuments() = default;
  // The title of the document's information dictionary as UTF-8, decoded
  // from PDFDocEncoding or UTF-16, its first 4000 bytes at most; empty when
  // it has none. Fails when the file can't be read as a PDF (an encrypted
  // one counts as read: its title may still be told).
  virtual Result<std::string> title(const std::string& path) const = 0;
  // The title and the fonts that lack a text map that could be made.
  virtual Result<PdfFacts> facts(const std::string& path) const = 0;
  // Writes the document at `from` into the file `to`, which exists and is
  // written over, with the changes: the title of its information dictionary
  // set (as PDFDocEncoding where it can be, else as UTF-16BE; its first 4000
  // bytes at most), text maps added; the rest of the document (pages, fonts,
  // links, bookmarks) kept as it is.
  // Every write and the flush to the disk are checked, and what was written
  // is checked as check() does: on a full disk the call fails, and `to` may
  // then hold part of the document (a file of the caller's own, which it
  // removes). A symbolic link at `to` is not followed.
  virtual Status rewrite(const std::string& from, const std::string& to, const PdfChanges& changes) const = 0;
  // Whether the file is a whole PDF with pages: its cross-reference and
  // trailer read as they stand, without a repair or a warning. A file cut
  // short (Ghostscript's on a full disk) fails.
  virtual Status check(const std::string& path) const = 0;
  Status writeWithTitle(const std::string& from, const std::string& to, const std::string& title) const {
    PdfChanges changes;
    changes.title = title;
    return rewrite(from, to, changes);
  }
};

}  // namespace tolvane
