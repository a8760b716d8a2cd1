/*
 * Decides from file type, permission and first bytes whether a path can be started; any failed
 * step answers false.
 */
#include "launcher/runnable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "toolkit/text/fd_io.h"

namespace pt::launcher {

namespace {

// The first bytes of the file, as many as it has up to n.
std::size_t ReadHead(int fd, char* head, std::size_t n) {
  std::size_t got = 0;
  // A read may return fewer bytes than asked, so it repeats until n, the end of the file or an
  // error.
  while (got < n) {
    const long r = read_some(fd, head + got, n - got);
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

}  // namespace

bool RunsOnThisHost(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a program counts. Testing for a regular file first also keeps
  // the open below from blocking on a FIFO.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::access(path.c_str(), X_OK) != 0) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  const std::size_t got = ReadHead(fd, head, sizeof head);
  ::close(fd);
  // The literal is split because \x would take the E as a further hex digit.
  const bool elf = got == 4 && std::memcmp(head,
                                           "\x7f"
                                           "ELF",
                                           4) == 0;
  const bool script = got >= 2 && head[0] == '#' && head[1] == '!';
  return elf || script;
}

}  // namespace pt::launcher
