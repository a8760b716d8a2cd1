#include "sheet/cli/team_names.h"

#include <algorithm>
#include <numeric>

#include "sheet/cli/typed_text.h"
#include "toolkit/text/cp437_case.h"

namespace pt::sheet {

namespace {

std::optional<std::string> Found(const TeamIndex& teams, std::optional<std::size_t> team) {
  if (team) return std::string(teams.name(*team));
  return std::nullopt;
}

// Letters to add, drop or change to make one text the other.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

NamedTeam FindNamedTeam(const TeamIndex& teams, std::string_view typed) {
  NamedTeam named;
  if ((named.team = Found(teams, teams.find_exact(typed)))) return named;
  if (const std::optional<std::string> name = TypedInCp437(typed, named.lacking)) {
    named.team = Found(teams, teams.find(*name));
    return named;
  }
  // Told as lacking only when no team has the small form either.
  if (const std::optional<std::string> folding = TypedForFolding(typed))
    if ((named.team = Found(teams, teams.find(*folding)))) named.lacking.clear();
  return named;
}

std::vector<std::string> NearestTeams(const TeamIndex& teams, std::string_view typed) {
  const std::string name = cp437_upper(TypedForFolding(typed).value_or(std::string(typed)));
  // Near: no more than a third of the name's letters to change, and at
  // least one letter of slack for a short name.
  const std::size_t nearest_allowed = std::max<std::size_t>(1, name.size() / 3);
  std::vector<std::pair<std::size_t, std::string>> near;
  for (std::size_t t = 0; t < teams.size(); ++t) {
    const std::string team(teams.name(t));
    const std::string folded = cp437_upper(team);
    // The beginning of a team's name is near too (SPARE for SPARE PARTS).
    const bool begins = name.size() >= 3 && folded.starts_with(name);
    const std::size_t d = begins ? 1 : Distance(name, folded);
    if (d <= nearest_allowed || begins) near.emplace_back(d, team);
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto& [d, team] : near) {
    if (names.size() == 3) break;
    if (std::find(names.begin(), names.end(), team) == names.end()) names.push_back(team);
  }
  return names;
}

}  // namespace pt::sheet
