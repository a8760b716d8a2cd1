// Where the suite's program files are on this host. The programs ask for
// "PTSHEET.EXE"; a program file here has no extension, so that name stands
// for an entry named like the program with or without ".exe", letters of
// either case, that this host can start (RunsOnThisHost): a folder, a DOS
// image or a file that is not executable of that name is passed over. The
// directories are searched in order: the current directory, then the one
// that holds the running launcher, so that an installed suite works from any
// league folder, then the folders of PATH, where the suite's other programs
// may have been put.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pt::launcher {

// A program file as the lookup gives it to the console: a path, absolute or
// relative to the current directory, opened as it is. The empty path is the
// lookup that found none: its open fails as that of a missing file (53).
struct HostPath {
  std::string path;
};

class ProgramFiles {
 public:
  // dirs, then search_path: searched in this order; "." is the current directory.
  explicit ProgramFiles(std::vector<std::string> dirs, std::vector<std::string> search_path = {})
      : dirs_(std::move(dirs)), search_path_(std::move(search_path)) {}

  // The current directory, then the launcher's own directory, then PATH's.
  static ProgramFiles for_this_host();

  // The file that stands for the program (its bare name, "PTSHEET"): a path
  // usable from the current directory, or nothing. The first directory with
  // a program file decides; in it the bare name wins over the one with
  // ".exe", and for each the exact name over the others (in byte order),
  // then the name in small letters, which a folder that cannot be listed
  // still gives.
  std::optional<std::string> locate(std::string_view program) const;
  // The same as the console opens it.
  HostPath host_path(std::string_view program) const { return {locate(program).value_or("")}; }

  const std::vector<std::string>& dirs() const { return dirs_; }
  const std::vector<std::string>& search_path() const { return search_path_; }

 private:
  std::vector<std::string> dirs_;
  std::vector<std::string> search_path_;
};

// The folders of a PATH value in order, each once; an empty entry, which
// stands for the current directory, is left out.
std::vector<std::string> SearchPathFolders(std::string_view path);

// The directory of the running program's file, or nothing when the host
// does not tell.
std::optional<std::string> RunningProgramDirectory();

}  // namespace pt::launcher
