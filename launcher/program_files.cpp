#include "launcher/program_files.h"

#include <filesystem>
#include <system_error>

#include "toolkit/host_files.h"

namespace pt::launcher {

ProgramFiles ProgramFiles::for_this_host() {
  std::vector<std::string> dirs{"."};
  if (auto own = running_program_directory()) dirs.push_back(*own);
  return ProgramFiles(std::move(dirs));
}

std::optional<std::string> ProgramFiles::locate(std::string_view program) const {
  const std::string bare(program);
  const std::string with_extension = bare + ".EXE";
  for (const std::string& dir : dirs_) {
    std::optional<std::string> entry = find_entry(dir, bare);
    if (!entry) entry = find_entry(dir, with_extension);
    if (entry) return dir + "/" + *entry;
  }
  return std::nullopt;
}

std::optional<std::string> running_program_directory() {
  std::error_code err;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", err);
  if (err || !self.is_absolute()) return std::nullopt;
  return self.parent_path().string();
}

}  // namespace pt::launcher
