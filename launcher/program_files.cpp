#include "launcher/program_files.h"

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
  return ProgramFiles(std::move(dirs));
}

std::optional<std::string> ProgramFiles::locate(std::string_view program) const {
  const std::string bare(program);
  for (const std::string& dir : dirs_) {
    for (const std::string& name : {bare, bare + ".EXE"})
      if (auto entry = RunnableEntry(dir, name)) return dir + "/" + *entry;
  }
  return std::nullopt;
}

std::optional<std::string> RunningProgramDirectory() {
  std::error_code err;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", err);
  if (err || !self.is_absolute()) return std::nullopt;
  return self.parent_path().string();
}

}  // namespace pt::launcher
