// What Tab completes in the fields that name something the program knows:
// the league at FILENAME (the current folder's leagues) and a team at TEAM 1
// NAME and TEAM 2 NAME (the loaded league's teams).
#pragma once

#include <string>
#include <vector>

#include "sheet/core/team_index.h"
#include "toolkit/dialogs/prompt_box.h"

namespace pt::sheet {

// FILENAME's field: its length and the characters it takes.
inline constexpr int kLeagueNameLength = 8;
inline constexpr InputMode kLeagueNameMode = InputMode::FreeText;

// The current folder's leagues as FILENAME takes them (in capitals, once
// each); a league whose name the field cannot hold is left out.
std::vector<std::string> TypableLeagues();

// Completes a league of the current folder, listed anew at each Tab.
FieldCompleter LeagueCompleter();
// Completes a team of the league's index (its letters matched as the print
// menu matches them), which must outlive the completer.
FieldCompleter TeamCompleter(const TeamIndex& teams);

}  // namespace pt::sheet
