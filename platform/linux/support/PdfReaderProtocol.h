#pragma once
// How LinuxPdfDocuments and the PDF reader (tolvane-pdf) talk: the reader's
// arguments name what it does and the files; a title to set comes on its
// standard input (never on its command line, which other users can read);
// what it read comes on its standard output; exit status 0 when it did it,
// else 1 and, on standard error, why (failureLine): the asker knows the
// operation and the file, the reader adds the error number and the reason.
//
//   tolvane-pdf title FILE              output: the title
//   tolvane-pdf facts FILE              output: factsText
//   tolvane-pdf rewrite FROM TO [--text-maps] [--title]
//                                       --title: the title to set is the input
//   tolvane-pdf check FILE              whether FILE is a whole PDF
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/PdfDocuments.h"

namespace tolvane::pdfreader {

inline constexpr std::string_view kTitle = "title", kFacts = "facts", kRewrite = "rewrite", kCheck = "check";
inline constexpr std::string_view kTextMaps = "--text-maps", kSetTitle = "--title";

// The longest title that is told or set, in bytes: a longer one is cut
// there, never inside a character. It fits into a run's input.
inline constexpr std::size_t kMostTitleBytes = 4000;

// The exit status for arguments that name nothing the reader does.
inline constexpr int kUsage = 2;

// The facts as the reader tells them: the number of fonts on the first
// line, the title after it (which may hold line ends of its own).
inline std::string factsText(const PdfFacts& facts) {
  return std::to_string(facts.fontsWithoutTextMap) + "\n" + facts.title;
}

inline std::optional<PdfFacts> factsOfText(std::string_view text) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  PdfFacts facts;
  auto [at, error] = std::from_chars(text.data(), text.data() + end, facts.fontsWithoutTextMap);
  if (error != std::errc() || at != text.data() + end || facts.fontsWithoutTextMap < 0) return std::nullopt;
  facts.title = std::string(text.substr(end + 1));
  return facts;
}

// Why the reader failed, as it says it: the system's error number (0 for
// none), a blank and the reason, on one line.
inline std::string failureLine(const Failure& why) {
  std::string detail = why.detail;
  for (char& c : detail)
    if (c == '\n' || c == '\r') c = ' ';
  return std::to_string(why.errorNumber) + " " + detail + "\n";
}

// The error number and the reason of the reader's failure line; an answer of
// another form (a crash's words) is all reason.
inline std::pair<int, std::string> failureOfLine(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  int errorNumber = 0;
  auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), errorNumber);
  if (error != std::errc() || at == text.data() + text.size() || *at != ' ' || errorNumber < 0)
    return {0, std::string(text)};
  return {errorNumber, std::string(at + 1, text.data() + text.size())};
}

}  // namespace tolvane::pdfreader
