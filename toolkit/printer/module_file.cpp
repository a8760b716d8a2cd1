/*
 * Examines a module file before loading and words the first reason to refuse it. module_file_fault
 * opens the file once and checks its type, its mode, the folders holding it and finally, through
 * cut_short, whether the ELF headers and segments fit in its size. The checks run in that order
 * and stop at the first fault; an empty string means none was found.
 */
#include "toolkit/printer/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

namespace pt {

namespace {

constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// The mask drops the file type bits: a regular file's 0100664 becomes "664".
std::string mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

// The folder named in the path and the one the file really is in (through links).
std::set<std::string> holding_folders(const std::string& path) {
  namespace fs = std::filesystem;
  std::set<std::string> folders;
  const fs::path named = fs::path(path).parent_path();
  // A bare file name has no parent path, so "." stands for the current folder. The set keeps a
  // folder reached both ways from being looked at twice.
  folders.insert(named.empty() ? "." : named.string());
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  if (!error) folders.insert(real.parent_path().string());
  return folders;
}

std::string writable_folder(const std::string& path) {
  for (const std::string& folder : holding_folders(path)) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & kOthersWrite) != 0)
      return "its folder " + folder + " (mode " + mode_text(st.st_mode) +
             ") may be written by others than its owner";
  }
  return {};
}

// Subtracts instead of adding, because offset + size taken from a damaged header could wrap round
// and seem to fit. For a 100-byte file, offset 90 with size 20 fails, as 20 exceeds the 10 left.
bool ends_within(std::uint64_t offset, std::uint64_t size, std::uint64_t file_size) {
  return offset <= file_size && size <= file_size - offset;
}

// A 64-bit ELF file whose headers or segments end past its last byte; other
// files are left to the loader, which names what is wrong with them.
std::string cut_short(int fd, std::uint64_t file_size) {
  Elf64_Ehdr header{};
  const ssize_t got = ::pread(fd, &header, sizeof header, 0);
  if (got < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64)
    return {};
  const std::string fault =
      "shorter (" + std::to_string(file_size) + " bytes) than its ELF headers say";
  if (got < static_cast<ssize_t>(sizeof header)) return fault;
  if (!ends_within(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize, file_size) ||
      !ends_within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, file_size))
    return fault;
  // The loop below steps by sizeof(Elf64_Phdr), so with another entry size it would read at wrong
  // offsets.
  if (header.e_phentsize != sizeof(Elf64_Phdr)) return {};
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    const off_t at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
    if (::pread(fd, &segment, sizeof segment, at) != static_cast<ssize_t>(sizeof segment))
      return fault;
    // Measures p_filesz and not p_memsz: a segment may rightly be larger in memory, where the rest
    // is filled with zeros.
    if (!ends_within(segment.p_offset, segment.p_filesz, file_size)) return fault;
  }
  return {};
}

}  // namespace

std::string module_file_fault(const std::string& path) {
  // Not blocking: a FIFO would wait here for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  // Type, mode and size come from the open descriptor, so they describe the same file that
  // cut_short reads.
  struct stat st {};
  std::string fault;
  if (::fstat(fd, &st) != 0)
    fault = "cannot be examined";
  else if (!S_ISREG(st.st_mode))
    fault = "not a regular file";
  else if ((st.st_mode & kOthersWrite) != 0)
    fault = "may be written by others than its owner (mode " + mode_text(st.st_mode) + ")";
  else if (fault = writable_folder(path); fault.empty())
    fault = cut_short(fd, static_cast<std::uint64_t>(st.st_size));
  ::close(fd);
  return fault;
}

}  // namespace pt
