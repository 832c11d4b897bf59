#pragma once
// The machine's paper size as /etc/papersize names it (libpaper's names), and
// the name that CUPS's generic PostScript PPD has for it. The file itself is
// read in the platform layer (platform/linux/support/MachinePaperSize.h).
#include <string>

namespace tolvane {

// The PPD page size that new queues start from where the machine names none
// the PPD has.
inline const std::string kDefaultPageSize = "A4";

// The PPD page size for the text of /etc/papersize: its first word that is
// not a comment, in any case, when the generic PPD has that size (A3, A4, A5,
// Letter, Legal, Executive, Tabloid); kDefaultPageSize for an empty or
// unknown one. ISO B5 is not taken: the PPD's B5 is JIS B5.
std::string pageSizeFromPapersize(const std::string& text);

}  // namespace tolvane
