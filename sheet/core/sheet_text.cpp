#include "sheet/core/sheet_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "sheet/core/bowler_rows.h"
#include "sheet/core/handicap.h"
#include "sheet/core/lineup.h"
#include "sheet/core/roster.h"
#include "sheet/core/sheet_layout.h"
#include "toolkit/text/box_chars.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/numbers.h"

namespace pt::sheet {

namespace {

// On the first sheet's lane line, ending at the box's right side; a given
// date takes the underscores' place, on both sheets.
constexpr std::string_view kDateField = "DATE: __________";
constexpr std::string_view kDateHead = "DATE: ";
// The rule's column on the lane line, or two blanks after a longer lane text.
constexpr int kRuleColumn = 24;
constexpr int kRuleGap = 2;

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
  // The column the next character goes to.
  int Column() const { return static_cast<int>(text_.size()) + 1; }

 private:
  SheetSink& sink_;
  SheetPart part_;
  std::string text_;
};

// Centred about the column; a half column goes to the even neighbour.
int CentredColumn(std::string_view text, int centre) {
  const float half = static_cast<float>(text.size()) / 2.0f;
  return to_integer(static_cast<float>(centre) - half);
}

// The page's centre, where the league's title stands.
constexpr int kPageCentre = 40;

// The middle of the box's inside, the right one of two (column 40 for three
// games), where the team's name stands.
int BoxCentre(const SheetLayout& layout) {
  return (layout.box_left() + layout.box_right() + 1) / 2;
}

const SheetLayout& LayoutOf(const MatchRequest& match) {
  return match.layout ? *match.layout : StandardLayout();
}

// The bowler rows of a team, the lineup's rows after them (whatever the
// order of the bowlers), and the rules between them.
void WriteBowlerRows(const League& league, const MatchRequest& match, const SheetLayout& layout,
                     const TeamMembers& members, SheetSink& sink, RecordRoom& room) {
  const LineupRows extra =
      match.lineup ? LineupRowsOf(*match.lineup, members.rows.size()) : LineupRows{};
  const CellRules rules{match.options.round_averages, !sink.shows_control_glyphs(),
                        match.handicap ? &*match.handicap : nullptr};
  // The cells are made in file order, where the records lie one after
  // another in memory; the rows are then written in the sheet's order.
  BowlerCells cells(layout, rules, members.rows.size() + extra.vacancies + extra.substitutes, room);
  for (std::size_t m = 0; m < members.rows.size(); ++m) {
    std::string_view items[League::kGivenName + 1];
    league.bowlers.first_cells(members.rows[m], items, League::kGivenName + 1);
    cells.add({items[League::kSurname], items[League::kGivenName], members.averages[m]});
  }
  // Without a vacancy score the vacancy's AVG and HCAP cells stay empty.
  const bool scored = match.lineup && match.lineup->vacancy;
  const float score = scored ? static_cast<float>(*match.lineup->vacancy) : 0.0f;
  for (std::size_t v = 0; v < extra.vacancies; ++v)
    cells.add({kVacantName, "", score, true, scored});
  for (std::size_t k = 0; k < extra.substitutes; ++k) cells.add({"", "", 0.0f, true, false});

  const std::string rule = std::string(static_cast<std::size_t>(layout.box_left() - 1), ' ') +
                           layout.lines().single_rule;
  BowlerRows rows(layout);
  // Sorted, the cells are visited out of order: each is asked for from
  // memory a few rows ahead of its turn.
  constexpr std::size_t kAhead = 16;
  const std::vector<std::uint32_t>& order = members.sheet_order;
  const std::size_t count = order.size() + extra.vacancies + extra.substitutes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = i < order.size() ? order[i] : i;
    if (i + kAhead < order.size()) {
      const char* ahead = cells.record(order[i + kAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + cells.record_bytes() - 1);  // it may reach into the next line
    }
    if (i != 0) sink.line(SheetPart::BowlerRule, rule);  // only between rows
    sink.line(SheetPart::BowlerRow, rows.of(cells.record(record)));
  }
}

// The team handicap of a team's sheet: only with a rule and a lineup.
std::optional<int> TeamHandicapOf(const MatchRequest& match, const TeamMembers& members) {
  if (!match.handicap || !match.lineup) return std::nullopt;
  return TeamHandicap(*match.lineup, *match.handicap, members.averages);
}

// "LANE: 7", the rule, and the week and the date field ending at the box's
// right side. Past a long rule (a narrow box) the week and the date move
// right, as far as page column 80.
void WriteLaneLine(const MatchRequest& match, const SheetLayout& layout, std::string_view lane,
                   bool with_date, SheetSink& sink) {
  Lines lines(sink, SheetPart::LaneLine);
  lines.at(layout.box_left(), "LANE: " + std::string(lane));
  if (match.handicap)
    lines.at(std::max(kRuleColumn, lines.Column() + kRuleGap), RuleOnSheet(*match.handicap));
  const std::string week = match.week ? "WEEK " + std::to_string(*match.week) : "";
  // The week stands where it does on the first sheet, beside the date field.
  const int width = static_cast<int>(kDateField.size() + (week.empty() ? 0 : week.size() + 2));
  int column = layout.box_right() + 1 - width;
  column = std::max(column, std::min(lines.Column() + kRuleGap, kPageWidth + 1 - width));
  if (!week.empty()) lines.at(column, week);
  const int date_column = column + width - static_cast<int>(kDateField.size());
  if (with_date && match.date.empty()) {
    lines.at(date_column, kDateField);
  } else if (with_date) {
    std::string date = std::string(kDateHead) + match.date.substr(0, kLongestDate);
    if (!sink.shows_control_glyphs()) BlankControlBytes(date);
    lines.at(date_column, date);
  }
  lines.end();
}

// The foot's rows, a rule between each two, under the bowlers' double rule.
void WriteFoot(const SheetLayout& layout, std::optional<int> team_handicap, SheetSink& sink) {
  const BoxLines& box = layout.lines();
  const int left = layout.box_left();
  Lines lines(sink, SheetPart::Foot);
  lines.line_at(left, box.double_rule);
  for (std::size_t f = 0; f < box.foot.size(); ++f) {
    if (f != 0) lines.line_at(left, box.single_rule);
    const FootRow& row = layout.foot()[f];
    if (row.team_handicap && team_handicap)
      lines.line_at(left, TeamHandicapLine(layout.columns(), row, *team_handicap));
    else
      lines.line_at(left, box.foot[f]);
  }
  lines.line_at(left, box.bottom_border);
}

// One team's sheet; members_of() gives the team's members where the sheet
// needs them, after its heads. Its rows' records lie in the room.
template <class Members>
void WriteSheet(const League& league, const MatchRequest& match, std::string_view team,
                std::string_view lane, bool with_date, SheetSink& sink, RecordRoom& room,
                Members members_of) {
  const SheetLayout& layout = LayoutOf(match);
  const BoxLines& box = layout.lines();
  const int left = layout.box_left();
  WriteLaneLine(match, layout, lane, with_date, sink);

  Lines lines(sink, SheetPart::TopBorder);
  lines.line_at(left, box.top_border);

  lines.part(SheetPart::TeamRow);
  lines.at(left, BoxVertical);
  std::string team_text(team);
  if (!sink.shows_control_glyphs()) BlankControlBytes(team_text);
  lines.at(CentredColumn(team_text, BoxCentre(layout)), team_text);
  lines.line_at(layout.box_right(), BoxVertical);

  lines.part(SheetPart::ColumnHeads);
  lines.line_at(left, box.rule_under_team);
  lines.line_at(left, box.column_heads);
  lines.line_at(left, box.double_rule);

  const TeamMembers members = members_of();
  WriteBowlerRows(league, match, layout, members, sink, room);
  WriteFoot(layout, TeamHandicapOf(match, members), sink);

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

class RunText : public SheetSink {
 public:
  void line(SheetPart, std::string_view text) override {
    bytes.append(text);
    bytes.append("\r\n");
  }
  std::string bytes;
};

}  // namespace

void BlankControlBytes(std::string& line) { BlankControlBytes(line.data(), line.size()); }

void MakeMatchSheets(const League& league, const MatchRequest& match, SheetSink& sink,
                     const TeamRowIndex* index) {
  Lines heading(sink, SheetPart::Heading);
  std::string title = league.title;
  if (!sink.shows_control_glyphs()) BlankControlBytes(title);
  heading.line_at(CentredColumn(title, kPageCentre), title);
  heading.end();

  // An entry that is "*" gets no sheet; when both are, the run is the heading.
  // The date's underscores are for the first sheet; a given date is on both.
  const std::string first_lane = FirstLane(match.lane);
  const std::string second_lane = SecondLane(first_lane);
  const bool sort = match.options.sort_by_average;
  RecordRoom room;
  if (match.team1 != kNoTeam && match.team2 != kNoTeam && index == nullptr) {
    // Both teams' members come from one pass, made where the first sheet
    // needs its own.
    std::optional<MatchMembers> both;
    WriteSheet(league, match, match.team1, first_lane, true, sink, room, [&] {
      both = MembersOfBoth(league, match.team1, match.team2, sort);
      return std::move(both->team1);
    });
    WriteSheet(league, match, match.team2, second_lane, !match.date.empty(), sink, room,
               [&] { return std::move(both->team2); });
    return;
  }
  bool with_date = true;
  for (const std::string* team : {&match.team1, &match.team2}) {
    if (*team == kNoTeam) continue;
    WriteSheet(league, match, *team, team == &match.team1 ? first_lane : second_lane, with_date,
               sink, room, [&] { return MembersOf(league, *team, sort, index); });
    with_date = !match.date.empty();
  }
}

void WriteCaptainSheet(const League& league, const MatchRequest& match, std::string_view team,
                       std::string_view lane, bool with_date, SheetSink& sink,
                       const TeamRowIndex* index) {
  RecordRoom room;
  WriteSheet(league, match, team, lane, with_date, sink, room,
             [&] { return MembersOf(league, team, match.options.sort_by_average, index); });
}

std::string SheetRunText(const League& league, const MatchRequest& match,
                         const TeamRowIndex* index) {
  RunText run;
  MakeMatchSheets(league, match, run, index);
  return std::move(run.bytes);
}

}  // namespace pt::sheet
