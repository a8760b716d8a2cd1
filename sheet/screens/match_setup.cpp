// The print menu: the output device, the two teams and the lane, the three
// options and the last word before printing. Every entry starts from the
// reset; nothing is kept from one match to the next.
#include "sheet/screens/match_setup.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/core/league.h"
#include "sheet/screens/menu_screen.h"
#include "sheet/screens/output_open.h"
#include "toolkit/console/colors.h"
#include "toolkit/console/keys.h"
#include "toolkit/dialogs/prompt_box.h"

namespace pt::sheet {

namespace {
constexpr int kPauseKey = 1;

void Reset(SheetProgram& p) {
  p.output = nullptr;
  p.match = MatchRequest{};
  p.match.eject_page = true;
  // After an output failure the half-written channel is still open and F1 on.
  p.tk.con.close_unfinished_channel(1, Loc::SetupClose);
  p.tk.con.key_trap_off(kPauseKey);
}

void DrawTitle(Console& con) {
  con.set_colors(color::kWhite, color::kBlack, color::kCyan);
  con.clear_screen();
  DrawTitleBar(con, 34, "PRINT MENU", 36);
}

// The box and the two blank rows under it; also where a printer that could
// not be opened brings the operator back to.
void DrawDeviceBox(DialogState& tk) {
  tk.con.move_cursor(3, 1);
  tk.con.set_colors(color::kWhite, color::kBlue);
  std::vector<std::string_view> rows;
  for (const OutputChoice& output : OutputChoices()) rows.push_back(output.menu_row);
  DrawMenuBox(tk, rows);
  tk.con.set_colors(color::kWhite, color::kBlack);
  const std::string blank_row(78, ' ');
  tk.con.write_line(blank_row);
  tk.con.write_line(blank_row);
}

// ESC takes the highlighted device, like ENTER.
void ChooseDevice(SheetProgram& p) {
  ShowMessage(p.tk, "SELECT OUTPUT DEVICE");
  const int choice = RunChoiceMenu(p.tk, static_cast<int>(OutputChoices().size()));
  p.output = &OutputChoices()[static_cast<std::size_t>(choice)];
}

// A question of the dialog: the answer, or nothing when ESC backed out of it
// (the editor leaves the cursor showing then, so it is hidden here).
std::optional<std::string> Ask(DialogState& tk, std::string_view text, int field_length,
                               InputMode mode) {
  FieldAnswer answer = AskQuestion(tk, text, field_length, mode);
  if (!answer.FieldEscaped) return std::move(answer.FieldText);
  tk.con.move_cursor(std::nullopt, std::nullopt, 0);
  return std::nullopt;
}

bool AskFirstTeam(SheetProgram& p) {
  std::optional<std::string> team;
  for (;;) {
    team = Ask(p.tk, "TEAM 1 NAME:", 14, InputMode::FreeText);
    if (!team) return false;
    if (team->empty()) continue;
    if (FindTeam(p.league, *team)) break;
    ShowNoSuchTeam(p);
  }
  p.match.team1 = *team;
  return true;
}

bool AskLane(SheetProgram& p) {
  const std::optional<std::string> lane = Ask(p.tk, "LANE NUMBER:", 2, InputMode::Digits);
  if (!lane) return false;
  p.match.lane = *lane;
  return true;
}

// An empty answer means a single sheet: entry 2 is "*" and gets none.
bool AskSecondTeam(SheetProgram& p) {
  std::optional<std::string> team;
  for (;;) {
    team = Ask(p.tk, "TEAM 2 NAME:", 14, InputMode::FreeText);
    if (!team) return false;
    if (team->empty()) {
      p.match.team2 = kNoTeam;
      return true;
    }
    if (FindTeam(p.league, *team)) break;
    ShowNoSuchTeam(p);
  }
  p.match.team2 = *team;
  return true;
}

// An empty answer keeps the option's value; the field takes only Y and N.
bool AskOption(DialogState& tk, std::string_view text, bool& option) {
  const std::optional<std::string> answer = Ask(tk, text, 1, InputMode::YesNo);
  if (!answer) return false;
  if (!answer->empty()) option = *answer == "Y";
  return true;
}

bool AskOptions(SheetProgram& p) {
  if (!AskOption(p.tk, "ROUND AVERAGES (Y/N):", p.match.round_averages)) return false;
  if (!AskOption(p.tk, "SORT BY AVERAGE (Y/N):", p.match.sort_by_average)) return false;
  if (!p.output->asks_eject_page) {
    p.match.eject_page = false;
    return true;
  }
  return AskOption(p.tk, "EJECT PAGE (Y/N):", p.match.eject_page);
}

// Only RETURN prints and only a capital "A" aborts; every other key is dropped.
bool ConfirmPrint(DialogState& tk) {
  ShowMessage(tk, "'A' FOR ABORT, OTHER TO PRINT");
  std::string key;
  do {
    key = tk.con.poll_key();
  } while (key != keys::kEnter && key != "A");
  return key == keys::kEnter;
}
}  // namespace

SheetState MatchSetup(SheetProgram& p) {
  Reset(p);
  DrawTitle(p.tk.con);
  for (;;) {
    DrawDeviceBox(p.tk);
    ChooseDevice(p);
    if (!AskFirstTeam(p) || !AskLane(p) || !AskSecondTeam(p) || !AskOptions(p) ||
        !ConfirmPrint(p.tk)) {
      return SheetState::ExitMenu;
    }
    switch (OpenOutput(p)) {
      case Opening::Opened:
        return SheetState::WriteSheets;
      case Opening::Reset:
        return SheetState::MatchSetup;
      case Opening::DeviceAgain:
        break;  // the answers given serve as defaults
    }
  }
}

void ShowNoSuchTeam(SheetProgram& p) {
  ShowErrorMessage(p.tk, "NO SUCH TEAM! - PRESS RETURN");
  WaitForReturn(p.tk);
}

}  // namespace pt::sheet
