#pragma once
// A small PDF as an application writes it, for the tests of what reads,
// writes and delivers PDF documents.
#include <string>
#include <vector>

namespace tolvane::test {

inline std::string pdfStream(const std::string& content) {
  return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream";
}

// A comment of some kilobytes that compresses badly: a PDF that holds it
// stays larger, however it is written, than the few bytes to which the
// full-disk tests let a file grow.
inline std::string incompressibleComment() {
  std::string hex;
  unsigned x = 12345;
  for (int i = 0; i < 4096; ++i) {
    x = x * 1103515245u + 12345u;
    hex += "0123456789abcdef"[(x >> 16) & 15];
  }
  return "% " + hex + "\n";
}

// The objects numbered from 1 in a PDF with its cross-reference table; the
// first is the catalogue, the last the information dictionary.
inline std::string pdfOf(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t at : offsets) {
    std::string n = std::to_string(at);
    pdf += std::string(10 - n.size(), '0') + n + " 00000 n \n";
  }
  const std::string size = std::to_string(objects.size() + 1), info = std::to_string(objects.size());
  return pdf + "trailer\n<< /Size " + size + " /Root 1 0 R /Info " + info + " 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

// A PDF as an application writes it: two pages of text, a link on the
// first, a bookmark to each, and its title (a PDF text string; none when
// empty).
inline std::string applicationPdf(const std::string& title) {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /Outlines 8 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 7 0 R >> >> "
      "/Contents 5 0 R /Annots [11 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 7 0 R >> >> /Contents 6 0 R >>",
      pdfStream("BT /F1 24 Tf 72 720 Td (Hello from page one) Tj ET\n"),
      pdfStream("BT /F1 24 Tf 72 720 Td (Second page text) Tj ET\n" + incompressibleComment()),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Outlines /First 9 0 R /Last 10 0 R /Count 2 >>",
      "<< /Title (Erste Seite) /Parent 8 0 R /Next 10 0 R /Dest [3 0 R /Fit] >>",
      "<< /Title (Zweite Seite) /Parent 8 0 R /Prev 9 0 R /Dest [4 0 R /Fit] >>",
      "<< /Type /Annot /Subtype /Link /Rect [72 700 350 740] /A << /S /URI /URI (https://example.org/tolvane) >> >>",
      "<< " + (title.empty() ? "" : "/Title " + title + " ") + "/Producer (Textverarbeitung) >>"};
  return pdfOf(objects);
}

// A PDF whose pages each show one of the texts, and its title (a PDF text
// string such as "(Brief)" or "<FEFF...>"; none when empty).
inline std::string pdfSample(const std::vector<std::string>& pages, const std::string& title) {
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
    objects.push_back(pdfStream("BT /F1 24 Tf 72 700 Td (" + pages[i] + ") Tj ET\n"));
  }
  objects.push_back("<< " + (title.empty() ? "" : "/Title " + title + " ") + "/Producer (test) >>");
  return pdfOf(objects);
}

}  // namespace tolvane::test
