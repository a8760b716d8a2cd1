// The league's teams found by name through tables built once per load: by the
// league's own names, and by the names folded (small letters as capitals,
// the accented ones too), so that a lookup costs the same for 20 teams or
// 2 000. The command line, the screens and the check all find teams here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
  using Team = std::uint32_t;
  static constexpr Team kNoTeam = UINT32_MAX;

  // A table of team records hashed by a name of theirs: a slot holds a
  // record or kNoTeam, and a name sits at the first free slot from its hash.
  // Four bytes a slot where a map's node with its own copy of the name costs
  // some sixty, for a lookup as cheap.
  std::vector<Team> build_table(std::string_view (TeamIndex::*key)(Team) const) const;
  std::optional<std::size_t> look_up(const std::vector<Team>& table,
                                     std::string_view (TeamIndex::*key)(Team) const,
                                     std::string_view name) const;
  std::string_view exact_key(Team team) const { return names_[team]; }
  std::string_view folded_key(Team team) const;

  std::vector<std::string> names_;
  std::string folded_names_;            // every name folded, one after another
  std::vector<std::size_t> folded_at_;  // where each begins, and where the last ends
  std::vector<Team> exact_;             // by the name as the league has it
  std::vector<Team> folded_;            // by the name folded
  // The records in the order of their folded names: the teams beginning
  // with a text are a run.
  std::vector<Team> sorted_;
};

}  // namespace pt::sheet
