#include "sheet/core/team_index.h"

#include <algorithm>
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

}  // namespace

TeamIndex::TeamIndex(const League& league) : TeamIndex(NamesOf(league)) {}

TeamIndex::TeamIndex(std::vector<std::string> names) : names_(std::move(names)) {
  exact_.reserve(names_.size());
  folded_.reserve(names_.size());
  sorted_.reserve(names_.size());
  for (std::size_t t = 0; t < names_.size(); ++t) {
    std::string folded = cp437_upper(names_[t]);
    exact_.try_emplace(names_[t], t);  // the first of two keeps the name
    folded_.try_emplace(folded, t);
    sorted_.emplace_back(std::move(folded), t);
  }
  std::sort(sorted_.begin(), sorted_.end());
}

std::optional<std::size_t> TeamIndex::find_exact(std::string_view name) const {
  if (const auto at = exact_.find(std::string(name)); at != exact_.end()) return at->second;
  return std::nullopt;
}

std::optional<std::size_t> TeamIndex::find(std::string_view name) const {
  if (const auto team = find_exact(name)) return team;
  if (const auto at = folded_.find(cp437_upper(name)); at != folded_.end()) return at->second;
  return std::nullopt;
}

std::optional<std::size_t> TeamIndex::find_typed(std::string_view typed) const {
  if (const auto team = find(typed)) return team;
  if (typed.size() != kTeamField) return std::nullopt;
  const std::vector<std::size_t> teams = beginning_with(typed, 2);
  if (teams.size() != 1) return std::nullopt;
  return teams.front();
}

std::vector<std::size_t> TeamIndex::beginning_with(std::string_view start,
                                                   std::size_t limit) const {
  const std::string folded = cp437_upper(start);
  auto at = std::lower_bound(
      sorted_.begin(), sorted_.end(), folded,
      [](const auto& entry, const std::string& text) { return entry.first < text; });
  std::vector<std::size_t> teams;
  for (; at != sorted_.end() && at->first.starts_with(folded); ++at) teams.push_back(at->second);
  // The run is in folded order; the teams are told in record order.
  std::sort(teams.begin(), teams.end());
  if (teams.size() > limit) teams.resize(limit);
  return teams;
}

}  // namespace pt::sheet
