// The PDF of a run, read back by poppler's tools: its pages, their size, the
// text each one gives back, the embedded font, and box lines that meet.
#include "toolkit/pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sheet/core/core_fixture.h"
#include "sheet/core/page_marks.h"
#include "sheet/core/sheet_text.h"
#include "tests/support/poppler_tools.h"
#include "toolkit/text/cp437.h"

namespace pt::pdf {
namespace {

using sheet::SheetPart;
using sheet::testing::Bowler;
using sheet::testing::MakeLeague;
using sheet::testing::TempDir;

constexpr PageSize kLetter{612, 792};
constexpr PageSize kLegal{612, 1008};

// The lines of a run as the printer gets them: each sheet after the first
// begins a page. with_roles: each line says what it is to the pages, as the
// programs' PDFs have them.
class PageLines : public sheet::SheetSink {
 public:
  explicit PageLines(bool with_roles) : with_roles_(with_roles) {}
  void line(SheetPart part, std::string_view text) override {
    const bool starts = part == SheetPart::LaneLine && sheets_++ > 0;
    lines.push_back(
        {std::string(text), starts, with_roles_ ? sheet::RoleOnPages(part) : LineRole::Body});
  }
  std::vector<TextLine> lines;

 private:
  bool with_roles_;
  int sheets_ = 0;
};

sheet::League TwoTeams(int bowlers_of_second) {
  std::vector<Bowler> bowlers = {
      {"PUDDLEFORD", "EUNICE", "PIN PALS", "129.5"},
      {"QUILLFEATHER", "ADA", "PIN PALS", "152.4"},
      {"MARROWBY", "DESMOND", "ALLEYCATS", "160.7"},
  };
  for (int i = 0; i < bowlers_of_second; ++i)
    bowlers.push_back({"BOWLER" + std::to_string(i), "SPARE", "ALLEYCATS", "150"});
  return MakeLeague("MOONPEBBLE LANES, TUESDAY NIGHT MIXED", {"PIN PALS", "ALLEYCATS"}, bowlers);
}

std::vector<TextLine> RunOf(const sheet::League& league, bool with_roles = false) {
  sheet::MatchRequest match;
  match.team1 = "PIN PALS";
  match.team2 = "ALLEYCATS";
  match.lane = "7";
  PageLines sink(with_roles);
  sheet::MakeMatchSheets(league, match, sink);
  return sink.lines;
}

// The lines of runs as the programs mark them (PageMarks), each run a match
// of the two teams on lane 7.
class MarkedLines : public sheet::PagedSink {
 public:
  void line(SheetPart part, std::string_view text, PageStart start) override {
    lines.push_back({std::string(text), start != PageStart::None, sheet::RoleOnPages(part),
                     start == PageStart::UnlessItFits});
  }
  std::vector<TextLine> lines;
};

std::vector<TextLine> MarkedRuns(const sheet::League& league, int runs, sheet::SheetPages pages) {
  sheet::MatchRequest match;
  match.team1 = "PIN PALS";
  match.team2 = "ALLEYCATS";
  match.lane = "7";
  MarkedLines sink;
  sheet::PageMarks marks(sink, pages);
  for (int run = 0; run < runs; ++run) {
    marks.next_run();
    sheet::MakeMatchSheets(league, match, marks);
  }
  return sink.lines;
}

// A line as pdftotext gives it back: UTF-8, squeezed.
std::string Extracted(const std::string& cp437) {
  return pt::testing::Squeezed(cp437_to_utf8(cp437));
}

std::vector<std::string> ExtractedLines(const std::vector<TextLine>& lines, std::size_t from,
                                        std::size_t to) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < to; ++i) out.push_back(Extracted(lines[i].text));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

class PdfWriterTest : public ::testing::Test {
 protected:
  // Writes the PDF of the lines to a file of the test's folder.
  // One sheet of 60 bowlers on the layout's paper: its heads on every page.
  void RepeatsItsHeadsOnEachPage(const PageLayout& layout);

  PdfResult Write(const std::vector<TextLine>& lines, PageLayout layout = {}) {
    PdfResult pdf = WritePdf(lines, layout);
    EXPECT_EQ(pdf.error, "");
    std::ofstream(path_, std::ios::binary) << pdf.bytes;
    return pdf;
  }

  TempDir dir_{"pt-pdf"};
  const std::string path_ = (dir_.path() / "run.pdf").string();
};

TEST_F(PdfWriterTest, EachSheetOfARunHasAPageOfItsOwnAndGivesBackItsText) {
  const std::vector<TextLine> lines = RunOf(TwoTeams(0));
  std::size_t second = 0;  // where the second sheet begins
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_page) second = i;
  ASSERT_GT(second, 2u);

