// A big buffer that is filled once and then read (a league's cells, a
// sheet's bowler rows) is asked for in pages of 2 MB, where the system has
// them: filling it takes a fault a 2 MB rather than one a 4 KB, and reading
// it out of order misses the address cache far less often.
#pragma once

#include <cstddef>
#include <vector>

namespace pt::sheet {

// For the whole 2 MB pages within the bytes at the address; a hint only.
void AskForLargePages(const void* at, std::size_t bytes);

// Room for count items in an empty list that will hold them all, asked for
// in 2 MB pages: a million items' room would fault in 4 KB pages. A list of
// less than 2 MB keeps its 4 KB pages.
template <typename T>
void ReserveInLargePages(std::vector<T>& list, std::size_t count) {
  list.reserve(count);
  AskForLargePages(list.data(), list.capacity() * sizeof(T));
}

}  // namespace pt::sheet
