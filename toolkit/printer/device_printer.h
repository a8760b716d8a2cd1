// "LPT1:" as a device file the bytes are written to directly: a USB or
// parallel printer wired to the machine (/dev/usb/lp0, /dev/lp0).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/printer/lp_status.h"
#include "toolkit/services/host_services.h"

namespace pt {

struct DeviceSettings {
  // A write that moves no byte for this long fails with 24.
  std::chrono::milliseconds stall_limit{30000};
  // The port's status bits, nullopt where the device gives none.
  std::function<std::optional<int>(int fd)> read_status = read_lp_status;
};

// Each job opens the device when the channel opens and writes every piece as
// it comes, so what was printed before a failure is on the paper.
class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path, DeviceSettings settings = {});
  std::unique_ptr<PrinterJob> open(int& code) override;

 private:
  std::string path_;
  DeviceSettings settings_;
};

}  // namespace pt
