#include "GhostscriptCommand.h"

#include <sstream>

#include "platform/CommandLine.h"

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

std::string ghostscriptCommandLine(const Settings& s, const std::string& outputName, const std::string& inputName,
                                   const GhostscriptFeatures& gs, const std::string& readableFolder) {
  std::string line = s.GsPath + " " + s.GsParam;
  if (gs.permitFileRead && !readableFolder.empty())
    line += joinArguments({"--permit-file-read=" + readableFolder}) + " ";
  line += " -dPDFSETTINGS=/" + s.PdfQuality + " -dCompatibilityLevel#" + s.PdfVersion + " -r" + s.PdfFontRes +
          " -dGreyImageResolution=" + s.PdfImageRes + " -dColorImageResolution=" + s.PdfImageRes +
          " -sOutputFile#" + outputName + (gs.setpdfwrite ? " -c .setpdfwrite -f " : " -f ") + inputName;
  return line;
}

}  // namespace tolvane
