#pragma once
// The files that a Linux desktop reads: desktop entries (for the autostart
// and for opening files with the converter) and the MIME package that gives
// ".prn" files a type.
#include <optional>
#include <string>

namespace tolvane {

// A value of type string in a desktop entry: backslash, line feed, tab and
// carriage return escaped.
std::string desktopString(const std::string& value);

// One argument of an Exec value: quoted where it holds a reserved character
// (with ", `, $ and \ escaped inside the quotes), "%" doubled, and then
// escaped as a string value, so that a path with blanks, quotation marks or
// backslashes reaches the program as it is.
std::string desktopExecArgument(const std::string& argument);

// The program that an Exec value starts, as the desktop reads it back;
// nullopt when a quotation is not closed.
std::optional<std::string> desktopExecProgram(const std::string& execValue);

// The value of a key in the [Desktop Entry] group, as written in the file.
std::optional<std::string> desktopEntryValue(const std::string& entry, const std::string& key);

std::string autostartEntry(const std::string& name, const std::string& assistantPath);
std::string converterEntry(const std::string& comment, const std::string& converterPath,
                           const std::string& mimeTypes);
std::string prnMimePackage(const std::string& prnType, const std::string& postScriptType);

}  // namespace tolvane
