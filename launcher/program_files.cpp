/*
 * Turns a program's bare name into the path of a file that can be started. for_this_host fixes the
 * folder lists once; locate walks them at each call, so a program added to a listed folder later
 * is found. RunnableEntry settles one folder and one spelling at a time.
 */
#include "launcher/program_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "launcher/runnable_file.h"
#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/host_files.h"

namespace pt::launcher {

namespace {

// The entry of dir for name that this host can run: the exact name first,
// the folder is listed only when that is not it.
std::optional<std::string> RunnableEntry(const std::string& dir, const std::string& name) {
  // An entry that cannot run does not end the search: beside a folder PTSHEET, a script ptsheet is
  // still found.
  auto runs = [&dir](const std::string& entry) { return RunsOnThisHost(dir + "/" + entry); };
  if (has_entry(dir, name) && runs(name)) return name;
  for (const std::string& entry : folded_entries(dir, name))
    if (entry != name && runs(entry)) return entry;
  const std::string small = ascii_lower(name);
  if (small != name && has_entry(dir, small) && runs(small)) return small;
  return std::nullopt;
}

}  // namespace

ProgramFiles ProgramFiles::for_this_host() {
  std::vector<std::string> dirs{"."};
  if (auto own = RunningProgramDirectory()) dirs.push_back(*own);
  const char* path = std::getenv("PATH");
  return ProgramFiles(std::move(dirs), SearchPathFolders(path ? path : ""));
}

std::optional<std::string> ProgramFiles::locate(std::string_view program) const {
  const std::string bare(program);
  // Both spellings are tried in one folder before the next, so ./ptsheet.exe wins over a PTSHEET
  // on PATH.
  for (const auto* folders : {&dirs_, &search_path_})
    for (const std::string& dir : *folders)
      for (const std::string& name : {bare, bare + ".EXE"})
        if (auto entry = RunnableEntry(dir, name)) return dir + "/" + *entry;
  return std::nullopt;
}

std::vector<std::string> SearchPathFolders(std::string_view path) {
  std::vector<std::string> folders;
  std::size_t at = 0;
  while (at <= path.size()) {
    // Without the min, a last entry would give npos, and npos + 1 wraps to 0: the loop would never
    // end. "/bin::/usr/bin:/bin" gives /bin and /usr/bin.
    const std::size_t end = std::min(path.find(':', at), path.size());
    std::string folder(path.substr(at, end - at));
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
    at = end + 1;
  }
  return folders;
}

std::optional<std::string> RunningProgramDirectory() {
  std::error_code err;
  // On Linux this link names the running executable, however it was called.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", err);
  if (err || !self.is_absolute()) return std::nullopt;
  return self.parent_path().string();
}

}  // namespace pt::launcher
