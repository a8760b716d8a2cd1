#include "sheet/core/sheet_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "sheet/core/handicap.h"
#include "sheet/core/roster.h"
#include "sheet/core/sheet_columns.h"
#include "toolkit/text/box_chars.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/numbers.h"

namespace pt::sheet {

namespace {

// On the first sheet's lane line, ending at the box's right side; a given
// date takes the underscores' place, on both sheets.
constexpr std::string_view kDateField = "DATE: __________";
constexpr std::string_view kDateHead = "DATE: ";
constexpr int kDateColumn = kBoxRight + 1 - static_cast<int>(kDateField.size());
// The rule's column on the lane line, or two blanks after a longer lane text.
constexpr int kRuleColumn = 24;
constexpr int kRuleGap = 2;

constexpr auto kGamesTop = "╔════╤════╗"_cp;
constexpr auto kGamesMiddle = "║    │    ║"_cp;
constexpr auto kGamesBottom = "╚════╧════╝"_cp;

// The fixed lines of the box, from its left side to its right.
struct BoxLines {
  std::string top_border = BoxLine("╔══╗"_cp);
  std::string rule_under_team = BoxLine("╟─┬╢"_cp);
  std::string column_heads = ColumnHeads();
  std::string double_rule = BoxLine("╠═╪╣"_cp);
  std::string single_rule = BoxLine("╟─┼╢"_cp);
  std::string total_row = BoxRow({"TOTAL"});
  std::string team_handicap_row = BoxRow({"TEAM HANDICAP"});
  std::string grand_total_row = BoxRow({"GRAND TOTAL"});
  std::string bottom_border = BoxLine("╚═╧╝"_cp);
};

const BoxLines& Box() {
  static const BoxLines lines;
  return lines;
}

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
  // The column the next character goes to.
  int Column() const { return static_cast<int>(text_.size()) + 1; }

 private:
  SheetSink& sink_;
  SheetPart part_;
  std::string text_;
};

// Centred about column 40; a half column goes to the even neighbour.
int CentredColumn(std::string_view text) {
  const float half = static_cast<float>(text.size()) / 2.0f;
  return to_integer(40.0f - half);
}

void BlankControlByte(char& c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) c = ' ';
}

// A column whose cell a bowler row fills: where its text goes in the row and
// in BowlerCells::text.
struct ValueColumn {
  BowlerValue value;
  std::size_t index;   // in the row, which starts at page column 1
  std::size_t offset;  // in BowlerCells::text
  std::size_t width;
};

constexpr std::size_t kValueCount = static_cast<std::size_t>(
    std::count_if(std::begin(kSheetColumns), std::end(kSheetColumns),
                  [](const SheetColumn& c) { return c.value != BowlerValue::Blank; }));

constexpr std::array<ValueColumn, kValueCount> kValueColumns = [] {
  std::array<ValueColumn, kValueCount> columns{};
  std::size_t v = 0, offset = 0;
  for (const SheetColumn& c : kSheetColumns) {
    if (c.value == BowlerValue::Blank) continue;
    const auto width = static_cast<std::size_t>(c.width);
    columns[v++] = {c.value, static_cast<std::size_t>(c.first - 1), offset, width};
    offset += width;
  }
  return columns;
}();

constexpr std::size_t kValueBytes =
    kValueColumns[kValueCount - 1].offset + kValueColumns[kValueCount - 1].width;

// What a bowler row shows, made while the rows are visited in file order:
// the text of each column it fills, one after another, each at most its
// cell's width.
struct BowlerCells {
  char text[kValueBytes];
  std::uint8_t length[kValueCount];
};

