#pragma once
// The steps for installing the printer by hand, as the window form2 shows
// them: the text file delivered beside Setup.
#include <cstddef>
#include <string>

#include "platform/Files.h"

namespace tolvane {

inline const std::string kManualStepsFileName = "Drucker.txt";
// A larger file is not read: it is not the file delivered with Setup.
inline constexpr std::size_t kMaxManualStepsBytes = std::size_t(1) << 20;

// The file in the folder Setup started in, found without regard to case;
// the name as written when there is none.
std::string manualStepsPath(const Files& files, const std::string& setupFolder);

// The whole file as UTF-8 text, its line breaks (CR LF, CR, LF) as LF. When
// the file is missing, no regular file, too large or unreadable, one German
// line that says so and where the file belongs.
std::string manualStepsText(const Files& files, const std::string& setupFolder);

}  // namespace tolvane
