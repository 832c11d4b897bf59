#pragma once
// What each Ghostscript understands, asked once and kept in the user's cache
// folder: one line per Ghostscript, keyed by its path and the stamp of its
// file (device, inode, size, modification time), so that a program that was
// changed or replaced is asked again. The file is only a cache: one that
// can't be read, isn't ours or can't be written means asking again, never a
// failed job.
#include <optional>
#include <string>

#include "GhostscriptCommand.h"
#include "platform/Diagnostics.h"
#include "platform/Files.h"

namespace tolvane {

struct ProbeKey {
  std::string path;
  FileStamp stamp;
};

// How many Ghostscripts the cache remembers, the latest first.
inline constexpr int kKeptAnswers = 8;

// The answer that the cache's text holds for key; nullopt when none matches
// (a line that is not one of ours counts as none).
std::optional<GhostscriptFeatures> keptAnswer(const std::string& text, const ProbeKey& key);
// The cache's text with the answer for key first, then the other paths'
// entries of the old text that are still well formed.
std::string withAnswer(const std::string& text, const ProbeKey& key, const GhostscriptFeatures& answer);

// What the Ghostscript at gsPath understands: from cacheFile when it holds
// an answer for this very program, else asked (askGhostscript) and, when it
// answered, kept there. An empty cacheFile keeps nothing; a cache that can't
// be written is said in one line.
GhostscriptFeatures probeGhostscriptKept(Processes& processes, const Files& files, Diagnostics& diagnostics,
                                         const std::string& cacheFile, const std::string& gsPath);

}  // namespace tolvane
