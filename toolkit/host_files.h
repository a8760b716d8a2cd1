// File names of the programs on this host. The programs form upper-case
// names ("LEAGUE.LDA"); on disk the case may differ. A name is looked up in
// its directory by comparing entries, never as a pattern: "*", "?" and blanks
// are plain characters. An exact match wins, and is looked up first, so that
// it is found in a directory that may be entered but not listed; otherwise
// the entries that match when ASCII letters are folded, taken in byte order
// of their names, and the first of them is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

// The entry of dir that stands for name, or nothing.
std::optional<std::string> find_entry(const std::string& dir, std::string_view name);

// Whether dir has an entry of exactly that name (of any kind).
bool has_entry(const std::string& dir, std::string_view name);

// The entries of dir that match name when ASCII letters are folded (the
// exact one among them), in byte order; none when dir cannot be listed.
std::vector<std::string> folded_entries(const std::string& dir, std::string_view name);

// Open a file of the current directory. Return a file descriptor, or -1 with
// the failure code in code: 53 no such file, 75 a directory or no access,
// 64 a name that is empty or holds "/" or NUL, others by code_for_errno.
int open_for_input(std::string_view name, int& code);
// Output creates the file, or empties the existing match.
int open_for_output(std::string_view name, int& code);

}  // namespace pt
