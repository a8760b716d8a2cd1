// "LPT1:": one print job of the program's printer per channel.
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/console/device.h"

namespace pt {

// A new job, or nullptr with the failure code in code (68 when the printer
// gives neither a job nor a reason).
std::unique_ptr<OutputDevice> open_printer_output(const DeviceHost& host, std::string_view name,
                                                  int& code);

}  // namespace pt
