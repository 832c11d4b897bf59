#pragma once
// The title line of a job as CUPS's filters write it, made into the bare
// title that the assistant names the PDF after.
#include <map>
#include <string>

#include "common/TitleRule.h"

namespace tolvane {

// The title from a %%Title: value. A PostScript string "(…)" loses its
// outer parentheses and its escapes (octal bytes, \n \t \\ \( \) …); a
// value that is no such string (a document's own title) stays as it is.
// The bytes are read as the print command's route reads a title line
// (utf8OrWindows1252 in common/TitleRule.h): UTF-8 where they are, else
// Windows-1252, in which Windows programs write their titles. The result is
// valid UTF-8 without control characters (they become blanks), trimmed.
std::string decodeTitle(const std::string& value);

// The title the job gets: the decoded title, or instead of a placeholder the
// document's name as it was submitted (option document-name-supplied),
// where CUPS knows one. A job name that Samba gave ("smbprn.00000012
// Dokument") stands for the document's name after the number.
std::string chooseTitle(const std::string& value, const std::map<std::string, std::string>& options);

// The title CUPS gave the job (the backend's title argument, the job's name
// as it was submitted) read as decodeTitle reads the bytes, without control
// characters, trimmed;
// instead of a placeholder the document's name as it was submitted, where
// CUPS knows one. Parentheses and backslashes are the title's own.
std::string chooseJobTitle(const std::string& title, const std::map<std::string, std::string>& options);

// The title as the job's note (kJobTitleTag in common/SpoolProtocol.h): at
// most kJobTitleTagLimit bytes, cut before a character that would not fit.
std::string titleNote(const std::string& title);

// The header line rewritten: "%%Title: " and the chosen title, with the
// line's own ending; any other line unchanged.
std::string rewriteTitleLine(const std::string& line, const std::map<std::string, std::string>& options);

}  // namespace tolvane
