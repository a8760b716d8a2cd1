/*
 * Turns the league named on the command line into its pair of files, and separately reads a
 * schedule whole into memory, up to a limit. ReadSchedule does not throw for a file it cannot
 * open: the result's code tells.
 */
#include "sheet/cli/league_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"
#include "toolkit/text/host_files.h"

namespace pt::sheet {

LeagueFiles FilesOf(const std::string& league, FileEncoding encoding) {
  // "demo" is looked up; "./demo" is a path and becomes ./demo.LDA and ./demo.BDA.
  const bool path = league.find('/') != std::string::npos || ends_with_folded(league, ".LDA");
  if (!path) return {LeagueFilesNamed(league, encoding), league + ".LDA", league + ".BDA", true};
  std::string bowlers = league;
  if (ends_with_folded(league, ".LDA")) {
    // Three from the end is the L of the extension. Only that letter changes, so "demo.lda" gives
    // "demo.bda" and "demo.Lda" gives "demo.Bda".
    const bool small = league[league.size() - 3] == 'l';
    bowlers.replace(bowlers.size() - 3, 1, small ? "b" : "B");
  } else {
    bowlers += ".BDA";
  }
  std::string lda = ends_with_folded(league, ".LDA") ? league : league + ".LDA";
  return {LeagueFilesAt(lda, bowlers, encoding), lda, bowlers, false};
}

namespace {
// A pipe or a FIFO: opened waiting for its writer, as a shell's reader does.
int OpenPipe(const std::string& path, int& code) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // The kind is tested again on the open descriptor, since the path may have come to name
  // something else after the caller's stat.
  code = fd < 0                                           ? code_for_errno(errno)
         : fstat(fd, &st) != 0                            ? code_for_errno(errno)
         : !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) ? code::kPathFileAccess
                                                          : 0;
  if (code != 0 && fd >= 0) ::close(fd);
  return code == 0 ? fd : -1;
}
}  // namespace

ScheduleBytes ReadSchedule(const std::string& path) {
  ScheduleBytes read;
  struct stat st {};
  const bool pipe = stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  const int fd = pipe ? OpenPipe(path, read.code) : open_regular_for_input(path, read.code);
  if (fd < 0) return read;
  WholeRead whole = read_to_end(fd, kLongestSchedule);
  read.bytes = std::move(whole.bytes);
  read.code = whole.error != 0 ? code_for_errno(whole.error) : 0;
  read.too_long = whole.too_long;
  ::close(fd);
  return read;
}

}  // namespace pt::sheet
