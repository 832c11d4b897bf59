#pragma once
// What the PDF reader (tolvane-pdf, platform/linux/pdf) does with libqpdf:
// a document's title and facts, a copy with changes, and the check that a
// file is a whole PDF. A document from outside may make libqpdf take any
// amount of memory and time (a small file can unpack into gigabytes), so
// this runs only in the reader's own process, never in a program's
// (LinuxPdfDocuments starts the reader under limits).
#include <string>

#include "base/Result.h"
#include "platform/PdfDocuments.h"
#include "platform/linux/support/PdfReaderProtocol.h"

namespace tolvane {

// As PdfDocuments::title and facts say, the title cut to kMostTitleBytes.
Result<std::string> readPdfTitle(const std::string& path);
Result<PdfFacts> readPdfFacts(const std::string& path);

// As PdfDocuments::rewrite says; then the written file is read again, and
// the call fails where it is no whole PDF (checkPdf).
Status rewritePdf(const std::string& from, const std::string& to, const PdfChanges& changes);

// Whether the file is a whole PDF: its cross-reference and trailer read as
// they stand, without a repair, without a warning, and it has pages. A file
// cut short (a full disk) has lost its trailer and fails.
Status checkPdf(const std::string& path);

}  // namespace tolvane
