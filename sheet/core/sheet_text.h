// The text of one output run: the heading and the captain sheets of the
// match's teams, line by line, in code page 437. A sink takes the lines; it
// adds the line ends (CR LF in files and on the printer).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sheet/core/league.h"
#include "sheet/core/match_request.h"
#include "sheet/core/roster.h"

namespace pt::sheet {

// Which part of the run a line belongs to.
enum class SheetPart {
  Heading,   // the league title and the empty line under it
  LaneLine,  // "LANE: ", the handicap rule and the date field
  TopBorder,
  TeamRow,
  ColumnHeads,  // the rule under the team row, the column heads, the double rule
  BowlerRule,   // the rule between two bowler rows
  BowlerRow,
  Foot,       // the total rows and the bottom border
  Signature,  // the games box, the signature line and the empty lines around them
};

class SheetSink {
 public:
  virtual ~SheetSink() = default;
  // Whether the league's control bytes reach this sink as they are (the
  // screen shows them as glyphs); otherwise the texts come with them blanked.
  virtual bool shows_control_glyphs() const { return false; }
  // One line without its line end; "" is an empty line.
  virtual void line(SheetPart part, std::string_view text) = 0;
};

// The heading, then a sheet for each team that is not "*": team 1 on the
// request's lane, team 2 on the next one. Only the first sheet carries the
// date field's underscores; a date the request gives is on both. With a
// handicap rule, each lane line names it and each bowler row holds the
// bowler's handicap. With a lineup, each sheet's vacancy and substitute rows
// follow its bowlers, and a whole lineup's team handicap is worked out; a
// week stands before the date on both sheets.
// index: the rows of each team, for a caller writing many matches of one league.
void MakeMatchSheets(const League& league, const MatchRequest& match, SheetSink& sink,
                     const TeamRowIndex* index = nullptr);

// One team's sheet. with_date: the lane line carries the date field (the
// request's date, or underscores).
void WriteCaptainSheet(const League& league, const MatchRequest& match, std::string_view team,
                       std::string_view lane, bool with_date, SheetSink& sink,
                       const TeamRowIndex* index = nullptr);

// A line as it goes to a file or a printer: every control byte (below 0x20,
// and 0x7F) that the league's texts brought in is a blank, so that a name can
// add no line, page or printer command. The screen shows them as glyphs.
void BlankControlBytes(std::string& line);
// The same for a text of a bowler row, of which a sheet may have a million.
inline void BlankControlBytes(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) text[i] = ' ';
  }
}

// The whole run as bytes for a file: CR LF after every line, no form feed,
// control bytes as blanks.
std::string SheetRunText(const League& league, const MatchRequest& match,
                         const TeamRowIndex* index = nullptr);

}  // namespace pt::sheet
