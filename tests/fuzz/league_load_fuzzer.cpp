// Loads a whole league from the fuzzer's bytes: the part before the marker is
// the league file, the rest the bowler file (no marker: the two halves).
// Whatever the counts say, the load must end (loaded or failed with a code)
// with channel 1 closed and with memory in proportion to the input: the
// most the load ever held at once, not only what it kept, is measured by the
// allocator's hooks, so a loader that reserves for a count and gives the
// memory back before it returns is caught too.
#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "sheet/league_files.h"
#include "tests/support/headless_backend.h"
#include "toolkit/error_trap.h"

namespace {

constexpr std::string_view kMarker = "\xFF\xFE--BDA--\xFE\xFF";
// Per byte of input the load may hold this much, plus a fixed allowance for
// the reader's 64 KiB buffer and the objects of the run. The densest input,
// team records of five empty items (",,,,\r"), costs about 15 bytes a byte:
// a row object for every five bytes, and the table's growth by doubling.
constexpr long long kBytesPerInputByte = 32;
constexpr long long kFixedAllowance = 256 << 10;

// Bytes allocated on the measuring thread since the measurement began, and
// the most of them at any moment. Blocks freed that were allocated before
// count against the sum, which only makes the peak smaller.
thread_local bool measuring = false;
thread_local long long live = 0;
thread_local long long peak = 0;

void on_malloc(const volatile void*, std::size_t size) {
  if (!measuring) return;
  live += static_cast<long long>(size);
  peak = std::max(peak, live);
}

void on_free(const volatile void* ptr) {
  if (!measuring || ptr == nullptr) return;
  live -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(ptr)));
}

class NoCommands : public pt::CommandRunner {
 public:
  int run(const std::string&) override { return 0; }
};

void write_file(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<long>(bytes.size()));
}

// The league files live in a directory of their own, which is the current
// directory only while an input is loaded: libFuzzer's own paths (corpus,
// artifacts) stay relative to where it was started.
char work_dir[] = "/tmp/pt_league_fuzz_XXXXXX";
int start_dir = -1;

void remove_work_dir() {
  const std::string dir(work_dir);
  unlink((dir + "/F.LDA").c_str());
  unlink((dir + "/F.BDA").c_str());
  rmdir(work_dir);
}

class InWorkDir {
 public:
  InWorkDir() {
    if (chdir(work_dir) != 0) std::abort();
  }
  ~InWorkDir() {
    if (fchdir(start_dir) != 0) std::abort();
  }
  InWorkDir(const InWorkDir&) = delete;
  InWorkDir& operator=(const InWorkDir&) = delete;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (start_dir < 0 || !mkdtemp(work_dir)) std::abort();
  std::atexit(remove_work_dir);
  if (__sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) == 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find(kMarker);
  std::string_view league = input.substr(0, cut == std::string_view::npos ? size / 2 : cut);
  std::string_view bowlers =
      cut == std::string_view::npos ? input.substr(size / 2) : input.substr(cut + kMarker.size());
  InWorkDir in_work_dir;
  write_file("F.LDA", league);
  write_file("F.BDA", bowlers);

  pt::HeadlessBackend backend;
  pt::NoPrinter printer;
  NoCommands runner;
  pt::Console con(backend, printer, runner);
  live = peak = 0;
  measuring = true;
  {
    pt::sheet::SheetProgram p(con);
    pt::ErrorTrap trap(p.tk, static_cast<int>(pt::sheet::SheetState::MatchSetup),
                       static_cast<int>(pt::sheet::SheetState::ProgramEnd));
    con.set_error_sink(&trap);
    p.LeagueName = "F";
    pt::sheet::ReadLeagueFile(p);
    if (p.tk.ErrorCode == 0) pt::sheet::ReadBowlerFile(p);
    measuring = false;
    const long long limit = kBytesPerInputByte * static_cast<long long>(size) + kFixedAllowance;
    if (peak > limit) {
      std::fprintf(stderr, "a load of %zu bytes held up to %lld bytes (limit %lld)\n", size, peak,
                   limit);
      std::abort();
    }
    // A failed load ends with a failure code of the table, never a stray one.
    const int code = p.tk.ErrorCode;
    if (code != 0 && code != 62) {
      std::fprintf(stderr, "a load ended with code %d\n", code);
      std::abort();
    }
    if (con.channel_open(1)) std::abort();  // the readers close on every way out
    con.set_error_sink(nullptr);
  }
  return 0;
}
