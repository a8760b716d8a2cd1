/*
 * Turns the league argument into the names of its two files, and a schedule into a private copy
 * that can be read more than once. CopySchedule opens the input by its kind and hands out the copy
 * only when it is whole; SourceOf then makes independent readers over it.
 */
#include "sheet/cli/league_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"
#include "toolkit/text/host_files.h"

namespace pt::sheet {

LeagueFiles FilesOf(const std::string& league, FileEncoding encoding) {
  // A slash or the suffix makes it a path: "demo" is looked up, while "demo.lda" and "old/demo"
  // are taken as written.
  const bool path = league.find('/') != std::string::npos || ends_with_folded(league, ".LDA");
  if (!path) return {LeagueFilesNamed(league, encoding), league + ".LDA", league + ".BDA", true};
  std::string bowlers = league;
  if (ends_with_folded(league, ".LDA")) {
    // The third character from the end is the L of the suffix, and its case alone decides:
    // "demo.lda" gives "demo.bda", "DEMO.LDA" gives "DEMO.BDA".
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
  // The kind is checked again on the open descriptor, since the path may have changed after the
  // caller's stat. errno is read before close can alter it.
  code = fd < 0                                           ? code_for_errno(errno)
         : fstat(fd, &st) != 0                            ? code_for_errno(errno)
         : !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode) ? code::kPathFileAccess
                                                          : 0;
  if (code != 0 && fd >= 0) ::close(fd);
  return code == 0 ? fd : -1;
}

// Copies the rest of from into to, up to limit bytes: 0, or the errno of the
// read or the write that failed; too_long when more is left.
int CopyUpTo(int from, int to, std::size_t limit, bool& too_long) {
  char piece[1 << 16];
  for (std::size_t copied = 0;;) {
    const long n = read_some(from, piece, sizeof piece);
    if (n <= 0) return n < 0 ? errno : 0;
    copied += static_cast<std::size_t>(n);
    // Tested before writing, so the piece that crosses the limit is not copied; exactly limit
    // bytes still pass.
    if ((too_long = copied > limit)) return 0;
    if (const int err = write_all(to, std::string_view(piece, static_cast<std::size_t>(n))))
      return err;
  }
}

std::shared_ptr<const int> Held(int fd) {
  return std::shared_ptr<const int>(new int(fd), [](const int* held) {
    ::close(*held);
    delete held;
  });
}
}  // namespace

ScheduleCopy CopySchedule(const std::string& path) {
  ScheduleCopy copy;
  struct stat st {};
  // When stat fails, pipe is false and the regular open supplies the failure code.
  const bool pipe = stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  const int fd = pipe ? OpenPipe(path, copy.code) : open_regular_for_input(path, copy.code);
  if (fd < 0) return copy;
  std::string folder;
  const int to = open_unnamed_temporary(copy.code, folder);
  if (to < 0) {
    copy.note = folder + " cannot hold the schedule";
    ::close(fd);
    return copy;
  }
  // From here the temporary file closes itself on every way out; only fd is closed by hand.
  const std::shared_ptr<const int> held = Held(to);
  const int err = CopyUpTo(fd, to, kLongestSchedule, copy.too_long);
  ::close(fd);
  copy.code = err != 0 ? code_for_errno(err) : 0;
  // A schedule that is too long leaves code 0 and no fd, so callers must look at too_long as well.
  if (err == 0 && !copy.too_long) copy.fd = held;
  return copy;
}

ScheduleSource SourceOf(std::shared_ptr<const int> copy) {
  // Each source keeps its own offset and pread leaves the shared one alone, which stands at the
  // end after copying. Without a copy it reads as empty.
  return [fd = std::move(copy), at = off_t{0}](char* buf, std::size_t cap) mutable -> long {
    if (!fd) return 0;
    ssize_t n = 0;
    while ((n = ::pread(*fd, buf, cap, at)) < 0 && errno == EINTR) {
    }
    if (n > 0) at += n;
    return n;
  };
}

}  // namespace pt::sheet