  const PdfResult pdf = Write(lines);
  EXPECT_EQ(pdf.pages, 2);
  const auto info = pt::testing::PdfInfo(path_);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 2);
  EXPECT_NEAR(info->width, kA4.width, 0.5);
  EXPECT_NEAR(info->height, kA4.height, 0.5);
  // The heading stays with the first sheet; every line comes back as written.
  EXPECT_EQ(pt::testing::PageText(path_, 1), ExtractedLines(lines, 0, second));
  EXPECT_EQ(pt::testing::PageText(path_, 2), ExtractedLines(lines, second, lines.size()));
}

TEST_F(PdfWriterTest, TheColumnsSpanThePrintableWidthOfEachPaper) {
  struct Case {
    const char* what;
    PageSize paper;
    double margin;
  };
  const Case cases[] = {{"A4", kA4, 36}, {"Letter", kLetter, 36}, {"A4, wide margins", kA4, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageLayout layout;
    layout.paper = c.paper;
    layout.margin = c.margin;
    const PdfResult pdf = Write(RunOf(TwoTeams(0)), layout);
    const auto info = pt::testing::PdfInfo(path_);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->width, c.paper.width, 0.5);
    EXPECT_NEAR(info->height, c.paper.height, 0.5);
    // DejaVu Sans Mono: 0.602 em a column, 1.164 em a line.
    const double width = c.paper.width - 2 * c.margin;
    EXPECT_NEAR(pdf.font_size * 0.602 * 80, width, 0.5);
    EXPECT_NEAR(pdf.pitch, pdf.font_size * 1.164, 0.05);
    EXPECT_EQ(pdf.lines_per_page, static_cast<int>((c.paper.height - 2 * c.margin) / pdf.pitch));
  }
}

TEST_F(PdfWriterTest, ASheetLongerThanAPageGoesOnOverTheNext) {
  const std::vector<TextLine> lines = RunOf(TwoTeams(60));  // 19 + 120 lines on its own
  const PdfResult pdf = Write(lines);
  ASSERT_GT(pdf.lines_per_page, 0);
  std::size_t second = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_page) second = i;
  const std::size_t per_page = static_cast<std::size_t>(pdf.lines_per_page);
  const std::size_t long_pages = (lines.size() - second + per_page - 1) / per_page;
  EXPECT_EQ(pdf.pages, static_cast<int>(1 + long_pages));
  EXPECT_EQ(pt::testing::PdfInfo(path_)->pages, pdf.pages);
  for (std::size_t p = 0; p < long_pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 2));
    const std::size_t from = second + p * per_page;
    EXPECT_EQ(pt::testing::PageText(path_, static_cast<int>(p + 2)),
              ExtractedLines(lines, from, std::min(lines.size(), from + per_page)));
  }
}

