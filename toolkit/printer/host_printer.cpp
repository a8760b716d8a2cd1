#include "toolkit/printer/host_printer.h"

#include <cstdlib>

#include "toolkit/printer/device_printer.h"
#ifdef PT_WITH_CUPS
#include "toolkit/printer/module_loader.h"
#include "toolkit/printer/printer_settings.h"
#include "toolkit/printer/spooler_printer.h"
#endif

namespace pt {

std::unique_ptr<Printer> make_host_printer([[maybe_unused]] std::string job_title,
                                           [[maybe_unused]] std::string destination,
                                           [[maybe_unused]] JobSent sent) {
  // A destination named is a spooler's queue: the device setting is for
  // the printer chosen when none is named.
  const char* device = std::getenv(kPrinterDeviceVariable);
  if (destination.empty() && device && *device) return std::make_unique<DevicePrinter>(device);
#ifdef PT_WITH_CUPS
  SpoolerSettings settings = spooler_settings_from_environment();
  settings.sent = std::move(sent);
  return std::make_unique<SpoolerPrinter>(
      SpoolerPlan{std::move(destination), std::move(job_title), std::move(settings)},
      print_module_path());
#else
  return std::make_unique<NoPrinter>();
#endif
}

}  // namespace pt
