/*
 * Builds what the CUPS spooler sends to the scheduler: two attribute lists for
 * CUPS-Add-Modify-Printer, a PPD with a chosen default page size, a check of queue names, and an
 * errno for each IPP status. The first list makes a queue that is stopped and refusing jobs; the
 * second sets it idle and accepting, so a queue takes jobs only once the second request has gone
 * through.
 */
#include "platform/linux/support/CupsQueue.h"

#include <cups/ipp.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "TolvanePpd.h"

namespace tolvane {

namespace {

// Enum values are kept as decimal text, as IppAttribute requires.
constexpr const char* kIdle = "3";     // printer-state idle: enabled
constexpr const char* kStopped = "5";  // printer-state stopped: disabled

// The PPD keywords whose default follows the page size.
const std::vector<std::string> kPageSizeDefaults = {"*DefaultPageSize:", "*DefaultPageRegion:",
                                                    "*DefaultImageableArea:", "*DefaultPaperDimension:"};

}  // namespace

// Both lists start with the same two operation attributes: the queue's address and the requesting
// user.
std::vector<IppAttribute> createQueueAttributes(const NewQueue& q) {
  using G = IppGroup;
  using K = IppKind;
  return {
      {G::Operation, K::Uri, "printer-uri", queueUri(q.name)},
      {G::Operation, K::Name, "requesting-user-name", q.requestingUser},
      {G::Printer, K::Uri, "device-uri", kCupsDeviceUri},
      {G::Printer, K::Text, "printer-info", q.info},
      {G::Printer, K::Boolean, "printer-is-shared", "false"},
      {G::Printer, K::Name, "printer-error-policy", "abort-job"},
      {G::Printer, K::Enum, "printer-state", kStopped},
      {G::Printer, K::Boolean, "printer-is-accepting-jobs", "false"},
  };
}

std::vector<IppAttribute> openQueueAttributes(const NewQueue& q, bool withOpPolicy) {
  using G = IppGroup;
  using K = IppKind;
  std::vector<IppAttribute> a = {
      {G::Operation, K::Uri, "printer-uri", queueUri(q.name)},
      {G::Operation, K::Name, "requesting-user-name", q.requestingUser},
  };
  // The policy goes in only where the scheduler has it; the state and acceptance follow in either
  // case.
  if (withOpPolicy) a.push_back({G::Printer, K::Name, "printer-op-policy", kCupsOpPolicy});
  a.push_back({G::Printer, K::Enum, "printer-state", kIdle});
  a.push_back({G::Printer, K::Boolean, "printer-is-accepting-jobs", "true"});
  return a;
}

std::string queueUri(const std::string& name) { return "ipp://localhost/printers/" + name; }

// Bytes are counted, not characters, and bytes above 127 pass, so UTF-8 letters are accepted.
// "Tolvane Drucker" fails at its space, since a space is not greater than ' '.
bool isCupsQueueName(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  for (unsigned char c : name)
    if (c <= ' ' || c == 127 || c == '/' || c == '\\' || c == '#' || c == '\'' || c == '"') return false;
  return true;
}

std::string_view tolvanePpd() { return kTolvanePpdText; }

std::string withDefaultPageSize(const std::string& ppd, const std::string& pageSize) {
  std::string out;
  out.reserve(ppd.size() + 64);
  std::size_t start = 0;
  // Walks the PPD line by line, each line together with its own line end.
  while (start < ppd.size()) {
    std::size_t end = ppd.find('\n', start);
    std::size_t next = end == std::string::npos ? ppd.size() : end + 1;
    std::string_view line(ppd.data() + start, next - start);
    bool replaced = false;
    for (const std::string& keyword : kPageSizeDefaults) {
      // A match must start the line; the colon in each keyword keeps a longer keyword from
      // matching. For example "*DefaultPageSize: Letter\r\n" with "A4" becomes "*DefaultPageSize:
      // A4\r\n", and a last line without a line end gets none.
      if (line.substr(0, keyword.size()) != keyword) continue;
      bool crlf = line.size() >= 2 && line[line.size() - 2] == '\r';
      out += keyword + " " + pageSize + (crlf ? "\r\n" : (line.back() == '\n' ? "\n" : ""));
      replaced = true;
      break;
    }
    if (!replaced) out += line;
    start = next;
  }
  return out;
}

int errnoForIppStatus(int status) {
  // Every status below 0x0400, the successful and redirection ranges of IPP, maps to 0.
  if (status < 0x0400) return 0;
  switch (status) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
    case IPP_STATUS_ERROR_CUPS_PKI:
    case IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED:
      return EACCES;
    // An unavailable service is grouped with missing things: no scheduler answers.
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
      return ENOENT;
    case IPP_STATUS_ERROR_BAD_REQUEST:
    case IPP_STATUS_ERROR_NOT_POSSIBLE:
    case IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES:
      return EINVAL;
    default:
      return EIO;
  }
}

}  // namespace tolvane
