#include "MakePort1.h"

#include <cerrno>

namespace tolvane {

bool MakePort1::addThrough(const std::string& monitor) {
  Status added = spooler_.addPortByDialog(monitor);
  if (added) return true;
  int e = added.failure().errorNumber;
  // An unknown monitor and a cancelled dialog are the user's answers, not
  // faults; anything else (a store that can't be saved, a refused name) is
  // worth a line beside the message box.
  if (e != ENOENT && e != ECANCELED) diagnostics_.say("the port was not added: " + added.failure().text());
  return false;
}

bool MakePort1::clickCommand1() {
  putOnClipboard_(portName_);
  bool first = addThrough(kPortDialogMonitor);
  bool second = addThrough(kPortDialogMonitorGerman);
  if (first || second) return true;
  boxes_.show({kPortNotAddedMessage, texts_(Text::ConverterTitle), Icon::Information, Buttons::Ok, 0});
  return false;
}

}  // namespace tolvane
