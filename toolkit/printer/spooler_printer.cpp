#include "toolkit/printer/spooler_printer.h"

#include <utility>

#include "toolkit/printer/module_loader.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

class FaultJob : public PrinterJob {
 public:
  explicit FaultJob(std::string fault) : fault_(std::move(fault)) {}
  int write(std::string_view) override { return 0; }
  int close() override { return code::kDeviceFault; }
  void close_unwatched() override {}
  std::string note() const override { return fault_; }

 private:
  std::string fault_;
};

}  // namespace

SpoolerPrinter::SpoolerPrinter(SpoolerPlan plan, std::string module_path)
    : plan_(std::move(plan)), module_path_(std::move(module_path)) {}

std::unique_ptr<PrinterJob> SpoolerPrinter::open(int& code) {
  if (!printer_) {
    const PrintModuleLoad load = LoadPrintModule(module_path_);
    if (!load.module || !load.module->make_spooler_printer) {
      code = 0;
      return std::make_unique<FaultJob>(load.module ? module_path_ + ": no spooler in the module"
                                                    : load.fault);
    }
    printer_ = load.module->make_spooler_printer(plan_);
  }
  return printer_->open(code);
}

}  // namespace pt
