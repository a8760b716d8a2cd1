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

// "U+00D4": a code point as messages name it.
std::string CodePointName(char32_t cp);

// A character of a UTF-8 file that CP437 lacks, and what it has instead:
// "Ô (U+00D4) is not in code page 437, which the league is read in: write O
// or ô instead"; for bytes that are not UTF-8, why the file was read as such.
std::string CharacterFaultText(const CharacterFault& fault, bool byte_order_mark);

// Where and why a load failed, in one sentence naming the file and record:
// "DEMO.BDA ends in bowler record 40, before its 7th item (average) (code 62)",
// "DEMO.LDA ends before team record 8 (code 62)", "SUNNY.BDA line 15, bowler
// record 15 (surname): Ô (U+00D4) is not in code page 437, ... (code 5)".
std::string DescribeLoadFailure(const LoadFailure& failure, std::string_view league_file,
                                std::string_view bowler_file);

// Why a load failed and what to do, as the screen shows it: DescribeLoadFailure,
// and the command that lists every problem of the league, for league as the
// user named it (a base name or the path of the .LDA file).
std::string LoadFailureReason(const LoadFailure& failure, std::string_view league_file,
                              std::string_view bowler_file, std::string_view league);
// The line a failed load leaves for the terminal: "ptsheet: " and the reason.
std::string LoadFailureNote(const LoadFailure& failure, std::string_view league_file,
                            std::string_view bowler_file, std::string_view league);

// An average written with a decimal comma, which loads as far as its number
// goes: "the average \"152,4\" is written with a decimal comma and read as
// 152; write 152.4", and the line the command line and the screens show:
// "ptsheet: DEMO.BDA line 3: warning: " and the same.
std::string CommaAverageText(const CommaNumber& average);
std::string CommaAverageNote(const CommaNumber& average, std::string_view bowler_file);

// The same for a settings file that stops the load: "SUNNY.toml line 3:
// handicap.percent must be ...", and the command; the note is "ptsheet: "
// and the reason.
std::string SettingsFailureReason(const SettingsError& error, std::string_view league);
std::string SettingsFailureNote(const SettingsError& error, std::string_view league);

}  // namespace pt::sheet
