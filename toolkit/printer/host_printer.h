// The printer "LPT1:" reaches on this machine.
#pragma once

#include <memory>
#include <string>

#include "toolkit/printer/printer_settings.h"
#include "toolkit/services/host_services.h"

namespace pt {

// Names a device file the printer bytes are written to directly, bypassing
// the spooler (for example /dev/usb/lp0). Unset or empty: the CUPS spooler.
inline constexpr const char* kPrinterDeviceVariable = "PT_PRINTER_DEVICE";

// A SpoolerPrinter whose jobs carry job_title and go to destination, its
// module found beside the program (a NoPrinter in a build without CUPS).
// Without a destination ("") the spooler's own choice, or a DevicePrinter
// when PT_PRINTER_DEVICE names a device. sent is told the request id of
// each job the spooler created.
std::unique_ptr<Printer> make_host_printer(std::string job_title = "Captain sheets",
                                           std::string destination = {}, JobSent sent = {});

}  // namespace pt
