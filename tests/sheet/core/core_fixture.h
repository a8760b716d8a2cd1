// Helpers for the sheet core's tests: a current directory of the test's own,
// files in it, leagues built as values, glyph text as CP437 bytes and a
// team's rows in the order of its sheet. Nothing here needs a console.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/league.h"
#include "sheet/core/roster.h"
#include "tests/support/temp_dir.h"
#include "toolkit/text/cp437.h"

namespace pt::sheet::testing {

// UTF-8 glyphs as CP437 bytes; a glyph outside the code page becomes '?'.
inline std::string ToCp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = detail::decode_utf8(utf8.data(), utf8.size(), i);
    const int b = cp < 0x80 ? static_cast<int>(cp) : unicode_to_cp437(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

using pt::testing::TempDir;

inline void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The bowler items the sheet reads; the others are empty.
struct Bowler {
  std::string surname;
  std::string given_name;
  std::string team;
  std::string average;
};

// A league as if loaded: each team a record of its name and four empty
// items, one record per bowler, in order.
inline League MakeLeague(std::string title, const std::vector<std::string>& teams,
                         const std::vector<Bowler>& bowlers) {
  League league;
  league.title = std::move(title);
  league.team_count = static_cast<float>(teams.size());
  league.bowlers_per_team =
      teams.empty() ? 0.0f : static_cast<float>(bowlers.size()) / static_cast<float>(teams.size());
  for (const std::string& team : teams) {
    league.teams.begin_row();
    league.teams.add_cell(team);
    for (int c = 1; c < League::kTeamItems; ++c) league.teams.add_cell("");
  }
  for (const Bowler& b : bowlers) {
    league.bowlers.begin_row();
    for (int c = 0; c < League::kBowlerItems; ++c) {
      std::string_view value;
      if (c == League::kSurname) value = b.surname;
      if (c == League::kGivenName) value = b.given_name;
      if (c == League::kBowlerTeam) value = b.team;
      if (c == League::kBowlerAverage) value = b.average;
      league.bowlers.add_cell(value);
    }
  }
  return league;
}

// The team's bowler rows in the order of its sheet, as MembersOf gives them
// (from the index, when there is one).
inline std::vector<std::size_t> RosterOrder(const League& league, std::string_view team,
                                            bool sort_by_average,
                                            const TeamRowIndex* index = nullptr) {
  const TeamMembers members = MembersOf(league, team, sort_by_average, index);
  std::vector<std::size_t> order;
  order.reserve(members.rows.size());
  for (const std::uint32_t m : members.sheet_order) order.push_back(members.rows[m]);
  return order;
}

}  // namespace pt::sheet::testing
