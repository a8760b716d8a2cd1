#include "sheet/sheet_output.h"

#include <string>
#include <string_view>

#include "sheet/roster.h"
#include "toolkit/box_chars.h"
#include "toolkit/cp437.h"
#include "toolkit/numbers.h"

namespace pt::sheet {

namespace {

constexpr int kChannel = 1;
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

// Writes on channel 1; every call is one console step, so the pause key
// can hold the output between any two of them.
class SheetLines {
 public:
  SheetLines(Console& con, Loc loc) : con_(con), ch_{kChannel, loc} {}

  // Blanks up to the column, then the text.
  void at(int column, std::string_view text) {
    con_.tab_to(column, ch_);
    con_.write_text(text, ch_);
  }
  void line_end() { con_.end_line(ch_); }
  void line_at(int column, std::string_view text) {
    at(column, text);
    line_end();
  }
  void write(std::string_view text) { con_.write_text(text, ch_); }

 private:
  Console& con_;
  Chan ch_;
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

void WriteBowlerRow(SheetProgram& p) {
  SheetLines row(p.tk.con, Loc::SheetBowlerRow);
  row.at(kBox, kRowEdge);
  row.at(7, NameCell(p.Bowlers.get(p.NextBowler, BowlerTable::kSurname),
                     p.Bowlers.get(p.NextBowler, BowlerTable::kGivenName)));
  row.at(33, kRowSeparator);
  p.AverageText = std::string(p.Bowlers.get(p.NextBowler, BowlerTable::kBowlerAverage));
  FormatAverage(p);
  row.at(35, p.AverageText);
  for (int column : {41, 47, 53, 59, 66}) row.at(column, kRowSeparator);
  row.line_at(74, kRowEdge);
}

}  // namespace

SheetState WriteMatchSheets(SheetProgram& p) {
  SheetLines heading(p.tk.con, Loc::SheetHeading);
  heading.line_at(CentredColumn(p.LeagueTitle), p.LeagueTitle);
  heading.line_end();

  // An entry that is "*" gets no sheet. When both are, the range is empty
  // and the run is the heading alone.
  p.FirstTeam = 1;
  p.LastTeam = 2;
  if (p.MatchTeam[1] == "*") p.FirstTeam = 2;
  if (p.MatchTeam[2] == "*") p.LastTeam = 1;
  p.FirstBowlerRow = TRUE;
  p.DatePending = TRUE;
  for (int k = p.FirstTeam; k <= p.LastTeam; ++k) WriteCaptainSheet(p, k);
  return FinishOutput(p);
}

void WriteCaptainSheet(SheetProgram& p, int k) {
  Console& con = p.tk.con;
  const std::string& team = p.MatchTeam.at(static_cast<std::size_t>(k));
  ClearTakenMarks(p);
  p.FirstBowlerRow = TRUE;

  SheetLines lane(con, Loc::SheetLaneLine);
  lane.at(kBox, "LANE: " + p.MatchLane.at(static_cast<std::size_t>(k)));
  if (p.DatePending == TRUE) {  // only the first sheet of a run carries the date
    lane.at(59, "DATE: __________");
    p.DatePending = FALSE;
  }
  lane.line_end();

  SheetLines top(con, Loc::SheetTopBorder);
  std::string border(BoxTopLeft);
  for (int i = 0; i < 68; ++i) border += BoxHorizontal;
  border += BoxTopRight;
  top.line_at(kBox, border);

  SheetLines team_row(con, Loc::SheetTeamRow);
  team_row.at(kBox, BoxVertical);
  team_row.at(CentredColumn(team), team);
  team_row.line_at(74, BoxVertical);

  SheetLines heads(con, Loc::SheetColumnHeads);
  heads.line_at(kBox, kRuleUnderTeam);
  heads.line_at(kBox, kColumnHeads);
  heads.line_at(kBox, kDoubleRule);

  p.SheetTeam = team;
  for (;;) {
    SelectNextBowler(p);
    if (p.NextBowler == 0) break;
    if (p.FirstBowlerRow == FALSE) SheetLines(con, Loc::SheetBowlerRule).line_at(kBox, kSingleRule);
    WriteBowlerRow(p);
    p.FirstBowlerRow = FALSE;
  }

  SheetLines foot(con, Loc::SheetFoot);
  for (std::string_view line :
       {kDoubleRule.view(), kTotalRow.view(), kSingleRule.view(), kTeamHandicapRow.view(),
        kSingleRule.view(), kGrandTotalRow.view(), kBottomBorder.view()})
    foot.line_at(kBox, line);

  SheetLines signature(con, Loc::SheetSignature);
  signature.line_end();
  signature.line_at(34, "GAMES POINTS");
  signature.line_at(34, " WON   WON");
  signature.at(34, kGamesTop);
  signature.line_at(53, "CAPTAIN'S");
  signature.at(34, kGamesMiddle);
  signature.line_at(53, "SIGNATURE: _______________");
  signature.line_at(34, kGamesBottom);
  signature.line_end();
}

SheetState FinishOutput(SheetProgram& p) {
  Console& con = p.tk.con;
  con.key_trap_off(1);
  if (p.EjectPage == "Y") SheetLines(con, Loc::SheetFormFeed).write("\f");
  if (p.OutputDevice == 3) con.clear_screen();
  con.close_channel(kChannel, Loc::SheetClose);
  return SheetState::ExitMenu;
}

}  // namespace pt::sheet
