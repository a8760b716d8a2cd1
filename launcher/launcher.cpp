#include "launcher/launcher.h"

#include <filesystem>
#include <system_error>

#include "launcher/locations.h"
#include "launcher/master_menu.h"
#include "launcher/not_found_notice.h"
#include "launcher/program_table.h"
#include "toolkit/console/colors.h"
#include "toolkit/console/state_loop.h"
#include "toolkit/dialogs/error_trap.h"
#include "toolkit/dialogs/highlight_menu.h"
#include "toolkit/dialogs/prompt_box.h"
#include "toolkit/dialogs/startup.h"

namespace pt::launcher {

namespace {

// The notice of a program not found: rows 13 to 20, below the menu box.
constexpr std::size_t kNoticeWidth = 78, kNoticeRows = 8;
constexpr int kNoticeColumn = 2;

LauncherState Start(LauncherProgram& p) {
  ResetScreen(p.Dialogs);
  TitleScreen(p.Dialogs, {"P t L a u n c h", ""});
  PressReturnToStart(p.Dialogs);
  return LauncherState::Menu;
}

LauncherState MasterMenu(LauncherProgram& p) {
  DialogState& tk = p.Dialogs;
  DrawMasterMenu(tk);
  ShowMenuHelp(tk);
  tk.Console.move_cursor(kMenuTopRow, kMenuBarColumn);
  const MenuAnswer answer =
      HighlightMenu(tk, {.MenuWidth = kMenuBarWidth,
                         .MenuNumbered = false,
                         .MenuChoice = 0,
                         .MenuLastChoice = static_cast<int>(kPrograms.size()) - 1});
  if (answer.MenuEscaped) return LauncherState::Ended;
  p.MenuChoice = answer.MenuChoice;
  return LauncherState::Confirming;
}

LauncherState Confirm(LauncherProgram& p) {
  DialogState& tk = p.Dialogs;
  const ProgramEntry& entry = kPrograms.at(static_cast<std::size_t>(p.MenuChoice));
  p.ProgramName = entry.name;
  p.Question = entry.question;
  const FieldAnswer answer = AskQuestion(tk, p.Question, 1, InputMode::YesNo);
  // The field's text decides, whether ENTER or ESC ended it; ESC leaves the
  // cursor showing, and nothing here wants it.
  if (answer.FieldEscaped) tk.Console.move_cursor(std::nullopt, std::nullopt, 0);
  return answer.FieldText == "Y" ? LauncherState::Checking : LauncherState::Menu;
}

// The folders searched as the user knows them: the current one by its path.
std::vector<std::string> FoldersShown(const ProgramFiles& files) {
  std::vector<std::string> shown;
  for (const std::string& dir : files.dirs()) {
    std::error_code err;
    const std::string folder = dir == "." ? std::filesystem::current_path(err).string() : dir;
    shown.push_back(err || folder.empty() ? dir : folder);
  }
  return shown;
}

// Where the launcher looked, on the rows just above the prompt box.
void ShowWhereItLooked(LauncherProgram& p) {
  Console& con = p.Dialogs.Console;
  const ProgramEntry& entry = kPrograms.at(static_cast<std::size_t>(p.MenuChoice));
  const std::vector<std::string> rows =
      NotFoundRows({.program = entry.name,
                    .separate_program = entry.separate,
                    .folders = FoldersShown(p.FileLookup),
                    .on_path = !p.FileLookup.search_path().empty()},
                   kNoticeWidth, kNoticeRows);
  con.set_colors(color::kBrightWhite, color::kBlack);
  int row = kPromptTopRow - 1 - static_cast<int>(rows.size());
  for (const std::string& text : rows) {
    con.move_cursor(row++, kNoticeColumn, 0);
    con.write_text(text);
  }
}

LauncherState Check(LauncherProgram& p) {
  DialogState& tk = p.Dialogs;
  if (!CheckProgramFile(p)) return LauncherState::Running;
  ShowMessage(tk, "UNABLE TO FIND " + p.ProgramName + ".EXE - PRESS RETURN");
  ShowWhereItLooked(p);
  WaitForReturn(tk);
  return LauncherState::Menu;
}

LauncherState Run(LauncherProgram& p) {
  ShowMessage(p.Dialogs, "LOADING " + p.ProgramName + ".EXE");
  p.Dialogs.Console.run_command(p.ProgramName, Loc::ProgramRun);
  return LauncherState::Menu;
}

}  // namespace

void StartupSettings(LauncherProgram& p) {
  p.Dialogs.Console.hide_key_labels();
  ClearFunctionKeys(p.Dialogs.Console);
  p.Dialogs.VersionText = kVersionText;
}

std::optional<Failure> CheckProgramFile(LauncherProgram& p) {
  Console& con = p.Dialogs.Console;
  const TrapModeScope recording(p.Dialogs, TrapMode::Record);
  // The file this host can run for it, opened; with none (nothing of that
  // name, or only a folder, a DOS image or a file that cannot run) the open
  // of no file fails as that of a missing one.
  std::optional<Failure> failed =
      con.open_located_file(p.FileLookup.host_path(p.ProgramName).path, 1, Loc::ProgramCheckOpen);
  // After a failed open the channel is closed and its close no step.
  if (auto close_failed = con.close_channel(1, Loc::ProgramCheckClose)) failed = close_failed;
  return failed;
}

void LauncherEnd(LauncherProgram& p) {
  Console& con = p.Dialogs.Console;
  con.set_colors(color::kWhite, color::kBlack);
  con.clear_screen();
  con.write_line(kEndNotice);
  con.end_program();
}

LauncherState RunScreen(LauncherProgram& p, LauncherState state) {
  switch (state) {
    case LauncherState::Starting:
      return Start(p);
    case LauncherState::Menu:
      return MasterMenu(p);
    case LauncherState::Confirming:
      return Confirm(p);
    case LauncherState::Checking:
      return Check(p);
    case LauncherState::Running:
      return Run(p);
    case LauncherState::Ended:
      break;
  }
  LauncherEnd(p);
}

void RunLauncher(Console& con, const ProgramFiles& files) {
  LauncherProgram p(con, files);
  ErrorTrap trap(p.Dialogs, std::nullopt, static_cast<int>(LauncherState::Ended));
  const InstalledTrap installed(con, trap);
  StartupSettings(p);
  run_states(LauncherState::Starting, [&p](LauncherState state) { return RunScreen(p, state); });
}

}  // namespace pt::launcher
