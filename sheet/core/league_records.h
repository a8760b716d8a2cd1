// The records of the two league files in words, for the messages that point
// a secretary at a bad record: what each item holds, and what a failed load
// means.
#pragma once

#include <string>
#include <string_view>

#include "sheet/core/league_load.h"
#include "sheet/core/league_settings.h"

namespace pt::sheet {

// "title", "number of teams", "bowler records per team": the league file's first line.
std::string_view HeaderItemName(int item);
// "team name", then "2nd item" ... "5th item".
std::string_view TeamItemName(int item);
// "surname", "given name", "3rd item", "team", ... "average", ... "11th item".
std::string_view BowlerItemName(int item);

// The items a record holds, listed: "surname, given name, 3rd item, team, ...".
std::string BowlerItemList();

// Where and why a load failed, in one sentence naming the file and record:
// "DEMO.BDA ends in bowler record 40, before its 7th item (average) (code 62)",
// "DEMO.LDA ends before team record 8 (code 62)".
std::string DescribeLoadFailure(const LoadFailure& failure, std::string_view league_file,
                                std::string_view bowler_file);

// The line a failed load leaves for the terminal: DescribeLoadFailure, and
// the command that lists every problem of the league, for league as the
// user named it (a base name or the path of the .LDA file).
std::string LoadFailureNote(const LoadFailure& failure, std::string_view league_file,
                            std::string_view bowler_file, std::string_view league);

// The same for a settings file that stops the load: "ptsheet: SUNNY.toml
// line 3: handicap.percent must be ...", and the command.
std::string SettingsFailureNote(const SettingsError& error, std::string_view league);

}  // namespace pt::sheet
