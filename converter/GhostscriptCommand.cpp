#include "GhostscriptCommand.h"

#include <sstream>

#include "base/CommandLine.h"

namespace tolvane {

std::optional<GhostscriptFeatures> askGhostscript(Processes& processes, const std::string& gsPath,
                                                  Diagnostics* diagnostics) {
  auto r = processes.run({gsPath, "-q", "-dSAFER", "-dNODISPLAY", "-dNOPAUSE", "-dBATCH", "-c",
                          "/.setpdfwrite where {pop (1)} {(0)} ifelse print ( ) print revision =="},
                         kProbeLimitMs);
  if (r.timedOut && diagnostics)
    diagnostics->say(gsPath + " did not say within " + std::to_string(kProbeLimitMs / 1000) +
                     " s which operators it knows and was stopped; the older command line is used");
  std::istringstream in(r.output);
  int known = 1, revision = 0;
  if (!r.started || r.timedOut || r.exitStatus != 0 || !(in >> known >> revision)) return std::nullopt;
  GhostscriptFeatures f;
  f.setpdfwrite = known == 1;
  f.permitFileRead = revision >= 950;
  return f;
}

GhostscriptFeatures probeGhostscript(Processes& processes, const std::string& gsPath) {
  return askGhostscript(processes, gsPath).value_or(GhostscriptFeatures{});
}

bool fitsOnTheCommandLine(const std::string& path) { return path.find('"') == std::string::npos; }

std::string commandLineName(const std::string& path, Quoting quoting) {
  bool quote = quoting == Quoting::Always || path.empty() || path.find_first_of(" \t") != std::string::npos;
  if (!quote) return path;
  std::size_t slashes = 0;
  while (slashes < path.size() && path[path.size() - 1 - slashes] == '\\') ++slashes;
  return "\"" + path + std::string(slashes, '\\') + "\"";
}

std::string ghostscriptInputName(const std::string& path) {
  return path.empty() || path[0] == '/' ? path : "./" + path;
}

std::string ghostscriptOutputName(const std::string& path) {
  std::string out;
  for (char c : ghostscriptInputName(path)) out += c == '%' ? "%%" : std::string(1, c);
  return out;
}

std::optional<std::string> ghostscriptCommandLine(const Settings& s, const std::string& outputPath,
                                                  const std::string& inputPath, const GhostscriptFeatures& gs,
                                                  Quoting quoting, const std::string& readableFolder) {
  if (!fitsOnTheCommandLine(outputPath) || !fitsOnTheCommandLine(inputPath)) return std::nullopt;
  std::string line = s.GsPath + " " + s.GsParam;
  if (gs.permitFileRead && !readableFolder.empty())
    line += joinArguments({"--permit-file-read=" + readableFolder}) + " ";
  line += " -dPDFSETTINGS=/" + s.PdfQuality + " -dCompatibilityLevel#" + s.PdfVersion + " -r" + s.PdfFontRes +
          " -dGreyImageResolution=" + s.PdfImageRes + " -dColorImageResolution=" + s.PdfImageRes +
          " -sOutputFile#" + commandLineName(ghostscriptOutputName(outputPath), quoting) +
          (gs.setpdfwrite ? " -c .setpdfwrite -f " : " -f ") +
          commandLineName(ghostscriptInputName(inputPath), quoting);
  return line;
}

}  // namespace tolvane
