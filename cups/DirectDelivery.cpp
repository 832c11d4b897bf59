/*
 * Writes a job for a user with no assistant straight into their folder and converts it there.
 * deliverDirect opens a pending job and streams the data into it through TitleFilter and
 * JobEndWatch (writeJob), then stops on a cut-short verdict and notes the title. It then names the
 * job by its content, places it under a free name and runs the converter on it. desktopOfHome
 * reads the user's XDG desktop entry.
 */
#include "DirectDelivery.h"

#include <algorithm>
#include <sstream>

#include "CupsOptions.h"
#include "CupsTitle.h"
#include "JobEnd.h"
#include "TitleFilter.h"
#include "base/Paths.h"
#include "common/FreeName.h"
#include "common/JobData.h"
#include "common/JobTitle.h"
#include "common/SpoolProtocol.h"
#include "common/TitleRule.h"
#include "platform/linux/support/BoundedRead.h"

namespace tolvane {

namespace {

BackendStatus cancelled(Diagnostics& log, const std::string& why) {
  log.say("DEBUG: " + why);
  return kBackendCancel;
}

// The job's bytes, as the backend hands them on: the title line made
// readable, a PDF as it came. Every write is checked, and the flush. The
// verdict on the job's end once it is written.
Status writeJob(const DirectJob& job, PendingJob& pending, JobEnd& end) {
  // The watch reads from the filter, so the head and tail it judges are the bytes actually
  // written, title line rewritten.
  TitleFilter filter(*job.data->rdbuf(), parseCupsOptions(job.options));
  JobEndWatch watch(filter);
  std::istream in(&watch);
  std::string chunk(64 * 1024, '\0');
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // A short last read sets failbit but still reports its bytes, so they are written before the
    // loop ends.
    if (in.gcount() <= 0) break;
    if (Status written = pending.write(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
        !written)
      return written;
  }
  // bad() marks a read error; reaching the end of the data only sets eof and fail.
  if (in.bad()) return failure("read", "the job's data", EIO);
  // The verdict is taken only after the data has been read to its end, since the tail decides it.
  end = watch.verdict();
  return pending.complete();
}

Result<std::string> place(PendingJob& pending, const Files& files, const std::string& folder,
                          const std::function<std::string(int)>& nameFor, FreeNameRule rule) {
  // claimFreeName offers candidate paths from nameFor; the pending job is placed under each
  // candidate's base name within the folder.
  return claimFreeName(
      files, folder, nameFor, [&](const std::string& path) { return pending.place(baseName(path)); }, rule);
}

// Data that is neither PostScript nor PDF is kept, as the assistant keeps
// it, as "Druckauftrag.prn" (numbered where that is taken).
BackendStatus keepUnreadable(PendingJob& pending, const Files& files, const std::string& folder, Diagnostics& log) {
  auto kept = place(pending, files, folder, unknownJobName, FreeNameRule::NameOnly);
  // Kept or not, such a job ends cancelled; only the log line differs.
  if (!kept) return cancelled(log, "a job that is neither PostScript nor PDF could not be kept: " + kept.failure().text());
  return cancelled(log, "a job that is neither PostScript nor PDF was kept as " + *kept);
}

}  // namespace

BackendStatus deliverDirect(const DirectJob& job, SpoolFolder& folder, const Files& files, const PdfDocuments& pdf,
                            const RunConverter& convert, Diagnostics& log) {
  auto pending = folder.newJob();
  if (!pending) return cancelled(log, "the job can't be written: " + pending.failure().text());
  // Stays NotJudged if writeJob fails before reading to the end.
  JobEnd end = JobEnd::NotJudged;
  if (Status written = writeJob(job, **pending, end); !written)
    return cancelled(log, "the job can't be written: " + written.failure().text());
  // Nothing of a document cut short is kept: CUPS keeps the whole of it.
  if (end == JobEnd::CutShort) {
    log.say("DEBUG: the job is not converted: " + kCutShortDetail);
    return kBackendCutShort;
  }
  // A failed title note is only logged; the job goes on without it.
  if (std::string title = titleNote(chooseJobTitle(job.title, parseCupsOptions(job.options))); !title.empty())
    if (Status noted = (*pending)->tag(kJobTitleTag, title); !noted)
      log.say("DEBUG: the job's title note is missing: " + noted.failure().text());
  auto name = jobNameOf(files, pdf, (*pending)->contentPath(), CutOrder::Single);
  // A job whose content yields no name is kept under the fallback name instead of being converted.
  if (!name) return keepUnreadable(**pending, files, folder.path(), log);
  const std::string jobName = safeJobName(name->name);
  // numberedJobName builds each candidate from the name less its last three characters.
  const std::string stem = jobName.substr(0, jobName.size() - 3);
  auto placed = place(**pending, files, folder.path(), [&stem](int n) { return numberedJobName(stem, n); },
                      FreeNameRule::NameAndPdf);
  if (!placed) return cancelled(log, "the job can't be named: " + placed.failure().text());
  Result<int> ran = convert({job.converter, *placed, "/a"});
  // The PDF path swaps the placed name's last three characters for ".pdf", e.g. ".../Brief.ps"
  // gives ".../Brief.pdf".
  const std::string pdfPath = placed->substr(0, placed->size() - 3) + ".pdf";
  if (!ran) return cancelled(log, "the converter did not run (" + ran.failure().text() + "); the job waits as " + *placed);
  // An exit status of 0 still fails when no PDF appeared beside the job; either way the job's file
  // stays where it was placed.
  if (*ran != 0 || !files.isFile(pdfPath))
    return cancelled(log, "the converter ended with status " + std::to_string(*ran) + " and no PDF; the job waits as " +
                              *placed);
  log.say("DEBUG: the job became " + pdfPath);
  return kBackendOk;
}

std::string desktopOfHome(const std::string& home) {
  const std::string fallback = joinPath(home, "Desktop");
  // A missing, unreadable or over-long file gives the fallback.
  auto text = readRegularFile(joinPath(home, ".config/user-dirs.dirs"), 64 * 1024);
  if (!text) return fallback;
  std::istringstream in(*text);
  const std::string key = "XDG_DESKTOP_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    // A prefix test: only a line that starts exactly with the key counts, and the first such line
    // decides.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    std::size_t end = value.find('"');
    // A value without its closing quote names nothing.
    if (end == std::string::npos) return fallback;
    value.resize(end);
    // "$HOME/Schreibtisch" becomes the home joined with "Schreibtisch"; any other "$" form stays
    // and fails the absolute-path test below.
    if (value.rfind("$HOME/", 0) == 0) value = joinPath(home, value.substr(6));
    // A control character (a CR, a tab) names no folder anyone meant.
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    const bool control = std::any_of(value.begin(), value.end(), isControl);
    // A backslash is refused rather than read as an escape.
    if (value.empty() || value.front() != '/' || value.find('\\') != std::string::npos || control) return fallback;
    return value;
  }
  return fallback;
}

}  // namespace tolvane
