#include "toolkit/text/file_sender.h"

#include <fcntl.h>

#include <utility>

#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"

namespace pt {

namespace {
// How much of the file piles up before it is sent on to the disk: the
// device writes it while the run goes on.
constexpr std::size_t kSendOn = 4 * 1024 * 1024;
}  // namespace

FileSender::FileSender(int fd, std::size_t written)
    : fd_(fd), written_(written), thread_([this] { run(); }) {}

FileSender::~FileSender() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int FileSender::send(std::string& block) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !waiting_; });
  if (failure_ != 0) {
    block.clear();
    return failure_;
  }
  next_.swap(block);
  // An emptied block with its room, where the thread has given one back:
  // fresh room for every block would cost a fault a page.
  block.swap(spare_);
  block.clear();
  waiting_ = true;
  lock.unlock();
  changed_.notify_all();
  return 0;
}

int FileSender::drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !waiting_ && !busy_; });
  return failure_;
}

void FileSender::run() {
  for (;;) {
    std::string block;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return waiting_ || ending_; });
      if (!waiting_) return;  // ending, and nothing left
      block.swap(next_);
      waiting_ = false;
      busy_ = true;
    }
    changed_.notify_all();  // room for the next block
    const int code = failure_ == 0 ? write_block(block) : 0;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
      if (failure_ == 0) failure_ = code;
      if (block.capacity() > spare_.capacity()) spare_.swap(block);
    }
    changed_.notify_all();
  }
}

int FileSender::write_block(const std::string& block) {
  if (const int err = write_all(fd_, block)) return code_for_errno(err);
  written_ += block.size();
  if (written_ - sent_ >= kSendOn) {
    // Only a hint: where it fails, a sync writes the bytes all the same.
    ::sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(written_ - sent_),
                      SYNC_FILE_RANGE_WRITE);
    sent_ = written_;
  }
  return 0;
}

}  // namespace pt
