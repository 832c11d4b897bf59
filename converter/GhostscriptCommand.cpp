/*
 * Builds the argument list of one Ghostscript run and learns what the installed Ghostscript
 * understands. askGhostscript runs the program once with a short PostScript snippet. Its answer
 * switches two optional pieces that ghostscriptArguments adds to the list. The two name helpers
 * turn the input and output paths into forms that Ghostscript reads literally, and the output
 * helper builds on the input helper.
 */
#include "GhostscriptCommand.h"

#include <sstream>

#include "base/CommandLine.h"
#include "common/PdfMarks.h"

namespace tolvane {

std::optional<GhostscriptFeatures> askGhostscript(Processes& processes, const std::string& gsPath,
                                                  Diagnostics* diagnostics) {
  // The snippet prints 1 or 0 for whether .setpdfwrite is defined, then a blank and the revision
  // number. An output of "0 1000" therefore gives setpdfwrite false and permitFileRead true.
  auto r = processes.run({gsPath, "-q", "-dSAFER", "-dNODISPLAY", "-dNOPAUSE", "-dBATCH", "-c",
                          "/.setpdfwrite where {pop (1)} {(0)} ifelse print ( ) print revision =="},
                         kProbeLimitMs, TempFolder::OfItsOwn);
  if (r.timedOut && diagnostics)
    diagnostics->say(gsPath + " did not say within " + std::to_string(kProbeLimitMs / 1000) +
                     " s which operators it knows and was stopped; the older command line is used");
  std::istringstream in(r.output);
  int known = 1, revision = 0;
  // Any failure, or output that does not begin with two integers, gives nullopt. The initial value
  // 1 of known never reaches the result, because a failed read returns here first.
  if (!r.started || r.timedOut || r.exitStatus != 0 || !(in >> known >> revision)) return std::nullopt;
  GhostscriptFeatures f;
  f.setpdfwrite = known == 1;
  f.permitFileRead = revision >= 950;
  return f;
}

std::string ghostscriptInputName(const std::string& path) {
  // "doc.ps" becomes "./doc.ps", while "/tmp/a.ps" and an empty path stay as they are.
  return path.empty() || path[0] == '/' ? path : "./" + path;
}

std::string ghostscriptOutputName(const std::string& path) {
  std::string out;
  // "out%d.pdf" becomes "./out%%d.pdf".
  for (char c : ghostscriptInputName(path)) out += c == '%' ? "%%" : std::string(1, c);
  return out;
}

std::vector<std::string> ghostscriptArguments(const Settings& s, const std::string& outputPath,
                                              const std::string& inputPath, const std::string& title,
                                              const GhostscriptFeatures& gs,
                                              const std::vector<std::string>& readableFiles) {
  std::vector<std::string> args{s.GsPath};
  for (auto& a : splitArguments(s.GsParam)) args.push_back(std::move(a));
  if (gs.permitFileRead)
    for (const auto& file : readableFiles) args.push_back("--permit-file-read=" + file);
  // The "#" in "-d...#" and "-s...#" is Ghostscript's accepted alternative to "=".
  for (std::string a : {"-dPDFSETTINGS=/" + s.PdfQuality, "-dCompatibilityLevel#" + s.PdfVersion, "-r" + s.PdfFontRes,
                        "-dGreyImageResolution=" + s.PdfImageRes, "-dColorImageResolution=" + s.PdfImageRes,
                        "-sOutputFile#" + ghostscriptOutputName(outputPath)})
    args.push_back(std::move(a));
  // .setpdfwrite must run before the input named behind -f, so this insertion has to come before
  // the one below.
  if (gs.setpdfwrite) args.insert(args.end(), {"-c", ".setpdfwrite"});
  args.insert(args.end(), {"-f", ghostscriptInputName(inputPath), "-c", titleMark(title)});
  return args;
}

}  // namespace tolvane
