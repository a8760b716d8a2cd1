#include "toolkit/text/replacing_file.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"
#include "toolkit/text/unfinished_file.h"

namespace pt {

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

ReplacingFile::ReplacingFile(ReplacingOutput output)
    : output_(std::move(output)), block_(kFileBuffer) {
  // Registered before the first byte, so that a signal can remove it.
  if (!output_.temporary.empty()) unfinished_file::set(output_.temporary);
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : output_(std::move(other.output_)),
      block_(other.block_),
      background_(other.background_),
      put_(other.put_),
      pending_(std::move(other.pending_)),
      sender_(std::move(other.sender_)),
      open_(std::exchange(other.open_, false)) {}

void ReplacingFile::write_in_background() {
  background_ = open_ && !output_.temporary.empty() && !spooled();
}

int ReplacingFile::write_out(std::string_view bytes) {
  // A large block goes out as it is, without a copy, where no thread has
  // blocks of the file in hand.
  if (!sender_ && pending_.empty() && bytes.size() >= block_) return put(bytes);
  pending_.append(bytes);
  return pending_.size() >= block_ ? flush() : 0;
}

int ReplacingFile::flush() {
  if (pending_.empty()) return 0;
  if (sender_) {
    const int code = sender_->send(pending_);
    pending_.reserve(block_);
    return code;
  }
  const int code = put(pending_);
  pending_.clear();
  return code;
}

int ReplacingFile::put(std::string_view bytes) {
  if (const int err = write_all(output_.fd, bytes)) return code_for_errno(err);
  put_ += bytes.size();
  if (background_ && put_ >= kBackgroundFrom) {
    // A file this big is worth a thread: from here on its blocks go to it.
    sender_ = std::make_unique<FileSender>(output_.fd, put_);
    block_ = kSentBlock;
    background_ = false;
  }
  return 0;
}

int ReplacingFile::stop_sender() {
  if (!sender_) return 0;
  const int code = sender_->drain();
  sender_.reset();
  return code;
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
  if (const int sent = stop_sender(); code == 0) code = sent;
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
  if (flush() != 0 || stop_sender() != 0) return abandon();
  write_spool_over_target(output_);
  close_file();
  commit_replacing_output(output_);
  finished();
}

void ReplacingFile::abandon() {
  if (!open_) return;
  stop_sender();  // before the close: the thread may still write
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
