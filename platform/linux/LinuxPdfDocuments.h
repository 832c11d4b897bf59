#pragma once
// PdfDocuments through libqpdf.
#include "platform/PdfDocuments.h"

namespace tolvane {

class LinuxPdfDocuments : public PdfDocuments {
 public:
  Result<std::string> title(const std::string& path) const override;
  Status writeWithTitle(const std::string& from, const std::string& to, const std::string& title) const override;
};

}  // namespace tolvane
