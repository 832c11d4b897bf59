#include "SpoolerChoice.h"

#include "base/TextCase.h"

namespace tolvane {

std::optional<SpoolerForm> spoolerFormFor(const std::string& value) {
  std::string form = lowerText(value);
  if (form.empty() || form == "embedded") return SpoolerForm::Embedded;
  if (form == "cups") return SpoolerForm::Cups;
  return std::nullopt;
}

}  // namespace tolvane
