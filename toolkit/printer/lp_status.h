// What a printer port's status lines say, as the lp driver reports them.
#pragma once

#include <optional>

namespace pt {

// The failure code for the status bits of LPGETSTATUS: 27 out of paper,
// 24 off-line, 25 error; 0 when the printer is ready for bytes.
int code_for_lp_status(int status);

// The status bits of the device open on fd, or nullopt when the device gives
// none (a regular file, a FIFO, a device that is not a printer port).
std::optional<int> read_lp_status(int fd);

}  // namespace pt
