#pragma once
// The converter's command-line forms: the text rebuilt from its arguments,
// and that text parsed once, at start, into the form and plain file paths.
#include <string>
#include <vector>

namespace tolvane {

enum class CommandForm { Empty, Quiet, AutoRun, Config, File };

// The command line as the converter acts on it.
struct ConverterCommand {
  CommandForm form = CommandForm::Empty;
  // What the status line shows behind the form's own text: the quiet form's
  // text from its sixth character on, the auto-run form's text before the
  // switch, the file form's whole text; nothing for the empty text and config.
  std::string shown;
  // Plain paths, without quotation marks; input is empty when the text names
  // no usable file. output is the PDF that the quiet form names (empty when
  // it names none); the other forms derive theirs from the input as found on
  // disk, with outputNameFor.
  std::string input, output;
  // The caller wrote the input name in quotation marks (auto-run and file
  // forms): the status line and Ghostscript's command line show it so.
  bool quoted = false;
};

// The first test that matches decides the form: empty, "/q /o " (any case),
// "/a" anywhere outside quotation marks, "config" exactly, anything else.
// The auto-run and file forms name the file at the head of the text: a quoted
// name through its closing mark (one never closed runs to the end, blanks at
// the end dropped), an unquoted one up to its first blank; the text from the
// switch on is not part of it. The quiet form names the output through its
// first ".pdf", one separator, then the input, both in lower case; a name
// written in quotation marks runs to its closing mark.
ConverterCommand parseCommand(const std::string& commandLine);

CommandForm classify(const std::string& commandLine);

// A text that parses to the same form and names as c (the status line may
// read differently): "config", a name and " /a", a name alone, or
// "/q /o OUT IN". A quoted name stands in quotation marks; an unquoted one
// that leaves a quotation mark open is followed by a closing one, so that no
// "/a" in it turns into the switch; an empty or "config" file name is
// followed by a blank. The quiet form's output stands in quotation marks
// where its first ".pdf" is not its end.
std::string commandLineOf(const ConverterCommand& c);

// The command-line text of the converter's arguments: an argument that is
// empty, holds a blank, or holds "/a" without being the switch stands in
// quotation marks, as it is; any other stands as it is.
std::string converterCommandLine(const std::vector<std::string>& args);

// The PDF beside the input: the file name's own extension is replaced by
// ".pdf" (one is added where the name has none, or is a PDF already).
std::string outputNameFor(const std::string& inputPath);

}  // namespace tolvane
