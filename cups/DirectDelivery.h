#pragma once
// A job converted at once, for a user whom no assistant serves (a print
// server's user who is not logged in): the job is written into their output
// folder where nobody can see it until it is complete, named after its
// document as the assistant names it (never over a file of theirs, nor
// beside a PDF of that name), and the converter is run on it; the PDF
// appears beside it and the job's file goes. Runs as the job's user.
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "BackendStatus.h"
#include "base/Result.h"
#include "platform/Diagnostics.h"
#include "platform/Files.h"
#include "platform/PdfDocuments.h"
#include "platform/SpoolFolder.h"

namespace tolvane {

struct DirectJob {
  std::string title;    // argv[3]: the job's note, which names a PDF without a title of its own
  std::string options;  // argv[5]
  std::istream* data = nullptr;
  std::string converter;  // the converter program
};

// Runs the converter with these arguments and waits for it: its exit
// status, or why it did not run.
using RunConverter = std::function<Result<int>(const std::vector<std::string>& argv)>;

// Delivers the job into the folder. Cancelled (with the reason in the log)
// when it can't be written, or no converter made its PDF; the job's data is
// then kept under its name, as the assistant keeps it. A job whose document
// came cut short (JobEnd.h) is neither converted nor kept: kBackendCutShort.
BackendStatus deliverDirect(const DirectJob& job, SpoolFolder& folder, const Files& files, const PdfDocuments& pdf,
                            const RunConverter& convert, Diagnostics& log);

// The desktop folder of a home as its user dirs name it (XDG_DESKTOP_DIR in
// ~/.config/user-dirs.dirs: "$HOME/…" or an absolute path, without a
// backslash or a control character), else ~/Desktop.
std::string desktopOfHome(const std::string& home);

}  // namespace tolvane
