// A job that is a PDF already: an application made it, and the print queue
// passed it on as it was. It reaches the user as the application made it,
// never through Ghostscript, which would write it anew at the converter's
// settings: at PDF 1.3 a page with transparency becomes one image, and its
// text and links are lost.
#include "Converter.h"
#include "DocumentTitle.h"

namespace tolvane {

// Written into the converter's file beside the PDF: the same bytes, or a
// copy with what it lacks: where the PDF names no title, its properties name
// its stem, as a PDF made from PostScript without a title does; a font whose
// text could not be read out gets its text map (CUPS makes such PDFs of
// text files). A PDF that can't be read is still the user's document: its
// bytes go on unchanged.
bool Converter::pdfWritten(const std::string& inputPath, const std::string& outputPath) {
  Result<PdfFacts> facts = s_.pdf.facts(inputPath);
  if (!facts) {
    s_.diagnostics.say(facts.failure().text() + "; the PDF is delivered as it came");
  } else if (facts->title.empty() || facts->fontsWithoutTextMap > 0) {
    PdfChanges changes;
    changes.addTextMaps = facts->fontsWithoutTextMap > 0;
    if (facts->title.empty()) changes.title = pdfStem(outputPath);
    Status rewritten = s_.pdf.rewrite(inputPath, tempPdf_, changes);
    if (rewritten) return true;
    s_.diagnostics.say(rewritten.failure().text() + "; the PDF is delivered as it came");
  }
  Status copied = s_.files.copyInto(inputPath, tempPdf_);
  if (!copied) s_.diagnostics.say("the PDF could not be written: " + copied.failure().text());
  return copied;
}

}  // namespace tolvane
