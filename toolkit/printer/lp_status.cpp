#include "toolkit/printer/lp_status.h"

#include <linux/lp.h>
#include <sys/ioctl.h>

#include "toolkit/text/error_codes.h"

namespace pt {

int code_for_lp_status(int status) {
  // A printer without paper usually also drops "selected" and raises
  // "error", so paper is looked at first.
  if (status & LP_POUTPA) return code::kOutOfPaper;
  if (!(status & LP_PSELECD)) return code::kDeviceTimeout;
  if (!(status & LP_PERRORP)) return code::kDeviceFault;
  return 0;
}

std::optional<int> read_lp_status(int fd) {
  int status = 0;
  if (::ioctl(fd, LPGETSTATUS, &status) != 0) return std::nullopt;
  return status;
}

}  // namespace pt
