/*
 * Reads the start of the papersize file and names its page size.
 */
#include "platform/linux/support/MachinePaperSize.h"

#include <fstream>

#include "base/PaperSize.h"

namespace tolvane {

std::string pageSizeOfMachine(const std::string& papersizeFile) {
  std::ifstream in(papersizeFile);
  std::string text(4096, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Trims to the bytes read: empty when the file could not open.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return pageSizeFromPapersize(text);
}

}  // namespace tolvane
