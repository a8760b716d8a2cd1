/*
 * Finds team records by name without scanning the league. The constructor takes the names in
 * record order, joins their folded forms into one string, and builds two hash tables and a sorted
 * list that hold only record numbers. Lookups go from strict to loose: the exact name, then the
 * folded name, then for a full field the start of a name. The tables are not updated afterwards,
 * so a changed league needs a new index.
 */
#include "sheet/core/team_index.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "toolkit/text/cp437_case.h"

namespace pt::sheet {

namespace {

std::vector<std::string> NamesOf(const League& league) {
  std::vector<std::string> names;
  names.reserve(league.teams.rows());
  for (std::size_t t = 0; t < league.teams.rows(); ++t) names.emplace_back(league.team_name(t));
  return names;
}

std::size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

}  // namespace

TeamIndex::TeamIndex(const League& league) : TeamIndex(NamesOf(league)) {}

TeamIndex::TeamIndex(std::vector<std::string> names) : names_(std::move(names)) {
  folded_at_.reserve(names_.size() + 1);
  for (const std::string& name : names_) {
    // The start is noted before the name is appended. Folded names of 2 and 3 bytes give 0, 2 and,
    // after the loop, 5, so the last name also has an end to subtract from.
    folded_at_.push_back(folded_names_.size());
    folded_names_ += cp437_upper(name);
  }
  folded_at_.push_back(folded_names_.size());
  // Both tables read their keys through the members filled above, so they can only be built once
  // those are complete.
  exact_ = build_table(&TeamIndex::exact_key);
  folded_ = build_table(&TeamIndex::folded_key);
  sorted_.resize(names_.size());
  for (Team t = 0; t < sorted_.size(); ++t) sorted_[t] = t;
  // Stable, so names that fold alike stay in record order.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [this](Team a, Team b) { return folded_key(a) < folded_key(b); });
}

std::string_view TeamIndex::folded_key(Team team) const {
  return std::string_view(folded_names_)
      .substr(folded_at_[team], folded_at_[team + 1] - folded_at_[team]);
}

std::vector<TeamIndex::Team> TeamIndex::build_table(std::string_view (TeamIndex::*key)(Team)
                                                        const) const {
  // At most half full, so that a lookup's run of slots stays short.
  std::vector<Team> table(std::bit_ceil(2 * names_.size() + 2), kNoTeam);
  // The size is a power of two, so the mask wraps a slot number: 20 names ask for 42 slots and get
  // 64, mask 63.
  const std::size_t mask = table.size() - 1;
  for (Team t = 0; t < names_.size(); ++t) {
    const std::string_view name = (this->*key)(t);
    std::size_t slot = Hash(name) & mask;
    while (table[slot] != kNoTeam && (this->*key)(table[slot]) != name) slot = (slot + 1) & mask;
    if (table[slot] == kNoTeam) table[slot] = t;  // the first of two keeps the name
  }
  return table;
}

std::optional<std::size_t> TeamIndex::look_up(const std::vector<Team>& table,
                                              std::string_view (TeamIndex::*key)(Team) const,
                                              std::string_view name) const {
  // A default-constructed index has no slots, and the mask below would wrap round to a huge
  // number.
  if (table.empty()) return std::nullopt;
  const std::size_t mask = table.size() - 1;
  // Nothing is ever removed from a table, so the first free slot proves the name absent; one is
  // always there to end the loop.
  for (std::size_t slot = Hash(name) & mask; table[slot] != kNoTeam; slot = (slot + 1) & mask)
    if ((this->*key)(table[slot]) == name) return table[slot];
  return std::nullopt;
}

std::optional<std::size_t> TeamIndex::find_exact(std::string_view name) const {
  return look_up(exact_, &TeamIndex::exact_key, name);
}

std::optional<std::size_t> TeamIndex::find(std::string_view name) const {
  if (const auto team = find_exact(name)) return team;
  return look_up(folded_, &TeamIndex::folded_key, cp437_upper(name));
}

std::optional<std::size_t> TeamIndex::find_typed(std::string_view typed) const {
  if (const auto team = find(typed)) return team;
  // A shorter text was typed whole, so it is not taken as the start of a longer name.
  if (typed.size() != kTeamField) return std::nullopt;
  // Two answers are enough to tell a single match from an ambiguous one.
  const std::vector<std::size_t> teams = beginning_with(typed, 2);
  if (teams.size() != 1) return std::nullopt;
  return teams.front();
}

std::vector<std::size_t> TeamIndex::beginning_with(std::string_view start,
                                                   std::size_t limit) const {
  const std::string folded = cp437_upper(start);
  auto at = std::lower_bound(
      sorted_.begin(), sorted_.end(), std::string_view(folded),
      [this](Team team, std::string_view text) { return folded_key(team) < text; });
  std::vector<std::size_t> teams;
  for (; at != sorted_.end() && folded_key(*at).starts_with(folded); ++at) teams.push_back(*at);
  // The run is in folded order; the teams are told in record order.
  std::sort(teams.begin(), teams.end());
  // Cut only after sorting, so the lowest record numbers are the ones kept. An empty start matches
  // every team.
  if (teams.size() > limit) teams.resize(limit);
  return teams;
}

}  // namespace pt::sheet
