#include "sheet/core/sheet_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheet/core/core_fixture.h"
#include "sheet/core/sheet_text.h"

namespace pt::sheet {
namespace {

using testing::MakeLeague;
using testing::ToCp437;

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

MatchRequest MatchOn(std::shared_ptr<const SheetLayout> layout) {
  MatchRequest match;
  match.team1 = "HOME";
  match.lane = "3";
  match.handicap = HandicapRule{90, 220, std::nullopt, false};
  match.layout = std::move(layout);
  return match;
}

bool IsOneOf(char c, std::string_view glyphs) {
  return ToCp437(glyphs).find(c) != std::string::npos;
}

// Whatever the number of games, the heads name the games in order, a bowler
// row's cells sit under their heads, and every line of the box ends on its
// right side within the page, its side lines under one another.
TEST(SheetLayout, EachNumberOfGamesMakesAClosedBoxWithin80Columns) {
  const struct {
    int games;
    const char* heads;
    const char* bowler;
  } cases[] = {
      {1, "    ║ NAME                      │  AVG  │  1  │ HCAP │ TOTAL ║",
       "    ║ AA, B                     │ 150   │     │   63 │       ║"},
      {2, "    ║ NAME                      │  AVG  │  1  │  2  │ HCAP │ TOTAL ║",
       "    ║ AA, B                     │ 150   │     │     │   63 │       ║"},
      {4, "    ║ NAME                      │  AVG  │  1  │  2  │  3  │  4  │ HCAP │ TOTAL ║",
       "    ║ AA, B                     │ 150   │     │     │     │     │   63 │       ║"},
  };
  const League league =
      MakeLeague("L", {"HOME"}, {{"AA", "B", "HOME", "150"}, {"CC", "", "HOME", "140"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.games);
    auto layout = std::make_shared<const SheetLayout>(MakeSheetLayout({c.games}));
    const std::vector<std::string> lines = Lines(SheetRunText(league, MatchOn(layout)));
    ASSERT_EQ(lines.size(), 2u + 19u + 2u * 2u);
    EXPECT_EQ(lines[6], ToCp437(c.heads));
    EXPECT_EQ(lines[10], ToCp437(c.bowler)) << "the lowest average last";

    const auto left = static_cast<std::size_t>(layout->box_left() - 1);
    const auto right = static_cast<std::size_t>(layout->box_right() - 1);
    EXPECT_LE(lines[2].size(), 80u) << lines[2];
    EXPECT_EQ(lines[2].size(), right + 1) << "the date field ends at the box's right side";
    for (std::size_t i = 3; i <= 17; ++i) {  // the top border to the bottom border
      const std::string& line = lines[i];
      SCOPED_TRACE(line);
      ASSERT_EQ(line.size(), right + 1);
      EXPECT_TRUE(IsOneOf(line[left], "╔║╟╠╚"));
      EXPECT_TRUE(IsOneOf(line[right], "╗║╢╣╝"));
      if (i <= 4) continue;  // the top border and the team row have no side lines
      for (std::size_t col = 1; col < layout->columns().size(); ++col)
        EXPECT_TRUE(
            IsOneOf(line[static_cast<std::size_t>(layout->columns()[col].first - 3)], "┬│┼╪╧"))
            << "the side line before column " << col;
    }
    EXPECT_TRUE(IsOneOf(lines[17][left], "╚"));
  }
}

// The foot's rows are the layout's: each label in the first cell, a number
// right-aligned in its cell, one wider than its cell left to the captain.
TEST(SheetLayout, FootRowsHoldTheirLabelsAndNumbers) {
  const Columns standard = StandardLayout().columns();
  std::vector<SheetColumn> columns(standard.begin(), standard.end());
  const auto layout = std::make_shared<const SheetLayout>(
      std::move(columns),
      std::vector<FootRow>{{"TOTAL", {}},
                           {"TEAM HANDICAP", {std::nullopt, std::nullopt, 87, -5, 1000, 7, 261}}});
  const std::vector<std::string> lines =
      Lines(SheetRunText(MakeLeague("L", {"HOME"}, {}), MatchOn(layout)));
  ASSERT_EQ(lines.size(), 2u + 6u + 5u + 7u);
  const char* const foot[] = {
      "    ╠═══════════════════════════╪═══════╪═════╪═════╪═════╪══════╪═══════╣",
      "    ║ TOTAL                     │       │     │     │     │      │       ║",
      "    ╟───────────────────────────┼───────┼─────┼─────┼─────┼──────┼───────╢",
      "    ║ TEAM HANDICAP             │       │  87 │  -5 │     │    7 │   261 ║",
      "    ╚═══════════════════════════╧═══════╧═════╧═════╧═════╧══════╧═══════╝",
  };
  for (std::size_t i = 0; i < std::size(foot); ++i) EXPECT_EQ(lines[8 + i], ToCp437(foot[i]));
}

TEST(SheetLayout, AShapeThatDoesNotFitIsRefused) {
  for (const int games : {0, 5}) {
    SCOPED_TRACE(games);
    EXPECT_THROW(MakeSheetLayout({games}), std::invalid_argument);
  }
  const struct {
    const char* what;
    std::vector<SheetColumn> columns;
  } cases[] = {
      {"no columns", {}},
      {"a head wider than its cell", {{"NAME", 3, Align::Left, BowlerValue::Name}}},
      {"a box past column 80",
       {{"NAME", 40, Align::Left, BowlerValue::Name},
        {"AVG", 30, Align::Left, BowlerValue::Blank}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(SheetLayout(c.columns, {}), std::invalid_argument);
  }
  // The widest box that fits ends on column 80.
  EXPECT_EQ(SheetLayout({{"NAME", 72, Align::Left, BowlerValue::Name}}, {}).box_right(), 80);
}

}  // namespace
}  // namespace pt::sheet
