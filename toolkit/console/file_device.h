// Plain files of the host as channels: input read as items, output buffered
// and on the disk once the channel is closed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/console/device.h"

namespace pt {

// A file of the current directory, found as host_files.h describes, or
// nullptr with the failure code in code.
std::unique_ptr<InputDevice> open_file_input(std::string_view name, int& code);
std::unique_ptr<OutputDevice> open_file_output(const DeviceHost& host, std::string_view name,
                                               int& code);

// A file the program found itself: opened by its path, absolute or relative
// to the current directory, without a lookup. Fails as an input file does.
std::unique_ptr<InputDevice> open_located_input(const std::string& path, int& code);

}  // namespace pt
