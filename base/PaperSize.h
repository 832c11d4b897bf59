#pragma once
// The machine's paper size as /etc/papersize names it (libpaper's names), and
// the name that Tolvane's PPD (cups/Tolvane.ppd) has for it. The file itself is
// read in the platform layer (platform/linux/support/MachinePaperSize.h).
#include <string>

namespace tolvane {

// The PPD page size that new queues start from where the machine names none
// the PPD has.
inline const std::string kDefaultPageSize = "A4";

// The PPD page size for the text of /etc/papersize: its first word that is
// not a comment, in any case, when the PPD has that size (A3, A4, A5,
// Letter, Legal, Executive, Tabloid); kDefaultPageSize for an empty or
// unknown one. B5 is not taken: the PPD has no B5.
std::string pageSizeFromPapersize(const std::string& text);

}  // namespace tolvane
