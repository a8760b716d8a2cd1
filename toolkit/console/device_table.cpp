/*
 * Finds the device for a channel name by comparing it with a constant table; a name without a
 * match gets the plain file entry, so the lookup itself cannot fail.
 */
#include "toolkit/console/device_table.h"

#include "toolkit/console/file_device.h"
#include "toolkit/console/printer_device.h"
#include "toolkit/console/screen_device.h"
#include "toolkit/text/ascii_fold.h"

namespace pt {

namespace {

constexpr Device kDevices[] = {
    {"SCRN:", nullptr, open_screen_output},
    {"LPT1:", nullptr, open_printer_output},
};

constexpr Device kFile = {"", open_file_input, open_file_output};

// Small ASCII letters of the name count as capitals.
bool names_device(std::string_view name, std::string_view device) {
  // Only the given name is folded, so table names must be in capitals. The whole name counts:
  // "lpt1:" matches, "LPT1" is a file.
  return ascii_upper(name) == device;
}

}  // namespace

const Device& device_named(std::string_view name) {
  for (const Device& device : kDevices) {
    if (names_device(name, device.name)) return device;
  }
  return kFile;
}

}  // namespace pt
