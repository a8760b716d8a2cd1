// Parses arbitrary arguments (the bytes cut at each NUL) as the command-line
// form's options. A request that is taken must be one the command can run
// (a league, matches from one source, one output), a refusal must say why,
// and "--name value" must read as "--name=value" for every option that needs
// a value: the arguments with each such pair joined give the same request,
// or a refusal again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sheet/cli/batch_args.h"

namespace {

using pt::sheet::BatchOutput;
using pt::sheet::BatchRequest;
using pt::sheet::UsageError;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::vector<std::string> ArgsOf(std::string_view bytes) {
  std::vector<std::string> args;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t nul = std::min(bytes.find('\0', start), bytes.size());
    args.emplace_back(bytes.substr(start, nul - start));
    start = nul + 1;
  }
  return args;
}

// Each "--name" of an option that needs a value joined with the argument after it.
std::vector<std::string> Joined(const std::vector<std::string>& args) {
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto* option = pt::sheet::BatchCommand().find(args[i]);
    if (option && option->value == pt::sheet::OptionValue::Needed && i + 1 < args.size()) {
      joined.push_back(args[i] + "=" + args[i + 1]);
      ++i;
    } else {
      joined.push_back(args[i]);
    }
  }
  return joined;
}

void CheckRunnable(const BatchRequest& r) {
  if (r.league.empty()) Fail("a request without a league");
  if (r.schedule.has_value() == !r.matches.empty()) Fail("matches from none or both sources");
  if (r.output == BatchOutput::None) Fail("a request without an output");
  if (r.output == BatchOutput::File && r.output_path.empty()) Fail("a file output without a name");
  if (r.handicap && r.no_handicap) Fail("a handicap rule and none at once");
  if (r.copies && r.output != BatchOutput::Printer) Fail("copies of a file");
}

bool Same(const BatchRequest& a, const BatchRequest& b) {
  return a.league == b.league && a.schedule == b.schedule && a.matches == b.matches &&
         a.options.round_averages == b.options.round_averages &&
         a.options.sort_by_average == b.options.sort_by_average &&
         a.options.eject_page == b.options.eject_page && a.output == b.output &&
         a.output_path == b.output_path && a.file_form == b.file_form &&
         a.destination == b.destination && a.handicap == b.handicap &&
         a.no_handicap == b.no_handicap && a.date == b.date && a.paper == b.paper &&
         a.pages == b.pages && a.copies == b.copies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = ArgsOf({reinterpret_cast<const char*>(data), size});
  const auto parsed = pt::sheet::ParseBatchArgs(args);
  const auto joined = pt::sheet::ParseBatchArgs(Joined(args));
  if (parsed.index() != joined.index()) Fail("a joined --name=value reads otherwise");
  if (const auto* request = std::get_if<BatchRequest>(&parsed)) {
    CheckRunnable(*request);
    if (!Same(*request, std::get<BatchRequest>(joined)))
      Fail("a joined value gives another request");
  } else if (std::get<UsageError>(parsed).message.empty()) {
    Fail("a refusal that says nothing");
  }
  return 0;
}
