/*
 * Walks a folder's entries, keeps each regular .LDA file whose .BDA partner is a regular file too,
 * and returns their base names sorted.
 */
#include "sheet/core/league_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/host_files.h"

namespace pt::sheet {

namespace {
bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::vector<std::string> LeaguesIn(const std::string& folder) {
  std::vector<std::string> leagues;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return leagues;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    // A name of just ".LDA" would leave an empty base name, so four characters are too few.
    if (name.size() <= 4 || !ends_with_folded(name, ".LDA")) continue;
    const std::string league(name.substr(0, name.size() - 4));
    if (!IsFile(folder + "/" + std::string(name))) continue;
    const auto bowlers = find_entry(folder, league + ".BDA");
    if (bowlers && IsFile(folder + "/" + *bowlers)) leagues.push_back(league);
  }
  ::closedir(dir);
  // readdir promises no order, so the sort is what makes the list repeatable.
  std::sort(leagues.begin(), leagues.end());
  return leagues;
}

}  // namespace pt::sheet
