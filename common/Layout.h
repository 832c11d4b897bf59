#pragma once
// Where Tolvane lies and where its jobs pass: the installation folder, the
// converter in it, the spool folder and the names of the files that the
// printer port, the assistant and the converter hand on through it. Every
// program that needs one of these asks here; nothing here needs windows or a
// program's own classes.
#include <string>

#include "WinFunc1.h"
#include "base/Paths.h"
#include "platform/Environment.h"

namespace tolvane {

// Names in the spool folder as the programs write them; the folder matches
// them without regard to case.
inline const std::string kSpoolFileName = "tolvane.ps";  // a new job, where the printer port puts it
inline const std::string kStep0FileName = "Step0.ps";    // a job before the check of the old-Windows route
inline const std::string kStep1FileName = "Step1.ps";    // a job while it is named and moved
inline const std::string kCheckLogName = "w9x.log";      // that check's one-line log
// A job that could not be moved to the output folder is kept for the user
// under this prefix and its name; no poll takes it up.
inline const std::string kSetAsidePrefix = "Zurückgelegt - ";
// The collection file of multi-document mode: it lies in the output folder,
// and the converter knows it by this name or by one of its numbered forms.
inline const std::string kCollectionFileName = "MultiDoc.ps";
// "MultiDoc.ps" for n = 1, "MultiDoc (n).ps" for the free names after it.
std::string collectionFileName(int n);
// Whether a file name (no folder) is one of those, in any case.
bool isCollectionFileName(const std::string& name);

// The stop sentinel: a spool file whose title line is this one ends a
// running assistant, because the title rule derives kStopJobName from it.
inline const std::string kStopSentinelLine = "Title = BeEnde dIch, TolvaneA.EXE!";
inline const std::string kStopJobName = " BeEnde dIch, TolvaneA.ps";  // with its leading blank
// The sentinel as a file: that line alone, ended by CR LF.
inline std::string stopSentinelText() { return kStopSentinelLine + "\r\n"; }

// The installation folder's name in the program-files folder, and the
// converter's name in it (found without regard to case, as "Tolvane").
inline const std::string kInstallFolderName = "Tolvane";
inline const std::string kConverterName = "tolvane";

// The converter's program with the window, beside Tolvane in every folder of
// the programs: Tolvane becomes it where a user may watch.
inline constexpr const char* kConverterWindowProgram = "tolvane-converter-window";

// The PDF reader (platform/linux/LinuxPdfDocuments.h), beside the assistant
// and the converter in every folder of the programs: they read and write
// PDF documents only through it.
inline constexpr const char* kPdfReaderProgram = "tolvane-pdf";

struct Layout {
  std::string installDir;  // InstallDir
  std::string workingDir;  // WorkingDir, the spool folder: $TolvaneWorkingDir, else installDir
  bool workingDirFromEnvironment = false;

  std::string converterPath() const;  // ConverterPath
  std::string inSpoolFolder(const std::string& name) const;
  std::string spoolFile() const { return inSpoolFolder(kSpoolFileName); }
  // The spool folder as the assistant names it when it is missing: the
  // variable's value followed by a separator, or the installation folder.
  std::string workingDirAsNamed() const;
};

// The layout for a program-files folder and a value of TolvaneWorkingDir
// (empty when the variable is not set).
Layout layoutFor(const std::string& programFiles, const std::string& tolvaneWorkingDir);
// The layout of this user: ProgramFilesDir and the environment, asked now.
Layout currentLayout(const Environment& env, WinFunc1& win);

// A spool folder as the collection file's lines name it: followed by its
// separator, so that a job's number and ".ps" follow directly.
std::string collectionFolder(const std::string& workingDir);

}  // namespace tolvane
