// The devices a channel name can open. A name the table does not hold is a
// plain file of the current directory. A new device is one more entry here
// and the output device that writes to it.
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/console/device.h"

namespace pt {

struct Device {
  // As the programs write it, in capitals ("SCRN:"); matched whatever the
  // case of the letters. Empty for the plain file.
  std::string_view name;
  // nullptr: the device takes no input, and an input open fails with 54.
  std::unique_ptr<InputDevice> (*open_input)(std::string_view name, int& code);
  // The device, or nullptr with the failure code in code.
  std::unique_ptr<OutputDevice> (*open_output)(const DeviceHost& host, std::string_view name,
                                               int& code);
};

const Device& device_named(std::string_view name);

}  // namespace pt
