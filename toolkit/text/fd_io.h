// Reads and writes on a file descriptor that a signal does not cut short: a
// call the signal interrupted before it moved a byte is made again. Both are
// async-signal-safe, so a signal handler may write with them too.
#pragma once

#include <cstddef>
#include <string_view>

namespace pt {

// One read of at most cap bytes: the count read, 0 at the end of the file,
// or -1 with errno set.
long read_some(int fd, char* buf, std::size_t cap) noexcept;

// Every byte, in as many writes as it takes: 0, or the errno of the write
// that failed (EIO for a write that took nothing).
int write_all(int fd, std::string_view bytes) noexcept;

}  // namespace pt
