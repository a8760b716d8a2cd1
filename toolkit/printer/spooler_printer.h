// The CUPS spooler's printer as the program holds it: the print module is
// opened at the first job, and its printer takes every job from then on.
#pragma once

#include <memory>
#include <string>

#include "toolkit/printer/print_module.h"
#include "toolkit/services/host_services.h"

namespace pt {

// A module that cannot be used fails each job as a printer that cannot
// print does: the job takes the run and its close gives a device fault (25),
// with a note that names the module's file and what the loader said.
class SpoolerPrinter : public Printer {
 public:
  SpoolerPrinter(SpoolerPlan plan, std::string module_path);
  std::unique_ptr<PrinterJob> open(int& code) override;
  std::unique_ptr<PrinterJob> open_job(const JobChoices& choices, int& code) override;

 private:
  SpoolerPlan plan_;
  std::string module_path_;
  std::unique_ptr<Printer> printer_;  // the module's, once it is open
};

}  // namespace pt
