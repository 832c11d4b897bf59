#include "GhostscriptCommand.h"

#include <sstream>

#include "base/CommandLine.h"

namespace tolvane {

GhostscriptFeatures probeGhostscript(Processes& processes, const std::string& gsPath) {
  auto r = processes.run({gsPath, "-q", "-dSAFER", "-dNODISPLAY", "-dNOPAUSE", "-dBATCH", "-c",
                          "/.setpdfwrite where {pop (1)} {(0)} ifelse print ( ) print revision =="});
  GhostscriptFeatures f;
  std::istringstream in(r.output);
  int known = 1, revision = 0;
  if (!r.started || r.exitStatus != 0 || !(in >> known >> revision)) return f;
  f.setpdfwrite = known == 1;
  f.permitFileRead = revision >= 950;
  return f;
}

std::string commandLineName(const std::string& name) {
  if (name.size() < 2 || name.front() != '"' || name.back() != '"') return name;
  std::string inner = name.substr(1, name.size() - 2);
  std::size_t slashes = 0;
  while (slashes < inner.size() && inner[inner.size() - 1 - slashes] == '\\') ++slashes;
  return "\"" + inner + std::string(slashes, '\\') + "\"";
}

std::string ghostscriptCommandLine(const Settings& s, const std::string& outputName, const std::string& inputName,
                                   const GhostscriptFeatures& gs, const std::string& readableFolder) {
  std::string line = s.GsPath + " " + s.GsParam;
  if (gs.permitFileRead && !readableFolder.empty())
    line += joinArguments({"--permit-file-read=" + readableFolder}) + " ";
  line += " -dPDFSETTINGS=/" + s.PdfQuality + " -dCompatibilityLevel#" + s.PdfVersion + " -r" + s.PdfFontRes +
          " -dGreyImageResolution=" + s.PdfImageRes + " -dColorImageResolution=" + s.PdfImageRes +
          " -sOutputFile#" + commandLineName(outputName) + (gs.setpdfwrite ? " -c .setpdfwrite -f " : " -f ") +
          commandLineName(inputName);
  return line;
}

}  // namespace tolvane
