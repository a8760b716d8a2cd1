// Reads and writes on a file descriptor that a signal does not cut short: a
// call the signal interrupted before it moved a byte is made again. Both are
// async-signal-safe, so a signal handler may write with them too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pt {

// One read of at most cap bytes: the count read, 0 at the end of the file,
// or -1 with errno set.
long read_some(int fd, char* buf, std::size_t cap) noexcept;

// What read_to_end read: the bytes, or why it stopped.
struct WholeRead {
  std::string bytes;
  int error = 0;          // the errno of a read that failed; 0 when read
  bool too_long = false;  // more than the limit: nothing is kept
};

// The rest of the file on fd, to its end, holding at most limit bytes; the
// descriptor stays open.
WholeRead read_to_end(int fd, std::size_t limit);

// Every byte, in as many writes as it takes: 0, or the errno of the write
// that failed (EIO for a write that took nothing).
int write_all(int fd, std::string_view bytes) noexcept;

}  // namespace pt
