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
#include "sheet/core/match_request.h"
#include "sheet/core/team_index.h"
#include "sheet/screens/menu_screen.h"
#include "sheet/screens/name_completion.h"
#include "sheet/screens/output_open.h"
#include "toolkit/console/colors.h"
#include "toolkit/console/keys.h"
#include "toolkit/dialogs/prompt_box.h"

namespace pt::sheet {

namespace {

void Reset(SheetProgram& p) {
  p.ChosenOutput = nullptr;
  p.Match = MatchRequest{};
  p.Match.options.eject_page = true;
  ApplySettings(p.LeagueRules, p.Match);  // the league's own, for every match
  // After an output failure the half-written channel is still open and F1 on.
  p.Dialogs.Console.close_unfinished_channel(1, Loc::SetupClose);
  p.Dialogs.Console.key_trap_off(kPauseKey);
}

void DrawTitle(Console& con) {
  con.set_colors(color::kWhite, color::kBlack, color::kCyan);
  con.clear_screen();
  DrawTitleBar(con, 34, "PRINT MENU", 36);
}

// The box and the two rows under it, the first holding what the league
// loaded with but may not mean (else blank); also where a printer that could
// not be opened brings the operator back to.
void DrawDeviceBox(DialogState& tk, const std::string& warning) {
  tk.Console.move_cursor(3, 1);
  tk.Console.set_colors(color::kWhite, color::kBlue);
  std::vector<std::string_view> rows;
  for (const OutputChoice& output : OutputChoices()) rows.push_back(output.menu_row);
  DrawMenuBox(tk, rows);
  tk.Console.set_colors(color::kWhite, color::kBlack);
  const std::string blank_row(78, ' ');
  tk.Console.write_line(warning.empty() ? blank_row : (warning + blank_row).substr(0, 78));
  tk.Console.write_line(blank_row);
}

// ESC takes the highlighted device, like ENTER.
void ChooseDevice(SheetProgram& p) {
  ShowMessage(p.Dialogs, "SELECT OUTPUT DEVICE");
  const int choice = RunChoiceMenu(p.Dialogs, static_cast<int>(OutputChoices().size()));
  p.ChosenOutput = &OutputChoices()[static_cast<std::size_t>(choice)];
}

// A question of the dialog: the answer, or nothing when ESC backed out of it
// (the editor leaves the cursor showing then, so it is hidden here).
std::optional<std::string> Ask(DialogState& tk, std::string_view text, int field_length,
                               InputMode mode, FieldCompleter completer = {}) {
  FieldAnswer answer = AskQuestion(tk, text, field_length, mode, std::move(completer));
  if (!answer.FieldEscaped) return std::move(answer.FieldText);
  tk.Console.move_cursor(std::nullopt, std::nullopt, 0);
  return std::nullopt;
}

// The league's own name of the team typed: whatever the case of its
// letters, and a name longer than the field by what the field holds.
std::optional<std::string> TeamTyped(const SheetProgram& p, std::string_view typed) {
  if (const auto team = p.LoadedTeams.find_typed(typed))
    return std::string(p.LoadedTeams.name(*team));
  return std::nullopt;
}

bool AskFirstTeam(SheetProgram& p) {
  std::optional<std::string> team;
  for (;;) {
    const std::optional<std::string> typed =
        Ask(p.Dialogs, "TEAM 1 NAME:", static_cast<int>(kTeamField), InputMode::FreeText,
            TeamCompleter(p.LoadedTeams));
    if (!typed) return false;
    if (typed->empty()) continue;
    if ((team = TeamTyped(p, *typed))) break;
    ShowNoSuchTeam(p);
  }
  p.Match.team1 = *team;
  return true;
}

bool AskLane(SheetProgram& p) {
  const std::optional<std::string> lane = Ask(p.Dialogs, "LANE NUMBER:", 2, InputMode::Digits);
  if (!lane) return false;
  p.Match.lane = *lane;
  return true;
}

// An empty answer means a single sheet: entry 2 is "*" and gets none.
bool AskSecondTeam(SheetProgram& p) {
  std::optional<std::string> team;
  for (;;) {
    const std::optional<std::string> typed =
        Ask(p.Dialogs, "TEAM 2 NAME:", static_cast<int>(kTeamField), InputMode::FreeText,
            TeamCompleter(p.LoadedTeams));
    if (!typed) return false;
    if (typed->empty()) {
      p.Match.team2 = kNoTeam;
      return true;
    }
    if ((team = TeamTyped(p, *typed))) break;
    ShowNoSuchTeam(p);
  }
  p.Match.team2 = *team;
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
  if (!AskOption(p.Dialogs, "ROUND AVERAGES (Y/N):", p.Match.options.round_averages)) return false;
  if (!AskOption(p.Dialogs, "SORT BY AVERAGE (Y/N):", p.Match.options.sort_by_average))
    return false;
  if (!p.ChosenOutput->asks_eject_page) {
    p.Match.options.eject_page = false;
    return true;
  }
  return AskOption(p.Dialogs, "EJECT PAGE (Y/N):", p.Match.options.eject_page);
}

// Only RETURN prints and only a capital "A" aborts; every other key is dropped.
bool ConfirmPrint(DialogState& tk) {
  ShowMessage(tk, "'A' FOR ABORT, OTHER TO PRINT");
  std::string key;
  do {
    key = tk.Console.poll_key();
  } while (key != keys::kEnter && key != "A");
  return key == keys::kEnter;
}
}  // namespace

SheetState MatchSetup(SheetProgram& p) {
  Reset(p);
  DrawTitle(p.Dialogs.Console);
  for (;;) {
    DrawDeviceBox(p.Dialogs, p.LoadWarning);
    ChooseDevice(p);
    if (!AskFirstTeam(p) || !AskLane(p) || !AskSecondTeam(p) || !AskOptions(p) ||
        !ConfirmPrint(p.Dialogs)) {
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
  ShowErrorMessage(p.Dialogs, "NO SUCH TEAM! - PRESS RETURN");
  WaitForReturn(p.Dialogs);
}

}  // namespace pt::sheet
