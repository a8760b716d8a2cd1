#include "toolkit/text/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"

namespace pt {

namespace {

// 0 when the name can stand for a file of the current directory.
int check_name(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return code::kBadFileName;
  return 0;
}

}  // namespace

bool has_entry(const std::string& dir, std::string_view name) {
  // Only a name of the directory itself; "a/b" is no entry of it.
  if (check_name(name) != 0) return false;
  struct stat st {};
  return fstatat(AT_FDCWD, (dir + "/" + std::string(name)).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> folded_entries(const std::string& dir, std::string_view name) {
  std::vector<std::string> found;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return found;
  while (const dirent* e = readdir(d)) {
    const std::string_view entry(e->d_name);
    // ASCII folding only: the programs' names are ASCII.
    if (equals_folded(entry, name)) found.emplace_back(entry);
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<std::string> find_entry(const std::string& dir, std::string_view name) {
  if (has_entry(dir, name)) return std::string(name);
  std::vector<std::string> found = folded_entries(dir, name);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

int open_for_input(std::string_view name, int& code) {
  if ((code = check_name(name)) != 0) return -1;
  const std::optional<std::string> entry = find_entry(".", name);
  if (!entry) {
    code = code::kFileNotFound;
    return -1;
  }
  return open_regular_for_input(*entry, code);
}

int open_regular_for_input(const std::string& path, int& code) {
  // Not blocking: a FIFO would wait for a writer here.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    code = code_for_errno(errno);
    return -1;
  }
  // A directory, a device (/dev/zero never ends), a FIFO or a socket opens
  // for reading on this host; the programs cannot use it.
  struct stat st {};
  int failure = 0;
  if (fstat(fd, &st) != 0)
    failure = code_for_errno(errno);
  else if (!S_ISREG(st.st_mode))
    failure = code::kPathFileAccess;
  const int flags = failure == 0 ? fcntl(fd, F_GETFL) : -1;
  if (failure == 0 && (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
    failure = code_for_errno(errno);
  if (failure != 0) {
    ::close(fd);
    code = failure;
    return -1;
  }
  code = 0;
  return fd;
}

namespace {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a link names, link after link, whether it exists or not (the
// path itself when it is no link): 0, or the failure code.
constexpr int kMostLinks = 40;  // as the host follows them
int followed(const std::string& path, std::string& target) {
  target = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    std::string named(PATH_MAX, '\0');
    const ssize_t n = readlink(target.c_str(), named.data(), named.size());
    if (n <= 0) return n == 0 ? code::kPathNotFound : code_for_errno(errno);
    named.resize(static_cast<std::size_t>(n));
    // A relative link names a file of the link's own folder.
    const std::string folder = folder_of(target);
    if (named.front() != '/' && target.find('/') != std::string::npos)
      named = (folder == "/" ? "" : folder) + "/" + named;
    target = std::move(named);
  }
  return code_for_errno(ELOOP);
}

// A device or FIFO, written where it is; a FIFO without a reader fails now.
int open_in_place(const std::string& target, int& code) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    code = code_for_errno(errno);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  code = 0;
  return fd;
}

// The spool of a target whose folder takes no new file. A TMPDIR that
// cannot take it is named in note.
int open_spool(int& code, std::string& note) {
  std::string folder;
  const int fd = open_unnamed_temporary(code, folder);
  if (fd < 0) note = folder + " cannot hold the bytes until they go over it";
  return fd;
}

// Held from the room check to the final length, so that two runs onto one
// target take turns instead of leaving one's bytes over the other's.
class TargetLock {
 public:
  explicit TargetLock(int fd) : fd_(fd) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~TargetLock() { ::flock(fd_, LOCK_UN); }
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;

 private:
  int fd_;
};

// SIGINT, SIGTERM and SIGHUP held back for its lifetime, then delivered.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, sig);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace

int open_unnamed_temporary(int& code, std::string& folder) {
  const char* tmpdir = std::getenv("TMPDIR");
  const bool named = tmpdir != nullptr && tmpdir[0] == '/';
  const std::string path = named ? tmpdir : "/tmp";
  int fd = ::open(path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {  // a file system without unnamed files: named, then unlinked
    std::string name = path + "/.pintally-spool.XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  code = fd < 0 ? code_for_errno(errno) : 0;
  if (fd < 0) folder = (named ? "TMPDIR " : "") + path;
  return fd;
}

ReplacingOutput open_replacing_output(std::string_view name, int& code) {
  if ((code = check_name(name)) != 0) return {};
  return open_replacing_path(find_entry(".", name).value_or(std::string(name)), code);
}

ReplacingOutput open_replacing_path(const std::string& path, int& code) {
  ReplacingOutput out;
  if (path.empty()) {
    code = code::kBadFileName;
    return out;
  }
  if ((code = followed(path, out.target)) != 0) return out;
  struct stat st {};
  const bool exists = ::stat(out.target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    code = code::kPathFileAccess;
    return out;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    out.fd = open_in_place(out.target, code);
    return out;
  }
  // A file this user may not write is not replaced either (75); opened
  // without O_TRUNC, it keeps every byte.
  const int target_fd = exists ? ::open(out.target.c_str(), O_WRONLY | O_CLOEXEC) : -1;
  if (exists && target_fd < 0) {
    code = code_for_errno(errno);
    return out;
  }
  std::string temporary = folder_of(out.target) + "/." + base_of(out.target) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A folder that takes no new file may still hold a target that can be
    // written: the bytes wait in a spool until they can all go over it.
    if (exists && (err == EACCES || err == EPERM)) {
      out.fd = open_spool(code, out.note);
      if (out.fd >= 0)
        out.spooled_target = target_fd;
      else
        ::close(target_fd);
      return out;
    }
    if (target_fd >= 0) ::close(target_fd);
    code = code_for_errno(err);
    return out;
  }
  if (target_fd >= 0) ::close(target_fd);
  // The new file gets the old one's permissions, or those a new file gets.
  mode_t mode = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  out.fd = fd;
  out.temporary = std::move(temporary);
  code = 0;
  return out;
}

int write_spool_over_target(const ReplacingOutput& output) {
  if (output.spooled_target < 0) return 0;
  const off_t size = lseek(output.fd, 0, SEEK_END);
  if (size < 0 || lseek(output.fd, 0, SEEK_SET) != 0) return code_for_errno(errno);
  const TargetLock lock(output.spooled_target);
  // Room first: a full disk or a file size limit fails here, before the
  // first old byte is touched; a room check that fails part way leaves the
  // target at its old length.
  struct stat before {};
  if (fstat(output.spooled_target, &before) != 0) return code_for_errno(errno);
  if (size > 0) {
    const int err = posix_fallocate(output.spooled_target, 0, size);
    if (err != 0) {
      if (ftruncate(output.spooled_target, before.st_size) != 0) return code_for_errno(errno);
      return code_for_errno(err);
    }
  }
  const SignalsHeld held;  // a signal now would leave a file of two runs
  char buffer[64 * 1024];
  for (off_t at = 0; at < size;) {
    const long n = read_some(output.fd, buffer, sizeof buffer);
    if (n <= 0) return n == 0 ? code::kIoError : code_for_errno(errno);
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    if (const int err = write_all(output.spooled_target, bytes)) return code_for_errno(err);
    at += n;
  }
  if (ftruncate(output.spooled_target, size) != 0 || fsync(output.spooled_target) != 0)
    return code_for_errno(errno);
  return 0;
}

int commit_replacing_output(const ReplacingOutput& output) {
  if (output.temporary.empty()) return 0;
  if (::rename(output.temporary.c_str(), output.target.c_str()) == 0) return 0;
  const int code = code_for_errno(errno);
  ::unlink(output.temporary.c_str());
  return code;
}

std::string temporary_file_failure(int err) {
  return std::string("temporary file: ") + std::strerror(err);
}

}  // namespace pt
