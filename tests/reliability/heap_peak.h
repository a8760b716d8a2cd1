// The most heap a stretch of code held at once, on builds with
// AddressSanitizer (the debug preset): the allocator's hooks add up what the
// measuring thread allocates and frees. Other builds measure nothing and
// say so, and the tests fall back on what the tables report.
#pragma once

#include <algorithm>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PT_HEAP_PEAK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PT_HEAP_PEAK 1
#endif
#endif

#ifdef PT_HEAP_PEAK
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                  std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace pt::reliability {

class HeapPeak {
 public:
  static constexpr bool kMeasures =
#ifdef PT_HEAP_PEAK
      true;
#else
      false;
#endif

  HeapPeak() {
    install();
    live() = peak() = 0;
    measuring() = true;
  }
  ~HeapPeak() { measuring() = false; }
  HeapPeak(const HeapPeak&) = delete;
  HeapPeak& operator=(const HeapPeak&) = delete;

  // Bytes above the level at the start, at the highest point so far.
  long long bytes() const { return peak(); }

 private:
  static bool& measuring() {
    static thread_local bool on = false;
    return on;
  }
  static long long& live() {
    static thread_local long long bytes = 0;
    return bytes;
  }
  static long long& peak() {
    static thread_local long long bytes = 0;
    return bytes;
  }
#ifdef PT_HEAP_PEAK
  static void on_malloc(const volatile void*, std::size_t size) {
    if (!measuring()) return;
    live() += static_cast<long long>(size);
    peak() = std::max(peak(), live());
  }
  static void on_free(const volatile void* ptr) {
    if (measuring() && ptr != nullptr)
      live() -= static_cast<long long>(__sanitizer_get_allocated_size(ptr));
  }
  static void install() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    (void)installed;
  }
#else
  static void install() {}
#endif
};

}  // namespace pt::reliability
