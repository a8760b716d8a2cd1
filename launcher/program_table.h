// The four programs of the suite in menu order: the row of the master menu
// box, the bare file name (also the whole command line), the question, and
// whether it is a program of its own that this package does not hold.
#pragma once

#include <array>
#include <string_view>

#include "toolkit/text/cp437.h"

namespace pt::launcher {

struct ProgramEntry {
  std::string_view menu_row;  // CP437, 34 columns wide, borders included
  std::string_view name;      // no extension, no path
  std::string_view question;  // ends in a blank
  bool separate = true;
};

inline constexpr auto kRowPintally = "║ PINTALLY - Main program        ║"_cp;
inline constexpr auto kRowPtsheet = "║ PTSHEET  - Captain sheet maker ║"_cp;
inline constexpr auto kRowPtyears = "║ PTYEARS  - Yearly stats maker  ║"_cp;
inline constexpr auto kRowPtconfig = "║ PTCONFIG - .CFG file editor    ║"_cp;

inline constexpr std::array<ProgramEntry, 4> kPrograms = {{
    {kRowPintally.view(), "PINTALLY", "RUN PINTALLY (Y/N): "},
    {kRowPtsheet.view(), "PTSHEET", "RUN PTSHEET (Y/N): ", false},
    {kRowPtyears.view(), "PTYEARS", "RUN PTYEARS (Y/N): "},
    {kRowPtconfig.view(), "PTCONFIG", "RUN PTCONFIG (Y/N): "},
}};

}  // namespace pt::launcher
