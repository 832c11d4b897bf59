#pragma once
// What the CUPS form of the spooler hands to the scheduler and what it makes
// of the answers, kept apart from libcups so that tests can read it: the
// attributes of the request that creates a queue, as a plain list, Tolvane's
// PPD with a page size as its default (the machine's: MachinePaperSize.h),
// and the error numbers the scheduler's answers mean.
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Every queue Setup makes prints through the Tolvane backend, which hands
// the job to its user's own port.
inline const std::string kCupsDeviceUri = "tolvane:/";
// The operation policy that makes the scheduler check who creates a job.
inline const std::string kCupsOpPolicy = "tolvane";

enum class IppGroup { Operation, Printer };
enum class IppKind { Uri, Name, Text, Keyword, Boolean, Enum };

// One attribute of a request, its value as text ("true"/"false" for a
// boolean, decimal digits for an enum).
struct IppAttribute {
  IppGroup group;
  IppKind kind;
  std::string name;
  std::string value;
  bool operator==(const IppAttribute&) const = default;
};

struct NewQueue {
  std::string name;
  std::string info;  // what users see as the printer's description
  std::string requestingUser;
};

// The attributes of the CUPS-Add-Modify-Printer that makes a new queue: on
// the Tolvane device, not shared, ending a failed job rather than stopping
// the queue, and stopped and refusing jobs until its policy is set. The PPD
// goes with the request as its data.
std::vector<IppAttribute> createQueueAttributes(const NewQueue& queue);

// The attributes of the CUPS-Add-Modify-Printer that opens the queue: with
// the operation policy that checks who creates a job (where the scheduler
// has it), enabled and accepting jobs.
std::vector<IppAttribute> openQueueAttributes(const NewQueue& queue, bool withOpPolicy);

// The queue's address at the scheduler.
std::string queueUri(const std::string& name);

// Whether CUPS takes this as a queue name: 1 to 127 printable characters,
// none of them a blank, "/", "\\", "#", "'" or "\"".
bool isCupsQueueName(const std::string& name);

// Tolvane's PPD, cups/Tolvane.ppd as it was at build time: a PostScript
// printer to which CUPS sends a PDF job whole, as the application sent it,
// a PostScript job through pstops, and other jobs as its filters make them
// (text as PDF, images as PostScript).
std::string_view tolvanePpd();

// The PPD with the page size as the default of PageSize, PageRegion,
// ImageableArea and PaperDimension; nothing else changes.
std::string withDefaultPageSize(const std::string& ppd, const std::string& pageSize);

// The error number for an IPP status (libcups' ipp_status_t): EACCES for a
// user who may not, ENOENT where no scheduler answers or something named is
// missing, EINVAL for a request it refuses, EIO for the rest; 0 for success.
int errnoForIppStatus(int status);

}  // namespace tolvane
