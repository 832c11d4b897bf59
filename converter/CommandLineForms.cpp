#include "CommandLineForms.h"

#include <algorithm>

#include "base/TextCase.h"

namespace tolvane {

namespace {

constexpr std::size_t kQuietPrefix = 6;  // "/q /o "

// Where the auto-run switch "/a" first stands outside quotation marks; npos
// when it doesn't. A quoted path such as "/home/alice/Brief.ps" holds no
// switch.
std::size_t autoRunSwitchAt(const std::string& c) {
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == '"') {
      // A closed quotation skips its text; an unclosed mark quotes nothing.
      auto close = c.find('"', i + 1);
      if (close != std::string::npos) i = close;
    } else if (c.compare(i, 2, "/a") == 0) {
      return i;
    }
  }
  return std::string::npos;
}

struct Name {
  std::string path;
  std::size_t next;  // where the text after the name begins
};

// The name that opens s with a quotation mark: up to the closing mark, or to
// the end when the mark is never closed (blanks at the end dropped).
Name quotedName(const std::string& s) {
  auto close = s.find('"', 1);
  if (close != std::string::npos) return {s.substr(1, close - 1), close + 1};
  return {s.substr(1, s.find_last_not_of(' ')), s.size()};
}

// The auto-run and file forms: the name at the head of the text before the
// switch.
void takeInputName(const std::string& commandLine, ConverterCommand& c) {
  std::string s = commandLine.substr(0, autoRunSwitchAt(commandLine));
  c.quoted = !s.empty() && s[0] == '"';
  c.input = c.quoted ? quotedName(s).path : s.substr(0, s.find(' '));
}

// The quiet form: the output name through its ".pdf", one separator, and
// the rest of the text as the input name. Both stay empty when the text
// names no PDF or no input.
void takeQuietNames(const std::string& commandLine, ConverterCommand& c) {
  std::string t = lowerText(commandLine).substr(kQuietPrefix);
  Name output{"", 0};
  if (!t.empty() && t[0] == '"') {
    output = quotedName(t);
  } else if (auto pdf = t.find(".pdf"); pdf != std::string::npos) {
    output = {t.substr(0, pdf + 4), pdf + 4};
  }
  if (output.path.find(".pdf") == std::string::npos || output.next >= t.size()) return;
  // One separator character, however many bytes it takes: the input never
  // starts inside a character.
  std::size_t at = output.next + 1;
  while (at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) ++at;
  if (at >= t.size()) return;
  std::string rest = t.substr(at);
  std::string name = rest[0] == '"' ? quotedName(rest).path : rest;
  if (name.empty()) return;
  c.output = output.path;
  c.input = name;
}

}  // namespace

CommandForm classify(const std::string& c) {
  if (c.empty()) return CommandForm::Empty;
  if (lowerText(c.substr(0, kQuietPrefix)) == "/q /o ") return CommandForm::Quiet;
  if (autoRunSwitchAt(c) != std::string::npos) return CommandForm::AutoRun;
  if (c == "config") return CommandForm::Config;
  return CommandForm::File;
}

ConverterCommand parseCommand(const std::string& commandLine) {
  ConverterCommand c;
  c.form = classify(commandLine);
  switch (c.form) {
    case CommandForm::Empty:
      break;
    case CommandForm::Quiet:
      c.shown = commandLine.substr(kQuietPrefix - 1);
      takeQuietNames(commandLine, c);
      break;
    case CommandForm::AutoRun:
      c.shown = commandLine.substr(0, autoRunSwitchAt(commandLine));
      takeInputName(commandLine, c);
      break;
    case CommandForm::Config:
      takeInputName(commandLine, c);
      break;
    case CommandForm::File:
      c.shown = commandLine;
      takeInputName(commandLine, c);
      break;
  }
  return c;
}

std::string commandLineOf(const ConverterCommand& c) {
  std::string name = c.quoted ? "\"" + c.input + "\"" : c.input;
  // An unquoted name with an odd number of marks left one open where the
  // text went on; it is closed after a blank, which ends the name.
  if (!c.quoted && std::count(c.input.begin(), c.input.end(), '"') % 2 == 1) name += " \"";
  switch (c.form) {
    case CommandForm::Empty:
      return "";
    case CommandForm::Config:
      return "config";
    case CommandForm::AutoRun:
      return name + " /a";
    case CommandForm::File:
      return !c.quoted && (c.input.empty() || c.input == "config") ? name + " " : name;
    case CommandForm::Quiet: {
      if (c.input.empty()) return "/q /o ";
      bool plain = c.output.find(".pdf") + 4 == c.output.size() && c.output[0] != '"';
      return "/q /o " + (plain ? c.output : "\"" + c.output + "\"") + " " + c.input;
    }
  }
  return "";
}

std::string converterCommandLine(const std::vector<std::string>& args) {
  // A quoted name runs to the next quotation mark, with no escapes: an
  // argument is put in quotation marks as it is (a backslash before the
  // closing mark stays one backslash); one without a blank or a switch in it
  // stands as it is, quotation marks included.
  std::string text;
  for (const auto& a : args) {
    if (!text.empty()) text += ' ';
    bool holdsSwitch = a != "/a" && a.find("/a") != std::string::npos;
    bool quote = (a.empty() || a.find(' ') != std::string::npos || holdsSwitch) && a.find('"') == std::string::npos;
    text += quote ? "\"" + a + "\"" : a;
  }
  return text;
}

std::string outputNameFor(const std::string& inputPath) {
  auto slash = inputPath.find_last_of('/');
  auto dot = inputPath.find_last_of('.');
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::string out = inputPath;
  if (hasExtension && lowerAscii(inputPath.substr(dot)) != ".pdf") out = inputPath.substr(0, dot);
  return out + ".pdf";
}

}  // namespace tolvane