void PdfWriterTest::RepeatsItsHeadsOnEachPage(const PageLayout& layout) {
  const std::vector<TextLine> lines = RunOf(TwoTeams(60), true);
  std::size_t second = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_page) second = i;
  // The heading (the title and the empty line under it), then the second
  // sheet's lane line, top border, team row, rule, heads, double rule.
  const std::vector<std::string> title = {Extracted(lines[0].text), Extracted(lines[1].text)};
  ASSERT_EQ(title[0], "MOONPEBBLE LANES, TUESDAY NIGHT MIXED");
  std::vector<std::string> heads = title;
  for (std::size_t i = second; i < second + 6; ++i) heads.push_back(Extracted(lines[i].text));
  ASSERT_EQ(heads[2], "LANE: 8");
  ASSERT_EQ(heads[4], "║ ALLEYCATS ║");

  const PdfResult pdf = Write(lines, layout);
  ASSERT_GT(pdf.pages, 3) << "the test needs the sheet on three pages at least";
  ASSERT_EQ(pt::testing::PdfInfo(path_)->pages, pdf.pages);
  std::set<std::string> separators;  // the rules between two rows, as the PDF gives them back
  for (const TextLine& line : lines)
    if (line.role == LineRole::Separator) separators.insert(Extracted(line.text));
  ASSERT_FALSE(separators.empty());
  std::vector<std::string> rows;  // the bowler rows of the sheet's pages, in order
  std::vector<std::string> all;   // every line of those pages but the repeated heads
  for (int page = 2; page <= pdf.pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<std::string> text = pt::testing::PageText(path_, page);
    const std::vector<std::string>& repeated = page > 2 ? heads : title;
    ASSERT_GT(text.size(), repeated.size());
    EXPECT_EQ(std::vector(text.begin(), text.begin() + static_cast<long>(repeated.size())),
              repeated);
    if (page > 2) {
      // A bowler row under the heads, or the bottom border of the rows when
      // the page holds only the sheet's foot; never a rule between two rows.
      EXPECT_EQ(separators.count(text[8]), 0u) << "a rule under the heads: " << text[8];
      const bool rows = std::any_of(text.begin() + 8, text.end(), [](const std::string& line) {
        return line.find("BOWLER") != std::string::npos;
      });
      if (rows) {
        EXPECT_NE(text[8].find("BOWLER"), std::string::npos) << text[8];
      } else {
        EXPECT_EQ(text[8].rfind("╚", 0), 0u) << text[8];
      }
    }
    const std::size_t from = repeated.size();
    for (std::size_t i = from; i < text.size(); ++i) {
      all.push_back(text[i]);
      if (text[i].find("BOWLER") != std::string::npos) rows.push_back(text[i]);
    }
  }
  // Each bowler once, in the sheet's order.
  std::vector<std::string> expected_rows;
  for (std::size_t i = second; i < lines.size(); ++i)
    if (lines[i].text.find("BOWLER") != std::string::npos)
      expected_rows.push_back(Extracted(lines[i].text));
  EXPECT_EQ(rows, expected_rows);
  // No other line lost: only a rule between two rows is left out, at most
  // the one under the heads of each page the sheet goes on to.
  std::size_t left_out = 0, at = 0;
  for (std::size_t i = second; i < lines.size() && at < all.size(); ++i) {
    if (all[at] == Extracted(lines[i].text)) {
      ++at;
    } else {
      EXPECT_EQ(lines[i].role, LineRole::Separator) << "line " << i << " lost: " << lines[i].text;
      ++left_out;
    }
  }
  EXPECT_EQ(at, all.size());
  EXPECT_LE(left_out, static_cast<std::size_t>(pdf.pages - 2));
}

// Every page begins with the run's heading; a sheet's pages after its first
// go on with its lane line and heads, and a bowler row under them, on each
// paper: where a page breaks (on a bowler row or on the rule under one)
// depends on how many lines the paper holds.
TEST_F(PdfWriterTest, ASheetGoingOnOverPagesRepeatsItsTeamAndColumnHeadsOnEach) {
  const struct {
    const char* what;
    PageSize paper;
  } papers[] = {{"A4", kA4}, {"letter", kLetter}, {"legal", kLegal}};
  for (const auto& paper : papers) {
    SCOPED_TRACE(paper.what);
    PageLayout layout;
    layout.paper = paper.paper;
    RepeatsItsHeadsOnEachPage(layout);
  }
}

