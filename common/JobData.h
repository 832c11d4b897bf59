#pragma once
// What a job's data is, by how it begins: PostScript ("%!"), PDF ("%PDF-"),
// or something else that no converter can read.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace tolvane {

enum class JobData { PostScript, Pdf, Other };

// A Ctrl-D that some printer drivers put first is passed over.
JobData jobDataOf(const Files& files, const std::string& path);
// The same for the first bytes of a job (at least kJobDataHeadBytes of it,
// where it has them).
inline constexpr std::size_t kJobDataHeadBytes = 8;
JobData jobDataOfHead(std::string_view head);

// Data that is neither is kept for the user under this name (numbered
// where it is taken): printer data, which only a printer could read.
inline const std::string kUnknownJobStem = "Druckauftrag";
inline const std::string kUnknownJobExtension = ".prn";
// "Druckauftrag.prn" for n = 1, else "Druckauftrag (n).prn".
std::string unknownJobName(int n);

}  // namespace tolvane
