#include "toolkit/text/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"
#include "toolkit/text/unfinished_file.h"

namespace pt {

namespace {
// How much of a temporary file piles up before it is sent on to the disk:
// the device writes it while the run goes on.
constexpr std::size_t kSendOn = 4 * 1024 * 1024;
}  // namespace

std::optional<ReplacingFile> ReplacingFile::opened(ReplacingOutput output, std::string* note) {
  if (output.fd < 0) {
    if (note) *note = std::move(output.note);
    return std::nullopt;
  }
  return ReplacingFile(std::move(output));
}

std::optional<ReplacingFile> ReplacingFile::open_name(std::string_view name, int& code,
                                                      std::string* note) {
  return opened(open_replacing_output(name, code), note);
}

std::optional<ReplacingFile> ReplacingFile::open_path(const std::string& path, int& code,
                                                      std::string* note) {
  return opened(open_replacing_path(path, code), note);
}

ReplacingFile::ReplacingFile(ReplacingOutput output) : output_(std::move(output)) {
  // Registered before the first byte, so that a signal can remove it.
  if (!output_.temporary.empty()) unfinished_file::set(output_.temporary);
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : output_(std::move(other.output_)),
      pending_(std::move(other.pending_)),
      put_(other.put_),
      sent_(other.sent_),
      open_(std::exchange(other.open_, false)) {}

int ReplacingFile::write_out(std::string_view bytes) {
  // A large block goes out as it is, without a copy.
  if (pending_.empty() && bytes.size() >= kFileBuffer) return put(bytes);
  pending_.append(bytes);
  return pending_.size() >= kFileBuffer ? flush() : 0;
}

int ReplacingFile::flush() {
  const int code = put(pending_);
  pending_.clear();
  return code;
}

int ReplacingFile::put(std::string_view bytes) {
  if (const int err = write_all(output_.fd, bytes)) return code_for_errno(err);
  put_ += bytes.size();
  if (!output_.temporary.empty() && put_ - sent_ >= kSendOn) {
    // Only a hint: where it fails, the commit's sync writes the bytes all the same.
    ::sync_file_range(output_.fd, static_cast<off_t>(sent_), static_cast<off_t>(put_ - sent_),
                      SYNC_FILE_RANGE_WRITE);
    sent_ = put_;
  }
  return 0;
}

int ReplacingFile::close_file() {
  int code = 0;
  for (int* fd : {&output_.spooled_target, &output_.fd}) {
    const int open_fd = std::exchange(*fd, -1);
    // A close the signal interrupted has still released the descriptor.
    if (open_fd >= 0 && ::close(open_fd) != 0 && errno != EINTR) code = code_for_errno(errno);
  }
  return code;
}

int ReplacingFile::commit() {
  if (!open_) return 0;
  int code = flush();
  if (code == 0 && spooled()) {
    code = write_spool_over_target(output_);  // syncs the target
  } else if (code == 0 && ::fsync(output_.fd) != 0 && errno != EINVAL && errno != EROFS) {
    // A device without a disk behind it (a terminal, /dev/null) cannot sync.
    code = code_for_errno(errno);
  }
  const int closed = close_file();
  if (code == 0) code = closed;
  if (code == 0) code = commit_replacing_output(output_);  // removes it when the rename fails
  if (code != 0 && !output_.temporary.empty()) ::unlink(output_.temporary.c_str());
  finished();
  return code;
}

void ReplacingFile::commit_quietly() {
  if (!open_) return;
  if (flush() != 0) return abandon();
  write_spool_over_target(output_);
  close_file();
  commit_replacing_output(output_);
  finished();
}

void ReplacingFile::abandon() {
  if (!open_) return;
  close_file();
  if (!output_.temporary.empty()) ::unlink(output_.temporary.c_str());
  finished();
}

void ReplacingFile::finished() {
  open_ = false;
  pending_.clear();
  if (!output_.temporary.empty()) unfinished_file::clear();
}

}  // namespace pt
