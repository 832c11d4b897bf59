#pragma once
// The backend's work as the job's user: find that user's Tolvane port in
// their registry store, and hand the job to it as the print command does,
// with the title line made readable (a PDF as it came) and the title CUPS
// gave the job as its note. Every outcome says one INFO: or ERROR: line,
// naming no path and no title, and the details in DEBUG: lines. The backend
// keeps them all for CUPS's log: every user of the queue sees only a line
// chosen by the exit status (BackendLog.h).
#include <istream>
#include <memory>
#include <string>

#include "BackendStatus.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/Registry.h"
#include "platform/SpoolFolder.h"

namespace tolvane {

struct HandOverJob {
  std::string queue;    // the CUPS queue ($PRINTER): the user's printer of that name wins
  std::string title;    // argv[3]
  std::string options;  // argv[5]
  std::istream* data = nullptr;
  // Where a job goes for a user who has never set Tolvane up (no registry
  // store yet): the port Setup will give them, whose folder exists. It
  // waits there until their first login sets Tolvane up and their assistant
  // takes it. Empty: such a job is cancelled.
  std::string portBeforeSetUp = {};
};

// The user's port: the port of their printer named as the queue (any
// case), else the first of their ports whose name ends, in any case, with
// kPortMark (common/SpoolProtocol.h). A name that is no port's (isPortName:
// a control character in it) is passed over. Empty when there is none.
std::string findUserPort(Registry& store, const std::string& queue, std::string& problem);

// Hands the job to the user's port. folders opens the port's folder: without
// following a link in its place, and only when it belongs to the user. The
// job never waits in the user's line (SpoolPort::deliverWhole): CUPS runs
// one job of the queue at a time, so a wait on one user's behalf would be
// everybody's. A job whose document came cut short (JobEnd.h) is not
// delivered: kBackendCutShort.
BackendStatus handOver(Registry& store, const HandOverJob& job, SpoolFolders& folders, Clock& clock,
                       Diagnostics& log);

}  // namespace tolvane
