#pragma once
// The spooler as CUPS: printers are the scheduler's local queues, and adding
// one makes a queue on the Tolvane device. Ports stay each user's own, in
// the store of the spooler it is given (the embedded one), and so does a
// record of the printer with its port, which the backend reads to find the
// user's port by the queue's name.
#include <string>

#include "platform/Diagnostics.h"
#include "platform/Spooler.h"
#include "platform/linux/support/MachinePaperSize.h"

namespace tolvane {

class CupsSpooler : public Spooler {
 public:
  // userStore keeps the ports and the printer records; the scheduler is the
  // one CUPS_SERVER or the client configuration names, the default otherwise.
  CupsSpooler(Spooler& userStore, Diagnostics& diagnostics, std::string papersizeFile = kPapersizeFile);

  Result<std::vector<PortEntry>> ports(const std::string& serverName) override;
  // The local queues: name, the device URI as port, make and model as
  // driver, the description as comment. No scheduler: no queues.
  Result<std::vector<PrinterEntry>> printers() override;
  Status addPort(const std::string& portName, const std::string& monitorName) override;
  Status addPortByDialog(const std::string& monitorName) override;
  // Makes the queue with Tolvane's PPD, whatever driver is
  // named, and then records the printer in the user's store. Fails with
  // EACCES where the user may not add printers, ENOENT where no scheduler
  // answers or the port is not in the user's store, EINVAL for a name CUPS
  // refuses or another server; nothing is recorded then.
  Status addPrinter(const NewPrinter& printer) override;
  // The queue alone, as root makes it for every user: nothing is read from
  // or recorded in a user's store. Fails as addPrinter does.
  Status addQueue(const NewPrinter& printer);
  // Bounds every later connection and answer to ms, for a question that
  // must not hang its caller (is there a queue at all?); without it the
  // bounds are 10 s to connect and 30 s for an answer.
  void boundAnswers(int ms) { boundMs_ = ms; }

 private:
  Spooler& userStore_;
  Diagnostics& diagnostics_;
  std::string papersizeFile_;
  int boundMs_ = 0;  // 0: the default bounds
};

}  // namespace tolvane