// The handicap's text right-aligned in a cell of the width; 0 when the rule
// gives none or it does not fit (the captain writes it then). Written here
// digit by digit, as a sheet may hold a million rows.
std::size_t PutHandicap(char* cell, std::size_t width, const HandicapRule& rule, float average) {
  const std::optional<int> handicap = HandicapFor(rule, average);
  if (!handicap) return 0;
  const bool negative = *handicap < 0;
  long magnitude = negative ? -static_cast<long>(*handicap) : *handicap;
  std::memset(cell, ' ', width);
  std::size_t at = width;
  do {
    if (at == 0) return 0;
    cell[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    if (at == 0) return 0;
    cell[--at] = '-';
  }
  return width;
}

// Appends the parts to the cell's text as far as they fit; returns the length.
std::size_t PutCut(char* cell, std::size_t width, std::initializer_list<std::string_view> parts) {
  std::size_t length = 0;
  for (const std::string_view part : parts) {
    const std::size_t n = std::min(part.size(), width - length);
    std::memcpy(cell + length, part.data(), n);
    length += n;
  }
  return length;
}

// The name is the surname, ", " and the given name, cut to the width of the
// cell: for surnames of up to 23 characters in 25 columns, the whole surname
// and the first 23 - length(surname) characters of the given name; a longer
// surname is cut instead of failing. blank: the name's control bytes become
// blanks (the average's text is made here and has none). rule: the league's
// handicap rule, or none.
BowlerCells CellsOf(const League& league, std::size_t row, bool round_averages, bool blank,
                    const HandicapRule* rule) {
  std::string_view items[League::kBowlerAverage + 1];
  league.bowlers.first_cells(row, items, League::kBowlerAverage + 1);
  // The average's value is read once for its cell and the handicap's.
  const float average = text_number(items[League::kBowlerAverage]);
  BowlerCells cells{};
  for (std::size_t v = 0; v < kValueCount; ++v) {
    const ValueColumn& column = kValueColumns[v];
    char* text = cells.text + column.offset;
    std::size_t length = 0;
    switch (column.value) {
      case BowlerValue::Name:
        length =
            PutCut(text, column.width, {items[League::kSurname], ", ", items[League::kGivenName]});
        if (blank)
          for (std::size_t i = 0; i < length; ++i) BlankControlByte(text[i]);
        break;
      case BowlerValue::Average:
        length = PutCut(text, column.width, {FormatAverage(average, round_averages)});
        break;
      case BowlerValue::Handicap:
        if (rule != nullptr) length = PutHandicap(text, column.width, *rule, average);
        break;
      case BowlerValue::Blank:
        break;
    }
    cells.length[v] = static_cast<std::uint8_t>(length);
  }
  return cells;
}

// The bowler rows: the box's empty row with each cell a bowler fills put in.
// A sheet may have a million of them, so each is the empty row copied and the
// cells' texts copied into it.
class BowlerRows {
 public:
  BowlerRows() : line_(std::string(kBoxLeft - 1, ' ') + BoxRow({})), empty_(line_) {}

  std::string_view of(const BowlerCells& cells) {
    std::memcpy(line_.data(), empty_.data(), line_.size());
    for (std::size_t v = 0; v < kValueCount; ++v)
      std::memcpy(line_.data() + kValueColumns[v].index, cells.text + kValueColumns[v].offset,
                  cells.length[v]);
    return line_;
  }

 private:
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
  // The date's underscores are for the first sheet; a given date is on both.
  const std::string first_lane = FirstLane(match.lane);
  bool with_date = true;
  if (match.team1 != kNoTeam) {
    WriteCaptainSheet(league, match, match.team1, first_lane, with_date, sink, index);
    with_date = !match.date.empty();
  }
  if (match.team2 != kNoTeam) {
    WriteCaptainSheet(league, match, match.team2, SecondLane(first_lane), with_date, sink, index);
  }
}

void WriteCaptainSheet(const League& league, const MatchRequest& match, std::string_view team,
                       std::string_view lane, bool with_date, SheetSink& sink,
                       const TeamRowIndex* index) {
  const BoxLines& box = Box();
  Lines lines(sink, SheetPart::LaneLine);
  lines.at(kBoxLeft, "LANE: " + std::string(lane));
  if (match.handicap)
    lines.at(std::max(kRuleColumn, lines.Column() + kRuleGap), RuleOnSheet(*match.handicap));
  if (with_date && match.date.empty()) {
    lines.at(kDateColumn, kDateField);
  } else if (with_date) {
    std::string date = std::string(kDateHead) + match.date.substr(0, kLongestDate);
    if (!sink.shows_control_glyphs()) BlankControlBytes(date);
    lines.at(kDateColumn, date);
  }
  lines.end();

  lines.part(SheetPart::TopBorder);
  lines.line_at(kBoxLeft, box.top_border);

  lines.part(SheetPart::TeamRow);
  lines.at(kBoxLeft, BoxVertical);
  std::string team_text(team);
  if (!sink.shows_control_glyphs()) BlankControlBytes(team_text);
  lines.at(CentredColumn(team_text), team_text);
  lines.line_at(kBoxRight, BoxVertical);

  lines.part(SheetPart::ColumnHeads);
  lines.line_at(kBoxLeft, box.rule_under_team);
  lines.line_at(kBoxLeft, box.column_heads);
  lines.line_at(kBoxLeft, box.double_rule);

  // The cells are made in file order, where the records lie one after
  // another in memory; the rows are then written in the sheet's order.
  const TeamMembers members = MembersOf(league, team, match.options.sort_by_average, index);
  std::vector<BowlerCells> cells;
  cells.reserve(members.rows.size());
  const HandicapRule* handicap = match.handicap ? &*match.handicap : nullptr;
  for (const std::size_t r : members.rows)
    cells.push_back(
        CellsOf(league, r, match.options.round_averages, !sink.shows_control_glyphs(), handicap));
  const std::string rule = std::string(kBoxLeft - 1, ' ') + box.single_rule;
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
  for (const std::string* line :
       {&box.double_rule, &box.total_row, &box.single_rule, &box.team_handicap_row,
        &box.single_rule, &box.grand_total_row, &box.bottom_border})
    lines.line_at(kBoxLeft, *line);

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
