/*
 * Passes bytes on to the device until a put or line end returns a non-zero code; from then on no
 * hook is called, so a failed device is never handed over.
 */
#include "toolkit/console/stream_output.h"

#include "toolkit/text/error_codes.h"

namespace pt {

int StreamOutput::write(std::string_view bytes) {
  if (failed_) return code::kIoError;
  if (const int code = kept(put(bytes))) return code;
  column_ += static_cast<int>(bytes.size());
  return 0;
}

int StreamOutput::end_line() {
  column_ = 1;
  return failed_ ? code::kIoError : kept(put_line_end());
}

int StreamOutput::kept(int code) {
  if (code != 0) failed_ = true;
  return code;
}

int StreamOutput::close() { return failed_ ? 0 : hand_over(); }

void StreamOutput::finish() {
  if (!failed_) hand_over_quietly();
}

}  // namespace pt
