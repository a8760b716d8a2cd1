/*
 * Rounds the start up and the end down to 2 MB bounds: a 5 MB buffer at address 1 MB is advised
 * from 2 to 6 MB.
 */
#include "sheet/core/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace pt::sheet {

void AskForLargePages(const void* at, std::size_t bytes) {
  constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;
  const auto begin = (reinterpret_cast<std::uintptr_t>(at) + kLargePage - 1) & ~(kLargePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(at) + bytes) & ~(kLargePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace pt::sheet
