// "LPT1:" through the CUPS spooler: each job goes to the destination given,
// or without one to the destination the spooler's own conventions choose
// (LPDEST, then PRINTER, else the user's or the system's default). A
// destination given that the spooler does not have fails the job before
// anything is sent, its note naming the destinations there are. A queue
// without a driver gets the run's bytes raw; every other destination a PDF
// of the run, laid out on the paper chosen, else on its default paper. A
// paper chosen goes with the job as its media, the copies as its copies; a
// paper name that is not known fails the job before anything is sent.
#pragma once

#include <string>

#include "toolkit/printer/printer_settings.h"
#include "toolkit/services/host_services.h"

namespace pt {

// A job collects its run and is submitted whole when the channel closes, so
// the spooler never holds half a run; close returns once the job has
// printed, or with the failure that kept it from printing.
class CupsPrinter : public Printer {
 public:
  // job_title names the job in the spooler's queue; destination ("" for
  // none) is the queue asked for.
  explicit CupsPrinter(std::string job_title, SpoolerSettings settings = {},
                       std::string destination = {});
  std::unique_ptr<PrinterJob> open(int& code) override;
  std::unique_ptr<PrinterJob> open_job(const JobChoices& choices, int& code) override;

 private:
  std::string job_title_;
  SpoolerSettings settings_;
  std::string destination_;
};

}  // namespace pt
