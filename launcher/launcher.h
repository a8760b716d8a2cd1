// PTLAUNCH: the start sequence and the menu loop. Each screen is a state that
// names the one it enters; the error trap enters LauncherEnd by the same loop.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "launcher/program_files.h"
#include "toolkit/dialogs/dialog_state.h"

namespace pt::launcher {

enum class LauncherState : int {
  Starting,    // title screen and "PRESS RETURN TO START"
  Menu,        // the master menu; ESC ends the launcher
  Confirming,  // "RUN ... (Y/N): "
  Checking,    // the presence check of the program's file
  Running,     // "LOADING ...", then the program on the terminal
  Ended,       // LauncherEnd
};

inline constexpr int kPromptTopRow = 22;
// The menu box's version line, a fixed text of the screen (--version says
// the project's version).
inline constexpr std::string_view kVersionText = "Version 1.0";
inline constexpr std::string_view kEndNotice = "PTLAUNCH ENDED - BACK TO THE SYSTEM";

struct LauncherProgram {
  LauncherProgram(Console& console, const ProgramFiles& program_files)
      : Dialogs(console, kPromptTopRow, true), FileLookup(program_files) {}

  DialogState Dialogs;
  const ProgramFiles& FileLookup;  // where the suite's program files are
  int MenuChoice = 0;              // the program chosen in the master menu, by its index
  std::string ProgramName;
  std::string Question;
};

// The whole program on a console: the error trap, StartupSettings and the
// loop of screens until LauncherEnd (end_program throws ProgramEnded).
[[noreturn]] void RunLauncher(Console& con, const ProgramFiles& files);

// One screen: runs it and returns the screen it enters.
LauncherState RunScreen(LauncherProgram& p, LauncherState state);

void StartupSettings(LauncherProgram& p);
// Opens and closes the program's file on channel 1 in TrapMode::Record:
// nothing when the file is there, else the failure.
[[nodiscard]] std::optional<Failure> CheckProgramFile(LauncherProgram& p);
[[noreturn]] void LauncherEnd(LauncherProgram& p);

}  // namespace pt::launcher