// With the sheets of a match on one page, the second stays under the first
// when the whole of it fits there, to the last line of the page; one line
// more and it begins a page of its own, the title above its lane line. Each
// match begins a page all the same.
TEST_F(PdfWriterTest, BothSheetsOfAMatchShareAPageWhereTheSecondFits) {
  const std::string title = "MOONPEBBLE LANES, TUESDAY NIGHT MIXED";
  const int per_page = Write(RunOf(TwoTeams(0))).lines_per_page;
  struct Case {
    const char* what;
    int bowlers_of_second;  // besides the one the league has
    int runs;
    int pages;
  };
  // Each bowler more adds a row and a rule.
  const int shortest =
      static_cast<int>(MarkedRuns(TwoTeams(0), 1, sheet::SheetPages::Match).size());
  const int filling = (per_page - shortest) / 2;
  ASSERT_EQ(MarkedRuns(TwoTeams(filling), 1, sheet::SheetPages::Match).size(),
            static_cast<std::size_t>(per_page))
      << "the test needs a run as long as the page";
  const Case cases[] = {
      {"a short second sheet", 0, 1, 1},
      {"a run exactly as long as the page", filling, 1, 1},
      {"a run one line longer", filling + 1, 1, 2},
      {"two matches", 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TextLine> lines =
        MarkedRuns(TwoTeams(c.bowlers_of_second), c.runs, sheet::SheetPages::Match);
    const PdfResult pdf = Write(lines);
    ASSERT_EQ(pdf.pages, c.pages);
    ASSERT_EQ(pt::testing::PdfInfo(path_)->pages, c.pages);
    // Every page begins with the title and a lane line.
    std::vector<std::string> printed;
    for (int page = 1; page <= c.pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::vector<std::string> text = pt::testing::PageText(path_, page);
      ASSERT_GE(text.size(), 3u);
      EXPECT_EQ(text[0], title);
      EXPECT_EQ(text[2].rfind("LANE: ", 0), 0u) << text[2];
      for (const std::string& line : text)
        if (!line.empty()) printed.push_back(line);
    }
    // Every line as written, and the title again above a second sheet that
    // has a page of its own.
    std::vector<std::string> written;
    for (const TextLine& line : lines) {
      if (line.unless_it_fits && c.pages > c.runs) written.push_back(title);
      if (!line.text.empty()) written.push_back(Extracted(line.text));
    }
    EXPECT_TRUE(printed == written)
        << printed.size() << " lines printed, " << written.size() << " expected";
  }
}

// With a smallest size, a match longer than the page is set smaller so that
// its sheets share one; one too long even in that size gets a page a sheet
// (its second sheet going on over the next page) and is counted.
TEST_F(PdfWriterTest, AMatchIsSetSmallerToShareAPageDownToTheSmallestSize) {
  PageLayout layout;
  layout.smallest_match_size = kSmallestMatchSize;
  struct Case {
    const char* what;
    int bowlers_of_second;  // besides the one the league has
    int pages;
    int apart;
  };
  const Case cases[] = {
      {"a match that fits at 80 columns", 0, 1, 0},
      {"a match that fits smaller", 20, 1, 0},
      {"a match too long even at the smallest size", 40, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TextLine> lines =
        MarkedRuns(TwoTeams(c.bowlers_of_second), 1, sheet::SheetPages::Match);
    const PdfResult pdf = Write(lines, layout);
    EXPECT_EQ(pdf.pages, c.pages);
    EXPECT_EQ(pdf.matches_apart, c.apart);
    ASSERT_EQ(pt::testing::PdfInfo(path_)->pages, c.pages);
    std::vector<std::string> rows;  // the second team's bowlers, page after page
    for (int page = 1; page <= c.pages; ++page) {
      const std::vector<std::string> text = pt::testing::PageText(path_, page);
      ASSERT_GE(text.size(), 3u);
      EXPECT_EQ(text[2].rfind("LANE: ", 0), 0u) << "page " << page << ": " << text[2];
      for (const std::string& line : text)
        if (line.find("BOWLER") != std::string::npos)
          rows.push_back(line.substr(0, line.find(',')));
    }
    std::vector<std::string> expected;
    for (int b = 0; b < c.bowlers_of_second; ++b)
      expected.push_back(Extracted("\xBA BOWLER" + std::to_string(b)));
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
  }
}

// Each page goes to the sink as soon as it is set, while the lines still
// come; a sink that cannot keep the bytes fails the document.
TEST_F(PdfWriterTest, EachPageReachesTheSinkWhileTheLinesStillCome) {
  constexpr int kRuns = 4;  // of two pages each
  const std::vector<TextLine> runs = MarkedRuns(TwoTeams(0), kRuns, sheet::SheetPages::Team);
  const std::size_t per_run = runs.size() / kRuns;
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "a sink that fails" : "a sink that keeps the bytes");
    std::string bytes, error;
    std::unique_ptr<PdfDocument> pdf = OpenPdf(
        {},
        [&](std::string_view more) {
          if (refused && !bytes.empty()) return false;
          bytes.append(more);
          return true;
        },
        error);
    ASSERT_TRUE(pdf) << error;
    std::vector<std::size_t> given;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      pdf->line(runs[i]);
      if ((i + 1) % per_run == 0) given.push_back(bytes.size());
    }
    const PdfResult done = pdf->finish();
    EXPECT_EQ(done.bytes, "") << "the bytes went to the sink";
    if (refused) {
      EXPECT_NE(done.error, "");
      continue;
    }
    for (std::size_t i = 1; i < given.size(); ++i) EXPECT_GT(given[i], given[i - 1]) << i;
    EXPECT_EQ(done.error, "");
    EXPECT_EQ(done.pages, 8);
    std::ofstream(path_, std::ios::binary) << bytes;
    EXPECT_EQ(pt::testing::PdfInfo(path_)->pages, 8);
  }
}

