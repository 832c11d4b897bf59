/*
 * Parses the converter's own command line: classify picks the form, and the name helpers pull the
 * input and output names out of the text for that form. autoRunSwitchAt is the shared scanner. It
 * skips quoted stretches, so a path holding "/a" is not taken for the switch. converterCommandLine
 * quotes such arguments, so a rebuilt line scans back the same way.
 */
#include "JobNames.h"

#include "base/CommandLine.h"
#include "base/TextCase.h"

namespace tolvane {

std::size_t autoRunSwitchAt(const std::string& c) {
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == '"') {
      // A closed quotation skips its text; an unclosed mark quotes nothing.
      auto close = c.find('"', i + 1);
      // In "\"/a/b.ps\" /a" the loop jumps from 0 to the closing mark at 8 and finds the switch at
      // 10.
      if (close != std::string::npos) i = close;
    } else if (c.compare(i, 2, "/a") == 0) {
      return i;
    }
  }
  return std::string::npos;
}

std::string converterCommandLine(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) {
    if (!text.empty()) text += ' ';
    // An argument that already holds a quotation mark is left to joinArguments, because wrapping
    // it in plain marks would pair with its inner mark.
    bool holdsSwitch = a != "/a" && a.find("/a") != std::string::npos && a.find('"') == std::string::npos;
    text += holdsSwitch ? "\"" + a + "\"" : joinArguments({a});
  }
  return text;
}

CommandForm classify(const std::string& c) {
  if (c.empty()) return CommandForm::Empty;
  // The first six characters must be "/q /o " in any case, which is why quietNamesOf starts
  // reading its names at index 6.
  if (lowerText(c.substr(0, 6)) == "/q /o ") return CommandForm::Quiet;
  if (autoRunSwitchAt(c) != std::string::npos) return CommandForm::AutoRun;
  if (c == "config") return CommandForm::Config;
  return CommandForm::File;
}

std::string inputNameOf(const std::string& commandLine) {
  std::string s = commandLine.substr(0, autoRunSwitchAt(commandLine));
  if (s.empty()) return s;
  if (s[0] != '"') return s.substr(0, s.find(' '));
  auto close = s.find('"', 1);
  if (close != std::string::npos) return s.substr(0, close + 1);
  auto end = s.find_last_not_of(' ');
  // "\"a b.ps  " has no closing mark, so it gives "\"a b.ps\"".
  return s.substr(0, end + 1) + "\"";
}

std::optional<QuietNames> quietNamesOf(const std::string& commandLine) {
  std::string t = lowerText(commandLine);
  // The first ".pdf" from index 6 onward ends the output name, and the input is everything after
  // the single blank that follows it. "/q /o out.pdf in.ps" gives output "out.pdf" and input
  // "in.ps".
  auto pdf = t.find(".pdf", 6);
  if (pdf == std::string::npos) return std::nullopt;
  std::size_t end = pdf + 4;
  QuietNames n{t.substr(6, end - 6), end + 1 < t.size() ? t.substr(end + 1) : ""};
  if (n.input.empty()) return std::nullopt;
  return n;
}

std::string unquoted(const std::string& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return name;
}

std::string outputNameFor(const std::string& inputName) {
  bool quoted = !inputName.empty() && inputName[0] == '"';
  std::string bare = quoted ? unquoted(inputName) : inputName;
  auto slash = bare.find_last_of('/');
  auto dot = bare.find_last_of('.');
  // A dot right after the last slash does not count as an extension: "/x/.rc" gives "/x/.rc.pdf".
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::string out = bare;
  // "Brief.PS" gives "Brief.pdf". "a.PDF" keeps its extension and becomes "a.PDF.pdf".
  if (hasExtension && lowerAscii(bare.substr(dot)) != ".pdf") out = bare.substr(0, dot);
  out += ".pdf";
  return quoted ? "\"" + out + "\"" : out;
}

}  // namespace tolvane
