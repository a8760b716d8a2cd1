// "SCRN:": output that goes through the screen grid, as the screen's own
// writes do; the column is the cursor's.
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/console/device.h"

namespace pt {

std::unique_ptr<OutputDevice> open_screen_output(const DeviceHost& host, std::string_view name,
                                                 int& code);

}  // namespace pt
