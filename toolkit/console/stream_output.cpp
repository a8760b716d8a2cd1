/*
 * Passes bytes to put while counting columns, and skips the hand-over after a failed write.
 */
#include "toolkit/console/stream_output.h"

#include "toolkit/text/error_codes.h"

namespace pt {

int StreamOutput::write(std::string_view bytes) {
  if (failed_) return code::kIoError;
  const int code = put(bytes);
  if (code != 0) {
    failed_ = true;
    return code;
  }
  column_ += static_cast<int>(bytes.size());
  return 0;
}

int StreamOutput::end_line() {
  const int code = write("\r\n");
  // Set after the write, which has just added 2 for CR LF.
  column_ = 1;
  return code;
}

int StreamOutput::close() { return failed_ ? 0 : hand_over(); }

void StreamOutput::finish() {
  if (!failed_) hand_over_quietly();
}

}  // namespace pt
