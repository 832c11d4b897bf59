// The spool check of the old-Windows route: "Step0.ps" copied line by line
// into "Step1.ps", the first Ctrl-T among lines 1 to 109 removed, the result
// noted in "w9x.log", the source deleted. Jobs of long lines reach the line
// reader's 64-KB parts through the expansion of FuzzSupport.
#include <cstdint>

#include "FuzzSupport.h"
#include "base/Paths.h"
#include "assistant/SpoolCheck.h"
#include "common/Layout.h"
#include "platform/linux/LinuxFiles.h"

using namespace tolvane;
using namespace tolvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = scratchFolder();
  const std::string source = inScratch(kStep0FileName), target = inScratch(kStep1FileName),
                    log = inScratch(kCheckLogName);
  std::string bytes = expandJob(data, size);
  removeFile(target);
  removeFile(log);
  writeFile(source, bytes);
  require(CheckSpoolFile(LinuxFiles(), folder, kStep0FileName, kStep1FileName), "the check of a readable job succeeds");
  require(!exists(source), "the check deletes its source");

  auto lines = splitCrLines(bytes);
  std::string expected, expectedLog;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto ctrlT = lines[i].find('\x14');
    if (expectedLog.empty() && i < 109 && ctrlT != std::string::npos) {
      lines[i].erase(ctrlT, 1);
      expectedLog = "Falsches Zeichen gefunden in Zeile " + std::to_string(i + 1) + "\r\n";
    }
    expected += lines[i] + "\r\n";
  }
  if (expectedLog.empty()) expectedLog = "Kein falsches Zeichen, " + std::to_string(lines.size()) + " Zeilen durchsucht.\r\n";
  std::string written = readFile(target);
  require(written == expected, "the target is the job, its lines ended by CR LF, less one Ctrl-T at most", written);
  require(readFile(log) == expectedLog, "the log says what the check did", readFile(log));
  return 0;
}
