#include "SpoolPort.h"

#include <fstream>
#include <random>

namespace tolvane {

Delivery SpoolPort::deliver(std::istream& in, int timeoutMs, std::function<void()> stillWaiting, int pollMs,
                            int noticeMs) {
  auto folder = files_.resolve(dirName(spoolFile_));
  if (!folder || !files_.isDirectory(*folder)) return Delivery::NoSpoolFolder;
  // A hidden name that the assistant never looks at.
  std::random_device random;
  std::string temp = joinPath(*folder, ".tolvane-job-" + std::to_string(random()) + std::to_string(random()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) out.write(buf, in.gcount());
    out.flush();
    if (!out || in.bad()) {
      files_.remove(temp);
      return Delivery::WriteFailed;
    }
  }
  std::string target = joinPath(*folder, baseName(spoolFile_));
  int waited = 0;
  bool noticed = false;
  // The rename never replaces a spool file that is there (in any case).
  while (!files_.rename(temp, target)) {
    if (!files_.exists(temp)) return Delivery::WriteFailed;
    if (timeoutMs >= 0 && waited >= timeoutMs) {
      files_.remove(temp);
      return Delivery::TimedOut;
    }
    if (!noticed && waited >= noticeMs && stillWaiting) {
      stillWaiting();
      noticed = true;
    }
    clock_.sleep(pollMs);
    waited += pollMs;
  }
  return Delivery::Delivered;
}

}  // namespace tolvane
