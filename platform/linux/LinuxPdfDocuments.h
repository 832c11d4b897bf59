#pragma once
// PdfDocuments through libqpdf.
#include "platform/PdfDocuments.h"

namespace tolvane {

class LinuxPdfDocuments : public PdfDocuments {
 public:
  Result<std::string> title(const std::string& path) const override;
  Result<PdfFacts> facts(const std::string& path) const override;
  Status rewrite(const std::string& from, const std::string& to, const PdfChanges& changes) const override;
};

}  // namespace tolvane
