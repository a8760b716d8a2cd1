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
// A file by its path, as it is: only a regular file is read (75 for a
// directory, a device, a FIFO or a socket), and the open never waits.
int open_regular_for_input(const std::string& path, int& code);

// An unnamed file of the host's temporary folder (TMPDIR, or /tmp), open to
// read and write: it goes with the program however the program ends. -1
// with the failure code in code and, in folder, the folder as a message
// names it ("TMPDIR /nope", or "/tmp"), so that its fault is not taken for
// another file's.
int open_unnamed_temporary(int& code, std::string& folder);

// What a spool in a temporary file says when it could not be made, written
// or read back, by the errno of the failure: "temporary file: " and why.
std::string temporary_file_failure(int err);

// Output that replaces its target only once it is complete. The target is
// the existing match of the name in the current directory, or the name; a
// link is followed, link after link, to the file it names, whether that file
// exists yet or not. A target that cannot be written (read-only, 75) is
// refused. An absent or regular target is written to a temporary file beside
// it (temporary is its path), which commit_replacing_output renames over the
// target: the name then stands for a new file, and other hard links of the
// old one keep the old bytes. Where the folder takes no new file but the
// target can be written, the bytes go to a spool file of the host's
// temporary folder (no name; it vanishes with the program) and are written
// over the target at the commit, once the target has room for all of them:
// then the file itself is rewritten, and its other hard links see the new
// bytes. Any other target (a device such as /dev/null, a FIFO with a reader)
// is written in place (temporary is empty). A FIFO without a reader fails at
// once (68) instead of waiting for one. ReplacingFile (replacing_file.h) is
// the writer that uses these; an output writes through it.
struct ReplacingOutput {
  int fd = -1;  // where the bytes go
  std::string temporary;
  std::string target;
  int spooled_target = -1;  // the target, open, for bytes spooled in fd
  std::string note;         // a failure that is not the target's (the spool's folder)
};
ReplacingOutput open_replacing_output(std::string_view name, int& code);
// The same for a path, taken as it is (no lookup in the current directory).
ReplacingOutput open_replacing_path(const std::string& path, int& code);
// For a spooled output, after the last byte: room for every byte of the
// spool made sure of in the target before its first byte is touched (or the
// failure code, the target as it was), then the target written with them,
// cut to their length and on the disk, all under an exclusive lock of the
// target (flock), so that another run writing over it waits its turn. SIGINT, SIGTERM and SIGHUP
// wait while it is written. 0 for any other output.
int write_spool_over_target(const ReplacingOutput& output);
// After the last byte and the close of fd: the temporary file takes the
// target's place (0), or is removed (the failure code).
int commit_replacing_output(const ReplacingOutput& output);

}  // namespace pt
