// A job that is a PDF already: an application made it, and the print queue
// passed it on as it was. It reaches the user as the application made it,
// never through Ghostscript, which would write it anew at the converter's
// settings: at PDF 1.3 a page with transparency becomes one image, and its
// text and links are lost.
#include "Converter.h"
#include "DocumentTitle.h"

namespace tolvane {

// Written into the converter's file beside the PDF: the same bytes, or,
// where the PDF names no title, a copy whose properties name its stem, as
// a PDF made from PostScript without a title does. A PDF that can't be read
// is still the user's document: its bytes go on unchanged.
bool Converter::pdfWritten(const std::string& inputPath, const std::string& outputPath) {
  Result<std::string> title = s_.pdf.title(inputPath);
  if (!title) {
    s_.diagnostics.say(title.failure().text() + "; the PDF is delivered as it came");
  } else if (title->empty()) {
    Status titled = s_.pdf.writeWithTitle(inputPath, tempPdf_, pdfStem(outputPath));
    if (titled) return true;
    s_.diagnostics.say(titled.failure().text() + "; the PDF is delivered as it came, without a title");
  }
  Status copied = s_.files.copyInto(inputPath, tempPdf_);
  if (!copied) s_.diagnostics.say("the PDF could not be written: " + copied.failure().text());
  return copied;
}

}  // namespace tolvane
