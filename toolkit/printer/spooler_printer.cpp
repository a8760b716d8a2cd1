/*
 * Opens the print module when a job first needs it and passes jobs on to the printer it makes. A
 * settings fault or an unusable module still yields a job, with code 0, and that job carries the
 * fault.
 */
#include "toolkit/printer/spooler_printer.h"

#include <utility>

#include "toolkit/printer/fault_job.h"
#include "toolkit/printer/module_loader.h"
#include "toolkit/text/error_codes.h"

namespace pt {

SpoolerPrinter::SpoolerPrinter(SpoolerPlan plan, std::string module_path)
    : plan_(std::move(plan)), module_path_(std::move(module_path)) {}

std::unique_ptr<PrinterJob> SpoolerPrinter::open(int& code) { return open_job({}, code); }

std::unique_ptr<PrinterJob> SpoolerPrinter::open_job(const JobChoices& choices, int& code) {
  if (!plan_.settings.fault.empty()) {
    code = 0;
    return make_fault_job(code::kDeviceFault, plan_.settings.fault);
  }
  if (!printer_) {
    // A failed load leaves printer_ null, so the next job tries the module again.
    const PrintModuleLoad load = load_print_module(module_path_);
    if (!load.module || !load.module->make_spooler_printer) {
      code = 0;
      return make_fault_job(code::kDeviceFault,
                            load.module ? module_path_ + ": no spooler in the module" : load.fault);
    }
    printer_ = load.module->make_spooler_printer(plan_);
  }
  return printer_->open_job(choices, code);
}

}  // namespace pt
