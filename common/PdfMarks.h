#pragma once
// The pdfmark operators that Ghostscript's PDF writer takes, written as
// PostScript: a document's title for its properties, a bookmark at the page
// that is being made; and the escape of a PostScript string.
#include <string>

namespace tolvane {

// Escapes text for a PostScript string: backslash and both parentheses.
std::string postScriptEscaped(const std::string& text);

// A text as a PDF text string in PostScript: a literal string with its
// parentheses, backslashes and control characters escaped where the text
// is printable ASCII, else "<FEFF...>", its UTF-16BE in hexadecimal, so
// that every viewer reads it as it was. The text is UTF-8; a byte that is
// not valid UTF-8 stands for the replacement character.
std::string pdfTextString(const std::string& utf8);

// "[ /Title ... /DOCINFO pdfmark": the document's title in its properties
// (and its XMP metadata).
std::string titleMark(const std::string& title);

// "[ /Title ... /OUT pdfmark": a bookmark to the page that comes next.
std::string bookmarkMark(const std::string& title);

}  // namespace tolvane
