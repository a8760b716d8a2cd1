// The league's teams found by name through maps built once per load: by the
// league's own names, and by the names folded (small letters as capitals,
// the accented ones too), so that a lookup costs the same for 20 teams or
// 2 000. The command line, the screens and the check all find teams here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sheet/core/league.h"

namespace pt::sheet {

// The print menu's team name field: a longer name is chosen by what fits.
inline constexpr std::size_t kTeamField = 14;

class TeamIndex {
 public:
  TeamIndex() = default;
  explicit TeamIndex(const League& league);
  // The names in team-record order (the check has no league to hand).
  explicit TeamIndex(std::vector<std::string> names);

  // The team record of the name exactly as the league has it; the first of two.
  std::optional<std::size_t> find_exact(std::string_view name) const;

  // The team record of a CP437 name: exactly as the league has it, else
  // whatever the case of its letters; the first of two that answer alike.
  std::optional<std::size_t> find(std::string_view name) const;

  // As the print menu takes a name: find, else, when the field is full, the
  // one team whose name begins with it (none when two do).
  std::optional<std::size_t> find_typed(std::string_view typed) const;

  // The teams whose names begin with the text, whatever the case of their
  // letters, in team-record order; at most limit of them.
  std::vector<std::size_t> beginning_with(std::string_view start, std::size_t limit) const;

  std::string_view name(std::size_t team) const { return names_[team]; }
  std::size_t size() const { return names_.size(); }

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::size_t> exact_;   // name -> its first record
  std::unordered_map<std::string, std::size_t> folded_;  // folded name -> its first record
  // (folded name, record), sorted: the teams beginning with a text are a run.
  std::vector<std::pair<std::string, std::size_t>> sorted_;
};

}  // namespace pt::sheet
