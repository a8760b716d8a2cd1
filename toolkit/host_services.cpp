/*
 * Refuses every printer job: a null pointer, with kDeviceUnavailable in code.
 */
#include "host_services.h"

#include "error_codes.h"

namespace pt {

std::unique_ptr<PrinterJob> NoPrinter::open(int& code) {
  code = code::kDeviceUnavailable;
  return nullptr;
}

}  // namespace pt
