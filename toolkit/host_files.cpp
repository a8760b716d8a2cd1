#include "host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "error_codes.h"

namespace pt {

namespace {

// ASCII folding only: the programs' names are ASCII, and a locale must not
// make two different byte strings equal.
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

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
    if (equal_folded(entry, name)) found.emplace_back(entry);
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
  const int fd = ::open(entry->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    code = code_for_errno(errno);
    return -1;
  }
  // A directory opens for reading on this host; the programs cannot use it.
  struct stat st {};
  int failure = 0;
  if (fstat(fd, &st) != 0)
    failure = code_for_errno(errno);
  else if (S_ISDIR(st.st_mode))
    failure = code::kPathFileAccess;
  if (failure != 0) {
    ::close(fd);
    code = failure;
    return -1;
  }
  code = 0;
  return fd;
}

int open_for_output(std::string_view name, int& code) {
  if ((code = check_name(name)) != 0) return -1;
  // Writing into the existing match keeps one file, whatever its case.
  const std::string target = find_entry(".", name).value_or(std::string(name));
  // A directory fails here with EISDIR, which maps to 75.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    code = code_for_errno(errno);
    return -1;
  }
  code = 0;
  return fd;
}

}  // namespace pt
