#pragma once
// How a print job is named: from the first line that holds "title".
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "common/LineReader.h"

namespace tolvane {

enum class CutOrder {
  Single,      // CR, LF, dot first; then colon, slash
  Collecting,  // colon, slash first; then CR, LF, dot
};

// The name of a job whose title gives none, or that has no title line.
inline const std::string kFallbackJobStem = "NewPDF";
inline const std::string kFallbackJobName = kFallbackJobStem + ".ps";

// The job name for the title line L. A title written as a PostScript string,
// "(...)" as the CUPS filters write it, is decoded before the cuts. A title
// that is not valid UTF-8 is read as Windows-1252, the code page in which
// Windows printer drivers write it, so that every name is valid UTF-8.
std::string jobNameFromTitleLine(const std::string& line, CutOrder order = CutOrder::Single);

// Whether a title says nothing about the document: empty, "(stdin)" from a
// pipe, "Untitled" from an office suite printing headless.
bool isPlaceholderTitle(const std::string& title);

// The job name for a title that came as text, not in a title line (a PDF's
// own title, the spooler's job title): the same cuts, no decoding.
std::string jobNameFromTitle(const std::string& title, CutOrder order = CutOrder::Single);

// The document's whole title from its title line, as the PDF's properties
// show it: decoded as for the job name, up to the line's end, without the
// cuts at dots, colons and slashes; blanks at either end taken off.
std::string titleOfTitleLine(const std::string& line);

// The text of the PostScript string at the start of s (its parentheses,
// backslash escapes and octal bytes resolved); s itself when it does not
// start with "(".
std::string decodePostScriptString(const std::string& s);

// The inside of a PostScript string as text: its backslash escapes and
// octal bytes resolved, its parentheses as they stand. Both routes decode a
// title's string with it (CUPS's filters write a title's own parentheses
// unescaped, so the backend finds the string's end by its own rule).
std::string postScriptStringText(const std::string& inside);

// The bytes as valid UTF-8: themselves when they are, else read as
// Windows-1252 (its five unassigned bytes as the control characters of the
// same number, as Windows reads them).
std::string utf8OrWindows1252(const std::string& bytes);

// The title line of a job: the first line that holds "title" in any case,
// from that word on, at most kTitleWindow bytes of it; nullopt when no line
// holds it. The job is read in parts of at most kTitleWindow bytes, so that a
// job of one huge line (LF line ends) is never held whole. A line without the
// word is reported to lineWithoutTitle.
inline constexpr std::size_t kTitleWindow = 64 * 1024;
std::optional<std::string> findTitleLine(LineReader& in, const std::function<void()>& lineWithoutTitle = {});

// A file name may have 255 bytes. A job name leaves room for its PDF's
// longer extension (".pdf" for ".ps") and for the temporary names that the
// converter derives from the PDF's name (a dot before, a short ending after):
// the name without its extension has at most kJobStemLimit bytes.
inline constexpr std::size_t kFileNameLimit = 255, kConverterNameRoom = 32;
inline constexpr std::size_t kJobStemLimit = kFileNameLimit - 4 - kConverterNameRoom;

// A job name that a file name can hold, that can't change how the
// converter's command line splits and that shows as what it is: no
// quotation mark, no NUL, a blank for each other control character, no
// bidirectional control (which would make "x.pdf" look like another
// name), the name before ".ps" cut to kJobStemLimit bytes on a character
// boundary, and "NewPDF" where nothing is left of it.
std::string safeJobName(const std::string& jobName);

// "stem.ps" for n = 1, else "stem (n).ps"; the stem is cut (on a character
// boundary) so that the name with its number stays within kJobStemLimit.
std::string numberedJobName(const std::string& stem, int n);

}  // namespace tolvane
