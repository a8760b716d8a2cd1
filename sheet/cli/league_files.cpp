#include "sheet/cli/league_files.h"

#include <unistd.h>

#include <cerrno>

#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"
#include "toolkit/text/host_files.h"

namespace pt::sheet {

LeagueFiles FilesOf(const std::string& league) {
  const bool path = league.find('/') != std::string::npos || ends_with_folded(league, ".LDA");
  if (!path) return {LeagueFilesNamed(league), league + ".LDA", league + ".BDA", true};
  std::string bowlers = league;
  if (ends_with_folded(league, ".LDA")) {
    const bool small = league[league.size() - 3] == 'l';
    bowlers.replace(bowlers.size() - 3, 1, small ? "b" : "B");
  } else {
    bowlers += ".BDA";
  }
  std::string lda = ends_with_folded(league, ".LDA") ? league : league + ".LDA";
  return {LeagueFilesAt(lda, bowlers), lda, bowlers, false};
}

int ReadWhole(const std::string& name, bool looked_up, std::string& bytes) {
  int code = 0;
  const int fd = looked_up ? open_for_input(name, code) : open_regular_for_input(name, code);
  if (fd < 0) return code;
  char buffer[1 << 16];
  for (;;) {
    const long n = read_some(fd, buffer, sizeof buffer);
    if (n < 0) {
      code = code_for_errno(errno);
      break;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return code;
}

}  // namespace pt::sheet
