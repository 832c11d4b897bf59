#include "SpoolCheck.h"

#include "common/Layout.h"
#include "common/LineReader.h"

namespace tolvane {

bool CheckSpoolFile(const Files& files, const std::string& folder, const std::string& source,
                    const std::string& target) {
  LineReader in(files, joinPath(folder, source));
  if (!in.isOpen()) return false;
  enum { Searching, Done, Fixed } state = Searching;
  std::string copy, log;
  int n = 0;
  while (auto line = in.next()) {
    ++n;
    if (n == 110 && state == Searching) state = Done;
    auto ctrlT = line->find('\x14');
    if (state == Searching && ctrlT != std::string::npos) {
      line->erase(ctrlT, 1);
      log = "Falsches Zeichen gefunden in Zeile " + std::to_string(n) + "\r\n";
      state = Fixed;
    }
    copy += *line + "\r\n";
  }
  in.close();
  if (state != Fixed) log = "Kein falsches Zeichen, " + std::to_string(n) + " Zeilen durchsucht.\r\n";
  std::string targetPath = files.resolve(joinPath(folder, target)).value_or(joinPath(folder, target));
  if (!files.writeText(targetPath, copy)) return false;
  std::string logPath = files.resolve(joinPath(folder, kCheckLogName)).value_or(joinPath(folder, kCheckLogName));
  if (!files.writeText(logPath, log)) return false;
  return files.remove(joinPath(folder, source));
}

}  // namespace tolvane
