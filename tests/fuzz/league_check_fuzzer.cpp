// Checks a league made of the fuzzer's bytes (before the marker the league
// file, after it the bowler file; no marker: the two halves). Whatever the
// files hold, the check must end with a status of 0, 1 or 2 that agrees with
// its findings, and every line it prints must be UTF-8 text with no control
// character: the files' bytes reach a terminal only as their glyphs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/check/league_check.h"
#include "toolkit/text/cp437.h"

namespace {

constexpr std::string_view kMarker = "\xFF\xFE--BDA--\xFE\xFF";

void Require(bool holds, const char* what, const std::string& line) {
  if (holds) return;
  std::fprintf(stderr, "%s: %s\n", what, line.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t marker = input.find(kMarker);
  const std::size_t split = marker != std::string_view::npos ? marker : size / 2;
  const std::string lda(input.substr(0, split));
  const std::string bda(marker != std::string_view::npos ? input.substr(split + kMarker.size())
                                                         : input.substr(split));
  const pt::sheet::LeagueCheck check = pt::sheet::CheckLeague(
      {"F.LDA", pt::sheet::StreamOfBytes(lda), 0}, {"F.BDA", pt::sheet::StreamOfBytes(bda), 0});
  int worst = 0;
  for (const pt::sheet::Finding& finding : check.findings) {
    worst = std::max(worst, finding.severity == pt::sheet::Severity::Error     ? 2
                            : finding.severity == pt::sheet::Severity::Warning ? 1
                                                                               : 0);
    const std::string line = pt::sheet::FindingLine(finding);
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t at = i;
      const auto lead = static_cast<unsigned char>(line[i]);
      Require(lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4), "not UTF-8", line);
      const char32_t cp = pt::detail::decode_utf8(line.data(), line.size(), i);
      Require(i <= line.size(), "a cut UTF-8 sequence", line);
      for (std::size_t k = at + 1; k < i; ++k)
        Require((static_cast<unsigned char>(line[k]) & 0xC0) == 0x80, "not UTF-8", line);
      Require(cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0), "a control character", line);
    }
  }
  Require(check.exit_status() == worst, "the status disagrees with the findings", "");
  return 0;
}
