/*
 * Lists the page options that stay unapplied to a PDF job.
 */
#include "PageOptions.h"

#include <charconv>

namespace tolvane {

bool sendsPdf(const std::string& finalContentType) { return finalContentType == "application/pdf"; }

std::vector<std::string> unappliedPageOptions(bool pdf, const std::string& copies,
                                              const std::map<std::string, std::string>& options) {
  std::vector<std::string> unapplied;
  if (!pdf) return unapplied;
  auto ranges = options.find("page-ranges");
  if (ranges != options.end() && !ranges->second.empty()) unapplied.push_back("page-ranges");
  auto up = options.find("number-up");
  // Listed for any value other than exactly "1".
  if (up != options.end() && up->second != "1") unapplied.push_back("number-up");
  long count = 0;
  // The whole string must be a number: "" or "2x" adds nothing.
  auto [end, error] = std::from_chars(copies.data(), copies.data() + copies.size(), count);
  if (error == std::errc() && end == copies.data() + copies.size() && count > 1) unapplied.push_back("copies");
  return unapplied;
}

}  // namespace tolvane
