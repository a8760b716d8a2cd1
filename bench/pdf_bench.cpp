// The time to make the PDF of a two-team run of the demo league, as the
// printer's PDF form makes it: the sheets' lines, a page a sheet, laid out on
// A4. The first PDF of a process also pays for fontconfig's set-up and the
// font's loading; the later ones are timed apart.
//
//   pt_pdf_bench DEMO_DIR REPEATS   prints one JSON object
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sheet/core/league_load.h"
#include "sheet/core/page_marks.h"
#include "sheet/core/sheet_text.h"
#include "toolkit/pdf/pdf_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The lines as the output run marks them (PageMarks): where a page begins,
// and the heads a long sheet repeats.
class PageLines : public pt::sheet::PagedSink {
 public:
  void line(pt::sheet::SheetPart part, std::string_view text, pt::pdf::PageStart start) override {
    lines.push_back(
        {std::string(text), start != pt::pdf::PageStart::None, pt::sheet::RoleOnPages(part)});
  }
  std::vector<pt::pdf::TextLine> lines;
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: pt_pdf_bench DEMO_DIR REPEATS\n");
    return 2;
  }
  const int repeats = std::max(1, std::atoi(argv[2]));
  const pt::sheet::LoadResult loaded = pt::sheet::LoadLeague(pt::sheet::LeagueFilesNamed("DEMO"));
  if (!loaded.ok()) {
    std::fprintf(stderr, "pt_pdf_bench: the demo league did not load\n");
    return 1;
  }
  pt::sheet::MatchRequest match;
  match.team1 = "PIN PALS";
  match.team2 = "ALLEY CATS";
  match.lane = "7";
  PageLines sink;
  pt::sheet::PageMarks marks(sink);
  pt::sheet::MakeMatchSheets(*loaded.league, match, marks);

  const pt::pdf::PageLayout layout;
  auto start = Clock::now();
  pt::pdf::PdfResult pdf = pt::pdf::WritePdf(sink.lines, layout);
  const double first_ms = MsSince(start);
  if (!pdf.error.empty()) {
    std::fprintf(stderr, "pt_pdf_bench: %s\n", pdf.error.c_str());
    return 1;
  }
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    start = Clock::now();
    pdf = pt::pdf::WritePdf(sink.lines, layout);
    times.push_back(MsSince(start));
  }
  std::sort(times.begin(), times.end());
  std::printf(
      "{\"lines\": %zu, \"pages\": %d, \"bytes\": %zu, \"first_ms\": %.3f, \"median_ms\": %.3f, "
      "\"min_ms\": %.3f, \"max_ms\": %.3f, \"repeats\": %d, \"font_size\": %.3f, "
      "\"lines_per_page\": %d}\n",
      sink.lines.size(), pdf.pages, pdf.bytes.size(), first_ms, times[times.size() / 2],
      times.front(), times.back(), repeats, pdf.font_size, pdf.lines_per_page);
  return 0;
}
