#include "GhostscriptProbeCache.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace tolvane {

namespace {

// The first line; a file without it is not ours, or of another version.
const std::string kHeader = "tolvane ghostscript-probe 1";
// A file larger than this was not written here: it is not read.
constexpr unsigned long long kLargestCache = 64 * 1024;

// One line: setpdfwrite (0 or 1), permit-file-read (0 or 1), device, inode,
// size, modification time in ns, a blank, the path to the line's end.
struct Entry {
  ProbeKey key;
  GhostscriptFeatures answer;
};

template <class N>
bool number(std::string_view& rest, N& out) {
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
  if (error != std::errc() || end == rest.data() + rest.size() || *end != ' ') return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()) + 1);
  return true;
}

std::optional<Entry> parseEntry(std::string_view line) {
  Entry e;
  int setpdfwrite = -1, permit = -1;
  FileStamp& s = e.key.stamp;
  if (!number(line, setpdfwrite) || !number(line, permit) || !number(line, s.device) || !number(line, s.inode) ||
      !number(line, s.size) || !number(line, s.modifiedNs))
    return std::nullopt;
  if ((setpdfwrite != 0 && setpdfwrite != 1) || (permit != 0 && permit != 1) || line.empty() || line.back() == '\r')
    return std::nullopt;
  e.key.path = std::string(line);
  e.answer = {setpdfwrite == 1, permit == 1};
  return e;
}

std::string format(const Entry& e) {
  const FileStamp& s = e.key.stamp;
  std::ostringstream out;
  out << (e.answer.setpdfwrite ? 1 : 0) << ' ' << (e.answer.permitFileRead ? 1 : 0) << ' ' << s.device << ' '
      << s.inode << ' ' << s.size << ' ' << s.modifiedNs << ' ' << e.key.path << '\n';
  return out.str();
}

// The well-formed entries of a cache's text; none when its header is not ours.
std::vector<Entry> entriesOf(const std::string& text) {
  std::vector<Entry> out;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return out;
  while (std::getline(in, line))
    if (auto e = parseEntry(line)) out.push_back(*e);
  return out;
}

std::string readCache(const Files& files, const std::string& cacheFile) {
  auto stamp = files.stamp(cacheFile);
  if (!stamp || !files.isFile(cacheFile) || stamp->size > kLargestCache) return "";
  return files.readAll(cacheFile).value_or("");
}

}  // namespace

std::optional<GhostscriptFeatures> keptAnswer(const std::string& text, const ProbeKey& key) {
  for (const Entry& e : entriesOf(text))
    if (e.key.path == key.path && e.key.stamp == key.stamp) return e.answer;
  return std::nullopt;
}

std::string withAnswer(const std::string& text, const ProbeKey& key, const GhostscriptFeatures& answer) {
  std::string out = kHeader + "\n" + format({key, answer});
  int kept = 1;
  for (const Entry& e : entriesOf(text))
    if (e.key.path != key.path && kept++ < kKeptAnswers) out += format(e);
  return out;
}

GhostscriptFeatures probeGhostscriptKept(Processes& processes, const Files& files, Diagnostics& diagnostics,
                                         const std::string& cacheFile, const std::string& gsPath) {
  auto stamp = files.stamp(gsPath);
  ProbeKey key{files.resolve(gsPath).value_or(gsPath), stamp.value_or(FileStamp{})};
  // A name with a line break can't stand on a line of its own.
  bool keepable = !cacheFile.empty() && stamp && key.path.find_first_of("\r\n") == std::string::npos;
  std::string text = keepable ? readCache(files, cacheFile) : "";
  if (keepable) {
    if (auto kept = keptAnswer(text, key)) return *kept;
  }
  auto answer = askGhostscript(processes, gsPath, &diagnostics);
  if (!answer || !keepable) return answer.value_or(GhostscriptFeatures{});
  Status written = files.makeDirectories(dirName(cacheFile));
  if (written) written = files.writeReplacing(cacheFile, withAnswer(text, key, *answer), 0644);
  if (!written)
    diagnostics.say(cacheFile + ": what Ghostscript understands can't be kept here (" + written.failure().text() +
                    "); it is asked again next time");
  return *answer;
}

}  // namespace tolvane
