#include "sheet/core/sheet_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sheet/core/roster.h"
#include "toolkit/text/box_chars.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/numbers.h"

namespace pt::sheet {

namespace {

constexpr int kBox = 5;         // every line of the box starts here
constexpr int kNameWidth = 25;  // columns 7 to 31

// The fixed lines of the box, 70 columns each.
constexpr auto kRuleUnderTeam =
    "╟───────────────────────────┬───────┬─────┬─────┬─────┬──────┬───────╢"_cp;
constexpr auto kColumnHeads =
    "║ NAME                      │  AVG  │  1  │  2  │  3  │ HCAP │ TOTAL ║"_cp;
constexpr auto kDoubleRule =
    "╠═══════════════════════════╪═══════╪═════╪═════╪═════╪══════╪═══════╣"_cp;
constexpr auto kSingleRule =
    "╟───────────────────────────┼───────┼─────┼─────┼─────┼──────┼───────╢"_cp;
constexpr auto kTotalRow =
    "║ TOTAL                     │       │     │     │     │      │       ║"_cp;
constexpr auto kTeamHandicapRow =
    "║ TEAM HANDICAP             │       │     │     │     │      │       ║"_cp;
constexpr auto kGrandTotalRow =
    "║ GRAND TOTAL               │       │     │     │     │      │       ║"_cp;
constexpr auto kBottomBorder =
    "╚═══════════════════════════╧═══════╧═════╧═════╧═════╧══════╧═══════╝"_cp;
static_assert(kRuleUnderTeam.view().size() == 70 && kColumnHeads.view().size() == 70 &&
              kDoubleRule.view().size() == 70 && kSingleRule.view().size() == 70 &&
              kTotalRow.view().size() == 70 && kTeamHandicapRow.view().size() == 70 &&
              kGrandTotalRow.view().size() == 70 && kBottomBorder.view().size() == 70);

constexpr auto kGamesTop = "╔════╤════╗"_cp;
constexpr auto kGamesMiddle = "║    │    ║"_cp;
constexpr auto kGamesBottom = "╚════╧════╝"_cp;

// Builds the lines of one part. at(n, text) writes blanks up to column n,
// then the text; a column the line has already passed starts a new line.
class Lines {
 public:
  Lines(SheetSink& sink, SheetPart part) : sink_(sink), part_(part) {}

  void at(int column, std::string_view text) {
    if (Column() > column) end();
    if (Column() < column) text_.append(static_cast<std::size_t>(column - Column()), ' ');
    text_.append(text);
  }
  void end() {
    sink_.line(part_, text_);
    text_.clear();
  }
  void line_at(int column, std::string_view text) {
    at(column, text);
    end();
  }
  void part(SheetPart part) { part_ = part; }

 private:
  int Column() const { return static_cast<int>(text_.size()) + 1; }

  SheetSink& sink_;
  SheetPart part_;
  std::string text_;
};

// Centred about column 40; a half column goes to the even neighbour.
int CentredColumn(std::string_view text) {
  const float half = static_cast<float>(text.size()) / 2.0f;
  return to_integer(40.0f - half);
}

// What a bowler row shows, made while the rows are visited in file order.
struct BowlerCells {
  char name[kNameWidth];
  std::uint8_t name_length;
  char average[5];
  std::uint8_t average_length;
};

// Surname, ", " and the given name, cut to the 25 columns of the cell. For
void BlankControlByte(char& c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) c = ' ';
}

// surnames of up to 23 characters this is the whole surname and the first
// 23 - length(surname) characters of the given name; a longer surname is
// cut instead of failing.
BowlerCells CellsOf(const League& league, std::size_t row, bool round_averages, bool blank) {
  std::string_view items[League::kBowlerAverage + 1];
  league.bowlers.first_cells(row, items, League::kBowlerAverage + 1);
  BowlerCells cells{};
  std::size_t length = 0;
  for (std::string_view part :
       {items[League::kSurname], std::string_view(", "), items[League::kGivenName]}) {
    const std::size_t n = std::min(part.size(), sizeof cells.name - length);
    std::memcpy(cells.name + length, part.data(), n);
    length += n;
  }
  cells.name_length = static_cast<std::uint8_t>(length);
  if (blank)
    for (std::size_t i = 0; i < length; ++i) BlankControlByte(cells.name[i]);
  const std::string average = FormatAverage(items[League::kBowlerAverage], round_averages);
  cells.average_length = static_cast<std::uint8_t>(std::min(average.size(), sizeof cells.average));
  std::memcpy(cells.average, average.data(), cells.average_length);
  return cells;
}

// A bowler row: the box's empty row from column 5 ("║" there, the
// separators at 33, 41, 47, 53, 59 and 66, "║" at 74) with the name from
// column 7 and the average from column 35. A sheet may have a million of
// them, so each is the empty row with the two cells put in.
class BowlerRows {
 public:
  BowlerRows() : line_(std::string(kBox - 1, ' ') + kEmptyRow.str()), empty_(line_) {}

