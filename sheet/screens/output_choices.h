// The outputs the print menu offers, as a table: the menu row, what channel 1
// is opened on, and what the output does around a run. A new output is a new
// entry here plus, where it needs one, its channel device in the console.
#pragma once

#include <span>
#include <string_view>

namespace pt::sheet {

enum class OutputKind {
  Printer,  // "LPT1:"
  File,     // a .CAP file of the current directory, named at "SHEET NAME:"
  Screen,   // "SCRN:"
};

// What the print menu does when the open fails.
enum class AfterFailedOpen {
  DeviceAgain,   // back to the device choice, the answers kept as defaults
  AskNameAgain,  // "SHEET NAME:" again
  SetupAgain,    // the whole print menu again
};

struct OutputChoice {
  OutputKind kind;
  std::string_view menu_row;      // 20 columns in the device box
  std::string_view channel_name;  // "" for a file: the sheet name + ".CAP"
  bool asks_eject;                // "EJECT PAGE (Y/N):" is asked; else no form feed
  bool shows_printing;            // "PRINTING ..." while the run lasts
  bool clears_screen;             // the screen is cleared before the open and after the run
  bool shows_control_glyphs;      // control bytes of the league's texts go out as they are
  bool holds_each_screen;         // the run holds at each full screen and before its end
  AfterFailedOpen after_failed_open;
};

// In menu order: the highlight menu's choice is the index.
inline constexpr OutputChoice kOutputChoices[] = {
    {OutputKind::Printer, " 1) PRINTER         ", "LPT1:", true, true, false, false, false,
     AfterFailedOpen::DeviceAgain},
    {OutputKind::File, " 2) DISK DRIVE      ", "", false, true, false, false, false,
     AfterFailedOpen::AskNameAgain},
    {OutputKind::Screen, " 3) SCREEN          ", "SCRN:", false, false, true, true, true,
     AfterFailedOpen::SetupAgain},
};

inline std::span<const OutputChoice> OutputChoices() { return kOutputChoices; }

}  // namespace pt::sheet
