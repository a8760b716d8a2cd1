/*
 * Makes streams that give a fresh reader per call. A reader's position lives on the heap, so
 * copies of one std::function go on from the same place while separate passes stay apart.
 */
#include "toolkit/text/byte_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pt {

ByteStream stream_of_bytes(std::string_view bytes) {
  return [bytes]() -> ItemReader::Refill {
    auto pos = std::make_shared<std::size_t>(0);
    return [bytes, pos](char* buf, std::size_t cap) -> long {
      const std::size_t n = std::min(cap, bytes.size() - *pos);
      std::memcpy(buf, bytes.data() + *pos, n);
      *pos += n;
      return static_cast<long>(n);
    };
  };
}

ByteStream stream_of_descriptor(std::shared_ptr<const int> fd) {
  return [fd]() -> ItemReader::Refill {
    auto offset = std::make_shared<off_t>(0);
    return [fd, offset](char* buf, std::size_t cap) -> long {
      ssize_t n;
      // pread leaves the descriptor's own offset alone, so passes sharing it do not move each
      // other.
      do n = ::pread(*fd, buf, cap, *offset);
      while (n < 0 && errno == EINTR);
      if (n > 0) *offset += n;
      return static_cast<long>(n);
    };
  };
}

}  // namespace pt
