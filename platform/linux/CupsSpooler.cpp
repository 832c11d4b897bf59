/*
 * Puts Tolvane's printers in the CUPS scheduler, while ports and printer records stay in the
 * user's store. Port calls pass straight to userStore_. printers lists the scheduler's local
 * queues. addPrinter checks the port in the store, creates the queue over IPP with a PPD, then
 * records the printer in the store. Each operation opens its own connection, bounded by boundMs_
 * when set, which closes on return. IPP statuses become error numbers through errnoForIppStatus.
 */
#include "CupsSpooler.h"

#include <cups/cups.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/linux/support/CupsQueue.h"

namespace tolvane {

namespace {

constexpr int kConnectMs = 10000;         // the scheduler answers a local connection at once
constexpr double kAnswerSeconds = 30.0;   // bound on every answer

struct HttpCloser {
  void operator()(http_t* h) const { httpClose(h); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;
struct IppDeleter {
  void operator()(ipp_t* r) const { ippDelete(r); }
};
using Answer = std::unique_ptr<ipp_t, IppDeleter>;

// cupsServer may give no name; messages then name "localhost".
std::string serverName() { return cupsServer() ? cupsServer() : "localhost"; }

// Never asks for a password: a user the scheduler doesn't let in may not.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// boundMs, when not 0, bounds the connection and every answer instead.
Connection connectToScheduler(int boundMs) {
  // Set on every connection, so that a request never waits on a password prompt.
  cupsSetPasswordCB2(noPassword, nullptr);
  const int connectMs = boundMs > 0 ? boundMs : kConnectMs;
  // With boundMs 2000, the connect bound is 2000 ms and each answer gets 2.0 s; with 0, they are
  // 10000 ms and 30 s.
  const double answerSeconds = boundMs > 0 ? boundMs / 1000.0 : kAnswerSeconds;
  // A blocking connection to the server and port CUPS is configured with; null when it can't be
  // made.
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, nullptr));
  if (http) httpSetTimeout(http.get(), answerSeconds, nullptr, nullptr);
  return http;
}

Failure ippFailure(const std::string& operation) {
  // A status with no matching error number falls back to EIO; the failure names the server and
  // carries CUPS' last message.
  int code = errnoForIppStatus(cupsLastError());
  return failure(operation, serverName(), code ? code : EIO, cupsLastErrorString() ? cupsLastErrorString() : "");
}

void addAttribute(ipp_t* request, const IppAttribute& a) {
  // Any group other than Operation goes in the printer group.
  ipp_tag_t group = a.group == IppGroup::Operation ? IPP_TAG_OPERATION : IPP_TAG_PRINTER;
  const char* name = a.name.c_str();
  switch (a.kind) {
    case IppKind::Uri: ippAddString(request, group, IPP_TAG_URI, name, nullptr, a.value.c_str()); break;
    case IppKind::Name: ippAddString(request, group, IPP_TAG_NAME, name, nullptr, a.value.c_str()); break;
    case IppKind::Text: ippAddString(request, group, IPP_TAG_TEXT, name, nullptr, a.value.c_str()); break;
    case IppKind::Keyword: ippAddString(request, group, IPP_TAG_KEYWORD, name, nullptr, a.value.c_str()); break;
    // A boolean is true only for the exact text "true"; an enum is carried as decimal text.
    case IppKind::Boolean: ippAddBoolean(request, group, name, a.value == "true"); break;
    case IppKind::Enum: ippAddInteger(request, group, IPP_TAG_ENUM, name, std::stoi(a.value)); break;
  }
}

// An unnamed file for the PPD: created exclusively, its name gone at once.
class PpdFile {
 public:
  PpdFile() {
    char name[1024];
    fd_ = cupsTempFd(name, sizeof name);
    // The name is removed right after creation, so the file is known only by its descriptor and
    // vanishes when closed.
    if (fd_ >= 0) ::unlink(name);
  }
  ~PpdFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  PpdFile(const PpdFile&) = delete;
  PpdFile& operator=(const PpdFile&) = delete;
  int fd() const { return fd_; }
  bool rewind() const { return ::lseek(fd_, 0, SEEK_SET) == 0; }

