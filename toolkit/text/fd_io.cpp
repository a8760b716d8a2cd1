/*
 * Loops around read and write that repeat interrupted calls; a failed call is reported through
 * errno or its value.
 */
#include "toolkit/text/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace pt {

long read_some(int fd, char* buf, std::size_t cap) noexcept {
  for (;;) {
    const ssize_t n = ::read(fd, buf, cap);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

WholeRead read_to_end(int fd, std::size_t limit) {
  WholeRead read;
  char buffer[1 << 16];
  for (;;) {
    const long n = read_some(fd, buffer, sizeof buffer);
    if (n < 0) read.error = errno;
    if (n <= 0) break;
    // Tested before the append, so the bytes held never exceed limit: with a limit of 100 and 60
    // held, 40 more fit and 41 set too_long.
    if (read.bytes.size() + static_cast<std::size_t>(n) > limit) {
      read.too_long = true;
      // The swap gives the memory back too, which clear would not promise.
      std::string().swap(read.bytes);
      break;
    }
    read.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return read;
}

int write_all(int fd, std::string_view bytes) noexcept {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // a device that takes nothing would be asked forever
    // A write may take fewer bytes than asked; the next one starts after them.
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace pt
