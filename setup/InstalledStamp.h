#pragma once
// Which distribution folder an installation came from: a record in the
// installation folder, written by Setup once an installation is complete,
// of the programs it copied as they lay in that folder (their path, size,
// modification time and file). The login's set-up compares it with the
// programs beside it: a package that replaced them, or another folder, no
// longer matches, and the user's installation is set up again. Reading it
// costs a few file stamps, no program's bytes.
#include <string>

#include "base/Result.h"
#include "common/Layout.h"
#include "platform/Files.h"

namespace tolvane {

inline const std::string kInstalledStampName = "tolvane-installed";

// The record for the programs in distDir as they lie there now.
std::string distributionStamp(const Files& files, const std::string& distDir);

// Whether installDir's record names distDir's programs as they lie now.
bool installedFrom(const Files& files, const std::string& installDir, const std::string& distDir);

// Writes the record of distDir's programs into installDir.
Status writeInstalledStamp(const Files& files, const std::string& installDir, const std::string& distDir);

}  // namespace tolvane
