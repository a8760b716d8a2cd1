// The league checker: both files read as the loader reads them, and every
// problem a secretary can mend listed with the file, the line and the record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sheet/core/item_scan.h"
#include "sheet/core/league_settings.h"

namespace pt::sheet {

enum class Severity {
  Note,     // how the league is read: information, the league is clean with it
  Warning,  // the league loads, but something in it will not show or cannot be typed
  Error,    // the league does not load, or loads other than the files mean
};

struct Finding {
  Severity severity = Severity::Error;
  std::string file;
  long line = 0;     // from 1; 0 for the file as a whole
  std::string text;  // UTF-8, names shown as their CP437 glyphs
};

// One of the two files: its name for the messages and its bytes, read in
// passes from the start (none when it could not be opened; open_code then
// says why).
struct CheckedFile {
  std::string name;
  ByteStream bytes;
  int open_code = 0;
  std::size_t size = 0;  // its size when known: the load's room for it
};

// How a file that opened is read: CP437 as it stands, or UTF-8 converted.
struct FileCharacters {
  std::string file;
  bool utf8 = false;
};

// A team of the league file and how many bowlers the bowler file gives it.
struct TeamSize {
  std::string name;
  long line = 0;  // the team's line in the league file
  long long bowlers = 0;
};

struct LeagueCheck {
  std::vector<Finding> findings;
  // The handicap rule of the league's settings file in words; "" for none.
  std::string rule;
  // The lineup of the league's settings file in words; "" for none.
  std::string lineup;
  // Every team of the league file, in its order; for the lineup's warnings.
  std::vector<TeamSize> teams;
  std::string league_file;  // the league file's name, for those warnings
  std::vector<FileCharacters> characters;
  // 0 when the league is clean (notes only), 1 with warnings only, 2 with errors.
  int exit_status() const;
};

// encoding: as the league's settings give it; the load's reading of both files.
LeagueCheck CheckLeague(const CheckedFile& league_file, const CheckedFile& bowler_file,
                        FileEncoding encoding = FileEncoding::Detect);

// The league's settings file (LeagueSettingsFor) in the check: its error as
// an error of the report, or its handicap rule and lineup for the summary,
// and a warning for each team the lineup does not fit (none, or more than
// twice the strength).
void CheckSettings(const SettingsResult& settings, LeagueCheck& check);

// "DEMO.BDA:41: error: ...", "warning: ", "note: " (the line left out for
// the file as a whole).
std::string FindingLine(const Finding& finding);

// The last line of a check, with how the files are read and the league's
// handicap rule when it has one: "DEMO: 2 errors, 1 warning; DEMO.LDA and
// DEMO.BDA are read as CP437" or "CLUB: no problems found; CLUB.LDA is read
// as CP437, CLUB.BDA as UTF-8; handicap 90% of 220; lineup of 5, vacancy
// 120, 1 substitute row".
std::string SummaryLine(const LeagueCheck& check, const std::string& league);

}  // namespace pt::sheet
