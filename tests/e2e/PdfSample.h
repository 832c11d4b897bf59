#pragma once
// Small PDFs for tests, made by hand so that each holds exactly what a test
// asks of it: pages with a line of text each, and a title in its
// information dictionary or none.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {

// A PDF whose pages each show one of the texts. The title is written as it
// stands, a PDF string token such as "(Brief)" or "<FEFF...>"; nullopt
// writes no /Title.
inline std::string pdfSample(const std::vector<std::string>& pages, const std::optional<std::string>& title) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  const std::size_t fontObject = 3, firstPage = 4;
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(firstPage + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string content = "BT /F1 24 Tf 72 700 Td (" + pages[i] + ") Tj ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
                      std::to_string(fontObject) + " 0 R >> >> /Contents " + std::to_string(firstPage + 2 * i + 1) +
                      " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  objects.push_back(title ? "<< /Title " + *title + " /Producer (test) >>" : "<< /Producer (test) >>");
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t n = 1; n <= objects.size(); ++n) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(n) + " 0 obj\n" + objects[n - 1] + "\nendobj\n";
  }
  std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info " +
         std::to_string(objects.size()) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace tolvane::test
