// The start of every league: the title screen, "PRESS RETURN TO START", the
// league name and the two reads. A league file that is not there sends the
// operator back to "PRESS RETURN TO START"; any other failed read ends.
#include "sheet/screens/start_sequence.h"

#include "sheet/core/league_load.h"
#include "sheet/core/league_records.h"
#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/prompt_box.h"
#include "toolkit/dialogs/startup.h"
#include "toolkit/text/error_codes.h"

namespace pt::sheet {

namespace {
constexpr TitleLines kTitle{"P i n T a l l y", "(Captain Sheet Maker)"};

// Where a failed load goes, after its message was shown.
SheetState AfterFailedLoad(DialogState& tk, const LoadFailure& failure) {
  ErrorPrompt(tk, failure.code, failure.where);
  return failure.code == code::kFileNotFound ? SheetState::RetryPoint : SheetState::ProgramEnd;
}
}  // namespace

SheetState TitleStart(SheetProgram& p) {
  ResetScreen(p.Dialogs);
  TitleScreen(p.Dialogs, kTitle);
  return SheetState::RetryPoint;
}

SheetState LeaguePrompt(SheetProgram& p) {
  DialogState& tk = p.Dialogs;
  PressReturnToStart(tk);

  const FieldAnswer name = AskQuestion(tk, "FILENAME:", 8, InputMode::FreeText);
  if (name.FieldEscaped) return SheetState::ProgramEnd;
  p.LeagueName = name.FieldText;
  if (p.LeagueName.empty()) return SheetState::RetryPoint;

  ShowMessage(tk, "READING LEAGUE DATA");
  p.LoadedLeague = League{};  // a failed load is never used: no need to hold two leagues
  LoadResult loaded =
      LoadLeague(LeagueFilesNamed(p.LeagueName), [&tk] { ShowMessage(tk, "READING BOWLER DATA"); });
  if (!loaded.ok()) {
    p.FailedLoadNote =
        LoadFailureNote(loaded.failure, p.LeagueName + ".LDA", p.LeagueName + ".BDA", p.LeagueName);
    return AfterFailedLoad(tk, loaded.failure);
  }
  p.LoadedLeague = std::move(*loaded.league);
  p.FailedLoadNote.clear();
  return SheetState::MatchSetup;
}

}  // namespace pt::sheet