  std::string_view of(const BowlerCells& cells) {
    std::memcpy(line_.data(), empty_.data(), line_.size());
    std::memcpy(line_.data() + 6, cells.name, cells.name_length);
    std::memcpy(line_.data() + 34, cells.average, cells.average_length);
    return line_;
  }

 private:
  static constexpr auto kEmptyRow =
      "║                           │       │     │     │     │      │       ║"_cp;
  std::string line_;
  const std::string empty_;
};

class RunText : public SheetSink {
 public:
  void line(SheetPart, std::string_view text) override {
    bytes.append(text);
    bytes.append("\r\n");
  }
  std::string bytes;
};

}  // namespace

void BlankControlBytes(std::string& line) {
  for (char& c : line) BlankControlByte(c);
}

void MakeMatchSheets(const League& league, const MatchRequest& match, SheetSink& sink,
                     const TeamRowIndex* index) {
  Lines heading(sink, SheetPart::Heading);
  std::string title = league.title;
  if (!sink.shows_control_glyphs()) BlankControlBytes(title);
  heading.line_at(CentredColumn(title), title);
  heading.end();

  // An entry that is "*" gets no sheet; when both are, the run is the heading.
  const std::string first_lane = FirstLane(match.lane);
  bool with_date = true;
  if (match.team1 != kNoTeam) {
    WriteCaptainSheet(league, match, match.team1, first_lane, with_date, sink, index);
    with_date = false;
  }
  if (match.team2 != kNoTeam) {
    WriteCaptainSheet(league, match, match.team2, SecondLane(first_lane), with_date, sink, index);
  }
}

void WriteCaptainSheet(const League& league, const MatchRequest& match, std::string_view team,
                       std::string_view lane, bool with_date, SheetSink& sink,
                       const TeamRowIndex* index) {
  Lines lines(sink, SheetPart::LaneLine);
  lines.at(kBox, "LANE: " + std::string(lane));
  if (with_date) lines.at(59, "DATE: __________");
  lines.end();

  lines.part(SheetPart::TopBorder);
  std::string border(BoxTopLeft);
  for (int i = 0; i < 68; ++i) border += BoxHorizontal;
  border += BoxTopRight;
  lines.line_at(kBox, border);

  lines.part(SheetPart::TeamRow);
  lines.at(kBox, BoxVertical);
  std::string team_text(team);
  if (!sink.shows_control_glyphs()) BlankControlBytes(team_text);
  lines.at(CentredColumn(team_text), team_text);
  lines.line_at(74, BoxVertical);

  lines.part(SheetPart::ColumnHeads);
  lines.line_at(kBox, kRuleUnderTeam);
  lines.line_at(kBox, kColumnHeads);
  lines.line_at(kBox, kDoubleRule);

  // The cells are made in file order, where the records lie one after
  // another in memory; the rows are then written in the sheet's order.
  const TeamMembers members = MembersOf(league, team, match.options.sort_by_average, index);
  std::vector<BowlerCells> cells;
  cells.reserve(members.rows.size());
  for (const std::size_t r : members.rows)
    cells.push_back(CellsOf(league, r, match.options.round_averages, !sink.shows_control_glyphs()));
  const std::string rule = std::string(kBox - 1, ' ') + kSingleRule.str();
  BowlerRows rows;
  // Sorted, the cells are visited out of order: each is asked for from
  // memory a few rows ahead of its turn.
  constexpr std::size_t kAhead = 16;
  const std::vector<std::uint32_t>& order = members.sheet_order;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + kAhead < order.size()) __builtin_prefetch(&cells[order[i + kAhead]]);
    if (i != 0) sink.line(SheetPart::BowlerRule, rule);  // only between bowler rows
    sink.line(SheetPart::BowlerRow, rows.of(cells[order[i]]));
  }

  lines.part(SheetPart::Foot);
  for (std::string_view line :
       {kDoubleRule.view(), kTotalRow.view(), kSingleRule.view(), kTeamHandicapRow.view(),
        kSingleRule.view(), kGrandTotalRow.view(), kBottomBorder.view()})
    lines.line_at(kBox, line);

  lines.part(SheetPart::Signature);
  lines.end();
  lines.line_at(34, "GAMES POINTS");
  lines.line_at(34, " WON   WON");
  lines.at(34, kGamesTop);
  lines.line_at(53, "CAPTAIN'S");
  lines.at(34, kGamesMiddle);
  lines.line_at(53, "SIGNATURE: _______________");
  lines.line_at(34, kGamesBottom);
  lines.end();
}

std::string SheetRunText(const League& league, const MatchRequest& match,
                         const TeamRowIndex* index) {
  RunText run;
  MakeMatchSheets(league, match, run, index);
  return std::move(run.bytes);
}

}  // namespace pt::sheet
