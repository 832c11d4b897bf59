#include "SpoolerChoice.h"

#include "base/TextCase.h"

namespace tolvane {

std::optional<SpoolerForm> spoolerFormFor(const std::string& value) {
  std::string form = lowerText(value);
  if (form.empty() || form == "embedded") return SpoolerForm::Embedded;
  if (form == "cups") return SpoolerForm::Cups;
  return std::nullopt;
}

// CUPS keeps the URI as the queue was made with it: "tolvane:/", or a
// "tolvane:" URI with more behind it, which the backend takes the same.
bool printsOnTolvaneDevice(const PrinterEntry& queue) {
  return lowerText(queue.port).rfind(kTolvaneDeviceScheme, 0) == 0;
}

SpoolerForm chooseSpoolerForm(const std::string& value,
                              const std::function<Result<std::vector<PrinterEntry>>()>& machineQueues,
                              Diagnostics& diagnostics) {
  if (!value.empty()) {
    if (std::optional<SpoolerForm> forced = spoolerFormFor(value)) return *forced;
    diagnostics.say(kSpoolerVariable + "=" + value +
                    " names no spooler (\"embedded\" or \"cups\"); Setup uses the embedded one");
    return SpoolerForm::Embedded;
  }
  Result<std::vector<PrinterEntry>> queues = machineQueues();
  if (!queues) {
    diagnostics.say("the CUPS queues could not be listed (" + queues.failure().text() +
                    "); Setup uses the embedded spooler");
    return SpoolerForm::Embedded;
  }
  for (const PrinterEntry& queue : *queues)
    if (printsOnTolvaneDevice(queue)) return SpoolerForm::Cups;
  return SpoolerForm::Embedded;
}

}  // namespace tolvane