TEST_F(PdfWriterTest, ALineLongerThanTheColumnsIsSetSmallerToFitTheWidth) {
  struct Case {
    const char* what;
    std::size_t length;
  };
  const Case cases[] = {{"exactly the columns", 80}, {"87 columns", 87}, {"twice as long", 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text(c.length - 3, 'M');
    text += "END";
    const PdfResult pdf = Write({{text, false}, {std::string(40, 'M'), false}});
    // Whole: pdftotext may see a gap under the smaller line.
    std::vector<std::string> given = pt::testing::PageText(path_, 1);
    std::erase(given, "");
    EXPECT_EQ(given, (std::vector<std::string>{text, std::string(40, 'M')}));
    constexpr int kDpi = 144;
    const auto page = pt::testing::RenderPage(path_, 1, kDpi);
    ASSERT_TRUE(page);
    const double px = kDpi / 72.0;
    const double column = (kA4.width - 72) / 80;
    // The dark pixels of the first line run from the left margin to the
    // right one; the second line is in the full size still.
    const auto extent = [&](int row) {
      std::pair<int, int> xs{page->width, -1};
      const int top = static_cast<int>((36 + row * pdf.pitch) * px);
      const int bottom = static_cast<int>((36 + (row + 1) * pdf.pitch) * px);
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < page->width; ++x)
          if (page->at(x, y) < 128) xs = {std::min(xs.first, x), std::max(xs.second, x)};
      return xs;
    };
    const auto [left, right] = extent(0);
    EXPECT_NEAR(left, 36 * px, column * px);
    EXPECT_LE(right, (kA4.width - 36) * px) << "cut at the right margin";
    EXPECT_GE(right, (kA4.width - 36 - column) * px);
    EXPECT_NEAR(extent(1).second, (36 + 40 * column) * px, column * px);
  }
}

TEST_F(PdfWriterTest, EveryGlyphOfTheCodePageIsEmbeddedTextWithItsUnicode) {
  // Blanks between the glyphs keep pdftotext from reading two as one word.
  std::vector<TextLine> lines;
  for (int row = 0; row < 8; ++row) {
    std::string line;
    for (int b = row * 32; b < row * 32 + 32; ++b) {
      if (b == 0 || b == 0x20 || b == 0xFF) continue;  // the blanks of the code page
      line += static_cast<char>(b);
      line += ' ';
    }
    lines.push_back({line, false});
  }
  Write(lines);
  const std::vector<std::string> text = pt::testing::PageText(path_, 1);
  ASSERT_EQ(text.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(text[i], Extracted(lines[i].text));
  const std::vector<std::string> fonts = pt::testing::FontRows(path_);
  ASSERT_FALSE(fonts.empty());
  for (const std::string& font : fonts) {
    EXPECT_NE(font.find("DejaVuSansMono"), std::string::npos) << font;
    EXPECT_NE(font.find("yes yes yes"), std::string::npos) << "embedded, subset, unicode: " << font;
  }
}

TEST_F(PdfWriterTest, BoxLinesOfNeighbouringRowsMeet) {
  const std::vector<TextLine> lines = RunOf(TwoTeams(0));
  const PdfResult pdf = Write(lines);
  // Column 33 is a single vertical line from the rule under the team row
  // ("┬") down to the bottom border ("╧"): one dark run through all rows.
  std::size_t top = 0, bottom = 0;
  for (std::size_t i = 0; i < lines.size() && !lines[i].starts_page; ++i) {
    if (lines[i].text.size() > 32 && lines[i].text[32] == '\xC2' && top == 0) top = i;
    if (lines[i].text.size() > 32 && lines[i].text[32] == '\xCF') bottom = i;
  }
  ASSERT_GT(bottom, top + 5);
  constexpr int kDpi = 300;
  const auto page = pt::testing::RenderPage(path_, 1, kDpi);
  ASSERT_TRUE(page);
  const double px = kDpi / 72.0;
  const double column = (kA4.width - 72) / 80;
  const int x = static_cast<int>(std::lround((36 + 32.5 * column) * px));
  int longest = 0;
  for (int y = 0, run = 0; y < page->height; ++y) {
    run = page->at(x, y) < 128 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  // From the middle of the top row to the middle of the bottom one.
  const double expected = static_cast<double>(bottom - top) * pdf.pitch * px;
  EXPECT_GE(longest, expected - 2 * px) << "a gap between two rows";
}

TEST_F(PdfWriterTest, AFontThatIsNotInstalledMakesNoPdf) {
  PageLayout layout;
  layout.font = "No Such Family Of Glyphs";
  const PdfResult pdf = WritePdf(RunOf(TwoTeams(0)), layout);
  EXPECT_TRUE(pdf.bytes.empty());
  EXPECT_NE(pdf.error.find("No Such Family Of Glyphs"), std::string::npos) << pdf.error;
}

}  // namespace
}  // namespace pt::pdf