  bool replace(const std::string& bytes) const {
    // Truncated before writing so a shorter PPD leaves no tail of an earlier one, and rewound
    // after so a reader starts at the first byte.
    if (!rewind() || ::ftruncate(fd_, 0) != 0) return false;
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      // A write of 0 bytes counts as failure, so the loop can't spin without progress.
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return rewind();
  }

 private:
  int fd_ = -1;
};

// Tolvane's PPD with the machine's page size.
Status writePpd(const PpdFile& ppd, const std::string& pageSize) {
  // The stock PPD text gets the machine's page size as its default before it replaces the file's
  // contents.
  if (!ppd.replace(withDefaultPageSize(std::string(tolvanePpd()), pageSize)))
    return failure("write the PPD", "Tolvane.ppd", errno);
  return {};
}

// CUPS-Add-Modify-Printer with these attributes, and the PPD as its data
// when one is given; the IPP status.
ipp_status_t modifyQueue(http_t* http, const std::vector<IppAttribute>& attributes, const PpdFile* ppd) {
  // Rewound before sending, so the upload starts at the first byte whatever was done with the file
  // before.
  if (ppd && !ppd->rewind()) return IPP_STATUS_ERROR_INTERNAL;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  for (const IppAttribute& a : attributes) addAttribute(request, a);
  // -1 as the output descriptor saves no answer data. Without an answer, the status is CUPS' last
  // error.
  Answer answer(cupsDoIORequest(http, request, "/admin/", ppd ? ppd->fd() : -1, -1));
  return answer ? ippGetStatusCode(answer.get()) : cupsLastError();
}

// Only the first value is read; an attribute with no text gives "".
std::string firstText(ipp_attribute_t* attr) {
  const char* text = ippGetString(attr, 0, nullptr);
  return text ? text : "";
}

}  // namespace

CupsSpooler::CupsSpooler(Spooler& userStore, Diagnostics& diagnostics, std::string papersizeFile)
    : userStore_(userStore), diagnostics_(diagnostics), papersizeFile_(std::move(papersizeFile)) {}

// Ports don't exist in the scheduler: they live in the user's store.
Result<std::vector<PortEntry>> CupsSpooler::ports(const std::string& serverName) {
  return userStore_.ports(serverName);
}

Status CupsSpooler::addPort(const std::string& portName, const std::string& monitorName) {
  return userStore_.addPort(portName, monitorName);
}

Status CupsSpooler::addPortByDialog(const std::string& monitorName) { return userStore_.addPortByDialog(monitorName); }

Result<std::vector<PrinterEntry>> CupsSpooler::printers() {
  std::vector<PrinterEntry> queues;
  Connection http = connectToScheduler(boundMs_);
  // An unreachable scheduler reads as an empty list, not a failure.
  if (!http) return queues;  // no scheduler, no queues
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  static const char* const wanted[] = {"printer-name", "device-uri", "printer-make-and-model", "printer-info"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  // Local printers only: no remote queues and no classes.
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_ENUM, "printer-type", 0);
  // With printer-type 0 under this mask, only queues that are neither remote nor classes are
  // listed.
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_ENUM, "printer-type-mask", CUPS_PRINTER_REMOTE | CUPS_PRINTER_CLASS);
  Answer answer(cupsDoRequest(http.get(), request, "/"));
  // A scheduler that refuses service also counts as having no queues.
  if (!answer && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return queues;
  // Without any queue the scheduler answers "not found".
  if (answer && ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND) return queues;
  // Any status from bad-request up is a failure; below it, meaning success and its warnings, the
  // attributes are read.
  if (!answer || ippGetStatusCode(answer.get()) >= IPP_STATUS_ERROR_BAD_REQUEST) return ippFailure("list the CUPS queues");
  PrinterEntry entry;
  // The answer lists printers one after another, split by unnamed separators. flush keeps an entry
  // only if it got a name, then clears it for the next.
  auto flush = [&] {
    if (!entry.name.empty()) queues.push_back(entry);
    entry = {};
  };
  for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a; a = ippNextAttribute(answer.get())) {
    const char* name = ippGetName(a);
    if (!name) {
      flush();
      continue;
    }
    std::string n = name;
    if (n == "printer-name") entry.name = firstText(a);
    else if (n == "device-uri") entry.port = firstText(a);
    else if (n == "printer-make-and-model") entry.driver = firstText(a);
    else if (n == "printer-info") entry.comment = firstText(a);
  }
  // The last printer has no separator after it, so it is flushed here.
  flush();
  return queues;
}

