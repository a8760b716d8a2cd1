#include "sheet/core/sheet_text.h"

#include "sheet/core/roster.h"
#include "toolkit/box_chars.h"
#include "toolkit/cp437.h"
#include "toolkit/numbers.h"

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
constexpr auto kRowEdge = "║"_cp;
constexpr auto kRowSeparator = "│"_cp;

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

// Surname, ", " and the given name, cut to the 25 columns of the cell. For
// surnames of up to 23 characters this is the whole surname and the first
// 23 - length(surname) characters of the given name; a longer surname is
// cut instead of failing.
std::string NameCell(std::string_view surname, std::string_view given_name) {
  std::string name(surname);
  name += ", ";
  name += given_name;
  if (name.size() > kNameWidth) name.resize(kNameWidth);
  return name;
}

void WriteBowlerRow(Lines& row, const League& league, const RosterRow& bowler) {
  row.at(kBox, kRowEdge);
  row.at(7, NameCell(league.bowler(bowler.row, League::kSurname),
                     league.bowler(bowler.row, League::kGivenName)));
  row.at(33, kRowSeparator);
  row.at(35, bowler.average);
  for (int column : {41, 47, 53, 59, 66}) row.at(column, kRowSeparator);
  row.line_at(74, kRowEdge);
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

void WriteMatchSheets(const League& league, const MatchRequest& match, SheetSink& sink) {
  Lines heading(sink, SheetPart::Heading);
  heading.line_at(CentredColumn(league.title), league.title);
  heading.end();

  // An entry that is "*" gets no sheet; when both are, the run is the heading.
  const std::string first_lane = FirstLane(match.lane);
  bool with_date = true;
  if (match.team1 != kNoTeam) {
    WriteCaptainSheet(league, match, match.team1, first_lane, with_date, sink);
    with_date = false;
  }
  if (match.team2 != kNoTeam) {
    WriteCaptainSheet(league, match, match.team2, SecondLane(first_lane), with_date, sink);
  }
}

void WriteCaptainSheet(const League& league, const MatchRequest& match, std::string_view team,
                       std::string_view lane, bool with_date, SheetSink& sink) {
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
  lines.at(CentredColumn(team), team);
  lines.line_at(74, BoxVertical);

  lines.part(SheetPart::ColumnHeads);
  lines.line_at(kBox, kRuleUnderTeam);
  lines.line_at(kBox, kColumnHeads);
  lines.line_at(kBox, kDoubleRule);

  bool first_row = true;
  for (const RosterRow& bowler :
       TeamRoster(league, team, match.sort_by_average, match.round_averages)) {
    if (!first_row) {  // rules stand only between bowler rows
      lines.part(SheetPart::BowlerRule);
      lines.line_at(kBox, kSingleRule);
    }
    lines.part(SheetPart::BowlerRow);
    WriteBowlerRow(lines, league, bowler);
    first_row = false;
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

std::string SheetRunText(const League& league, const MatchRequest& match) {
  RunText run;
  WriteMatchSheets(league, match, run);
  return std::move(run.bytes);
}

}  // namespace pt::sheet
