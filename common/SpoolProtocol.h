#pragma once
// The spool protocol: what the print command, the CUPS backend, the
// assistant and Setup agree on, so that a job one of them hands over
// reaches the others. Here: Tolvane's port and how it is recognised, the
// registry store in which the backend finds it, the assistant's lock and the
// test for the stop sentinel. The rest of the protocol lies beside it:
//   Layout.h       the installation and spool folders, the names of the
//                  files in the spool folder, the stop sentinel's text
//   SpoolPort.h    the hand-over of a job into the spool folder
//   SpoolQueue.h   the jobs that wait behind the spool file
//   TitleRule.h    the name a job gets from its title line
//   OutputFolder.h the output folder, where named jobs go
//   FreeName.h     the first free numbered name in a folder
//   platform/SpoolFolder.h  SpoolFolders: the spool folder opened with the
//                  checks the program needs (its Linux form in
//                  platform/linux/LinuxSpoolFolders.h)
#include <cstddef>
#include <string>

#include "Layout.h"
#include "platform/Files.h"

namespace tolvane {

// The port that Setup adds: this file in the program-files folder, that is
// the spool file in the installation folder (the folder matches it without
// regard to case).
inline const std::string kPortPath = "Tolvane/Tolvane.ps";
// Tolvane's port of a program-files folder.
std::string portNameIn(const std::string& programFiles);
// What the name of Tolvane's port holds, in lower case: its folder and file.
inline const std::string kPortMark = "tolvane/tolvane.ps";
// Whether a port's name ends with kPortMark, in any case.
bool endsWithPortMark(const std::string& portName);

// The note on a job (Files::tag) that holds its title as the spooler
// knew it, where the job's data can't carry it (a PDF is handed over as it
// came): UTF-8, at most kJobTitleTagLimit bytes.
inline const std::string kJobTitleTag = "user.tolvane.job-title";
inline constexpr std::size_t kJobTitleTagLimit = 1024;

// The single-instance lock that a running assistant holds, in the user's
// private runtime folder.
inline const std::string kAssistantLockName = "TolvaneA.lock";

// The registry store of the user with this home, where Setup keeps it when
// XDG_DATA_HOME is not moved.
std::string registryStoreOfHome(const std::string& home);

// The program-files folder of the user with this home, where Setup puts it
// when XDG_DATA_HOME is not moved; Tolvane's port lies in it.
std::string programFilesOfHome(const std::string& home);

// Whether the file is the stop sentinel by the assistant's rule (its title
// line; never a PDF), and stayed the same file while it was read.
bool holdsStopSentinel(const Files& files, const std::string& path);

}  // namespace tolvane
