// An output device that takes a stream of bytes: lines end in CR LF (or the
// device's own line end), the column is counted from what was written, and
// once a write has failed every later one fails with 57 while the close
// reports nothing more.
#pragma once

#include <string_view>

#include "toolkit/console/device.h"

namespace pt {

class StreamOutput : public OutputDevice {
 public:
  int write(std::string_view bytes) final;
  int end_line() final;
  int column() const final { return column_; }
  int close() final;
  void finish() final;

 protected:
  // The bytes to the device.
  virtual int put(std::string_view bytes) = 0;
  // The end of a line to the device.
  virtual int put_line_end() { return put("\r\n"); }
  // Everything written to its destination, the device released.
  virtual int hand_over() = 0;
  // The same at the program's end, where a failure cannot be reported.
  virtual void hand_over_quietly() = 0;

 private:
  int kept(int code);  // code, the device marked failed unless it is 0

  int column_ = 1;
  bool failed_ = false;  // what could be written, was; the failure has been reported
};

}  // namespace pt
