// The outputs the print menu offers, as a table: the menu row, what channel 1
// is opened on (or how the operator names it), and what the output does
// around a run. A new output is a new
// entry here plus, where it needs one, its channel device in the console.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "toolkit/output/output_forms.h"

namespace pt::sheet {

enum class OutputKind {
  Printer,  // "LPT1:"
  File,     // a file of the current directory, named by the operator
  Screen,   // "SCRN:"
};

// What the print menu does when the open fails.
enum class AfterFailedOpen {
  DeviceAgain,   // back to the device choice, the answers kept as defaults
  AskNameAgain,  // the name prompt again
  SetupAgain,    // the whole print menu again
};

struct OutputChoice {
  OutputKind kind;
  std::string_view menu_row = {};      // 20 columns in the device box
  std::string_view channel_name = {};  // what channel 1 opens; "" when a name is asked
  std::string_view name_prompt = {};   // the question that names the output; "": none
  int name_length = 0;                 // the name's characters at most
  std::string_view file_suffix = {};   // put after the name given: a row of the output table
  bool asks_eject_page = false;        // "EJECT PAGE (Y/N):" is asked
  bool ends_with_form_feed = false;    // a run to eject its page ends with a form feed
  bool shows_printing = false;         // "PRINTING ..." while the run lasts
  bool clears_screen = false;          // the screen is cleared before the open and after the run
  bool shows_control_glyphs = false;   // control bytes of the league's texts go out as they are
  bool holds_each_screen = false;      // the run holds at each full screen and before its end
  AfterFailedOpen after_failed_open = AfterFailedOpen::SetupAgain;
};

// In menu order: the highlight menu's choice is the index.
inline constexpr OutputChoice kOutputChoices[] = {
    {.kind = OutputKind::Printer,
     .menu_row = " 1) PRINTER         ",
     .channel_name = "LPT1:",
     .asks_eject_page = true,
     .ends_with_form_feed = true,
     .shows_printing = true,
     .after_failed_open = AfterFailedOpen::DeviceAgain},
    {.kind = OutputKind::File,
     .menu_row = " 2) DISK DRIVE      ",
     .name_prompt = "SHEET NAME:",
     .name_length = 8,
     .file_suffix = output::file_output(output::FileForm::Cap).suffix,
     .shows_printing = true,
     .after_failed_open = AfterFailedOpen::AskNameAgain},
    {.kind = OutputKind::Screen,
     .menu_row = " 3) SCREEN          ",
     .channel_name = "SCRN:",
     .clears_screen = true,
     .shows_control_glyphs = true,
     .holds_each_screen = true,
     .after_failed_open = AfterFailedOpen::SetupAgain},
};

// Channel 1 opens on either the choice's own name or the one the operator gives.
static_assert(std::ranges::all_of(kOutputChoices, [](const OutputChoice& output) {
  return output.channel_name.empty() != output.name_prompt.empty();
}));

inline std::span<const OutputChoice> OutputChoices() { return kOutputChoices; }

}  // namespace pt::sheet
