// A file's bytes from its start, anew for each pass over it: what a reader
// needs that must look at a whole file before it reads its items (the league
// files, whose characters are decided on the whole file).
#pragma once

#include <memory>
#include <string_view>

#include "toolkit/text/item_reader.h"

namespace pt {

using ByteStream = std::function<ItemReader::Refill()>;

// Over bytes held elsewhere; they must outlive the stream and its passes.
ByteStream stream_of_bytes(std::string_view bytes);

// Over the file open on *fd: each pass reads with an offset of its own, so
// passes may run side by side. The passes share the descriptor, which stays
// open for as long as one of them or the stream is alive.
ByteStream stream_of_descriptor(std::shared_ptr<const int> fd);

}  // namespace pt