Status CupsSpooler::addPrinter(const NewPrinter& p) {
  const std::string what = "add the CUPS queue";
  // Refused before the store or scheduler is touched: only the local scheduler, and only names
  // isCupsQueueName accepts.
  if (!p.serverName.empty()) return failure(what, p.serverName, EINVAL, "only this machine's scheduler");
  if (!isCupsQueueName(p.printerName)) return failure(what, p.printerName, EINVAL, "not a name CUPS takes");
  // The backend finds the job's port in the user's store: the port must be there.
  auto ports = userStore_.ports("");
  if (!ports) return ports.failure();
  bool known = false;
  // The port name must match exactly, case included.
  for (const PortEntry& port : *ports) known = known || port.PortName == p.portName;
  if (!known) return failure(what, p.portName, ENOENT, "no such port");
  if (Status queue = addQueue(p); !queue) return queue;
  // Recorded only once the queue is there, so that a refused queue leaves
  // nothing behind; a printer record of that name from before will do.
  if (Status recorded = userStore_.addPrinter(p); !recorded && recorded.failure().errorNumber != EEXIST)
    diagnostics_.say("the CUPS queue " + p.printerName + " was made, but the printer could not be recorded: " +
                     recorded.failure().text());
  // A failed record is only reported; the queue exists, so the call succeeds.
  return {};
}

Status CupsSpooler::addQueue(const NewPrinter& p) {
  const std::string what = "add the CUPS queue";
  // The same checks as addPrinter, so addQueue refuses these cases on its own as well.
  if (!p.serverName.empty()) return failure(what, p.serverName, EINVAL, "only this machine's scheduler");
  if (!isCupsQueueName(p.printerName)) return failure(what, p.printerName, EINVAL, "not a name CUPS takes");
  Connection http = connectToScheduler(boundMs_);
  // Having no connection is reported as ENOENT, naming the server.
  if (!http) return failure("connect to the CUPS scheduler", serverName(), ENOENT);
  PpdFile ppd;
  if (ppd.fd() < 0) return failure("create a temporary file for the PPD", p.printerName, errno);
  // The page size is read from papersizeFile_ again for every queue.
  if (Status written = writePpd(ppd, pageSizeOfMachine(papersizeFile_)); !written) return written;
  NewQueue queue{p.printerName, p.comment, cupsUser()};
  // The first request creates the queue and uploads the PPD as its data.
  ipp_status_t status = modifyQueue(http.get(), createQueueAttributes(queue), &ppd);
  if (!errnoForIppStatus(status)) {
    // The queue takes no job until its policy is set: the scheduler answers
    // "not possible" only for a policy it doesn't have.
    status = modifyQueue(http.get(), openQueueAttributes(queue, true), nullptr);
    // Only "not possible" is retried, with false, after a warning; any other status stands.
    if (status == IPP_STATUS_ERROR_NOT_POSSIBLE) {
      diagnostics_.say("the CUPS scheduler has no policy \"" + kCupsOpPolicy + "\"; the queue " + p.printerName +
                       " does not check who creates a job");
      status = modifyQueue(http.get(), openQueueAttributes(queue, false), nullptr);
    }
  }
  // The status of the last request sent decides the result, and its message comes from CUPS.
  if (int code = errnoForIppStatus(status))
    return failure(what, p.printerName, code, cupsLastErrorString() ? cupsLastErrorString() : "");
  return {};
}

}  // namespace tolvane
