// A file that replaces its target only once it is complete. The bytes go to
// a temporary file beside the target (see open_replacing_output), which is
// renamed over the target at the commit; every other way out (a failure, an
// abandon, an exception, a signal that ends the program while the unfinished
// file is registered) removes it and leaves the target as it was. Where no
// file can be made beside the target, the bytes are spooled and written over
// the target at the commit, once it has room for them. A target that is no
// regular file (a device, a FIFO) is written in place.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/text/file_sender.h"
#include "toolkit/text/host_files.h"

namespace pt {

class ReplacingFile {
 public:
  // The file the name stands for in the current directory, or the path as
  // it is; nothing, with the failure code in code, when it cannot be opened
  // (and in note, when given, a failure that is not the target's).
  static std::optional<ReplacingFile> open_name(std::string_view name, int& code,
                                                std::string* note = nullptr);
  static std::optional<ReplacingFile> open_path(const std::string& path, int& code,
                                                std::string* note = nullptr);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&&) = delete;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() { abandon(); }

  // Whether the target is written where it is, byte by byte (a device).
  bool in_place() const { return output_.temporary.empty() && !spooled(); }
  // Whether the bytes wait in a spool until the commit writes them over the target.
  bool spooled() const { return output_.spooled_target >= 0; }

  // From now on, a temporary file's bytes past its first 8 MB are written
  // by a thread of their own (see FileSender), for a program that makes a
  // big file line by line meanwhile; it holds a few MB more while it does.
  void write_in_background();

  // The bytes, gathered into large writes: 0 or the failure code. Inline
  // where they only join the others: a run writes a line at a time.
  int write(std::string_view bytes) {
    if (pending_.size() + bytes.size() >= block_) return write_out(bytes);
    pending_.append(bytes);
    return 0;
  }
  // Everything written and on the disk (where the device has one), the file
  // closed and in the target's place: 0, or the failure code with the
  // temporary file removed.
  int commit();
  // The same without waiting for the disk, where a failure cannot be
  // reported: the target keeps what it held if a write fails.
  void commit_quietly();
  // The file closed and the temporary file removed; a target written in
  // place keeps what it was given.
  void abandon();

 private:
  static constexpr std::size_t kFileBuffer = 64 * 1024;
  // The blocks handed to the thread that writes them: large, so that the
  // handing costs little.
  static constexpr std::size_t kSentBlock = 1024 * 1024;
  // Where a file written in the background gets its thread: a smaller one
  // is done before a thread and its blocks would pay for themselves.
  static constexpr std::size_t kBackgroundFrom = 8 * 1024 * 1024;

  static std::optional<ReplacingFile> opened(ReplacingOutput output, std::string* note);
  explicit ReplacingFile(ReplacingOutput output);
  // The bytes with those pending, where they fill the buffer.
  int write_out(std::string_view bytes);
  int flush();
  // The bytes to the file, here; past kBackgroundFrom, a file written in
  // the background gets its thread.
  int put(std::string_view bytes);
  // Every block handed to the thread written, the thread ended: 0 or the code.
  int stop_sender();
  // The descriptors closed: 0, or the failure code of the close.
  int close_file();
  void finished();

  ReplacingOutput output_;
  std::size_t block_;        // pending bytes from which they go out
  bool background_ = false;  // asked for, thread not yet made
  std::size_t put_ = 0;      // bytes put on the file here
  std::string pending_;      // written, not yet on the file
  // Made once a file written in the background is big enough.
  std::unique_ptr<FileSender> sender_;
  bool open_ = true;  // neither committed nor abandoned
};

}  // namespace pt
