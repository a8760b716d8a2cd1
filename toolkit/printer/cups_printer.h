// "LPT1:" through the CUPS spooler: each job goes, raw, to the destination
// the spooler's own conventions choose (PRINTER or LPDEST, else the user's
// or the system's default).
#pragma once

#include <string>

#include "toolkit/host_services.h"

namespace pt {

// A job collects its bytes and is submitted as one raw job when the channel
// closes, so the spooler never holds half a run; close returns once the
// spooler has accepted the whole job.
class CupsPrinter : public Printer {
 public:
  // job_title names the job in the spooler's queue.
  explicit CupsPrinter(std::string job_title);
  std::unique_ptr<PrinterJob> open(int& code) override;

 private:
  std::string job_title_;
};

}  // namespace pt
