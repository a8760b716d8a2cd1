// Loads a whole league from the fuzzer's bytes: the part before the marker is
// the league file, the rest the bowler file. Whatever the counts say, the
// load must end (loaded or failed with a code) with memory in proportion to
// the input.
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "sheet/league_files.h"
#include "toolkit/error_trap.h"
#include "toolkit/headless_backend.h"

namespace {

constexpr std::string_view kMarker = "\xFF\xFE--BDA--\xFE\xFF";
// Per byte of input the tables may hold this much, plus a fixed allowance
// for buffers and the tables' own bookkeeping.
constexpr std::size_t kBytesPerInputByte = 64;
constexpr std::size_t kFixedAllowance = 4 << 20;

class NoCommands : public pt::CommandRunner {
 public:
  int run(const std::string&) override { return 0; }
};

void write_file(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                 static_cast<long>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/pt_league_fuzz_XXXXXX";
  if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find(kMarker);
  std::string_view league = input.substr(0, cut == std::string_view::npos ? size / 2 : cut);
  std::string_view bowlers =
      cut == std::string_view::npos ? input.substr(size / 2) : input.substr(cut + kMarker.size());
  write_file("F.LDA", league);
  write_file("F.BDA", bowlers);

  pt::HeadlessBackend backend;
  pt::NoPrinter printer;
  NoCommands runner;
  pt::Console con(backend, printer, runner);
  const std::size_t before = __sanitizer_get_current_allocated_bytes();
  {
    pt::sheet::SheetProgram p(con);
    pt::ErrorTrap trap(p.tk, static_cast<int>(pt::sheet::SheetState::MatchSetup),
                       static_cast<int>(pt::sheet::SheetState::ProgramEnd));
    con.set_error_sink(&trap);
    p.LeagueName = "F";
    pt::sheet::ReadLeagueFile(p);
    if (p.tk.ErrorCode == 0) pt::sheet::ReadBowlerFile(p);
    const std::size_t used = __sanitizer_get_current_allocated_bytes() - before;
    if (used > kBytesPerInputByte * size + kFixedAllowance) {
      std::fprintf(stderr, "load of %zu bytes holds %zu bytes\n", size, used);
      std::abort();
    }
    if (con.channel_open(1)) std::abort();  // the readers close on every way out
    con.set_error_sink(nullptr);
  }
  return 0;
}
