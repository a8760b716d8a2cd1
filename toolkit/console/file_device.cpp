#include "toolkit/console/file_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/console/stream_output.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/host_files.h"
#include "toolkit/text/unfinished_file.h"

namespace pt {

namespace {

constexpr std::size_t kFileBuffer = 64 * 1024;

class FileInput : public InputDevice {
 public:
  explicit FileInput(int fd)
      : InputDevice([fd](char* buf, std::size_t cap) -> long {
          for (;;) {
            ssize_t n = ::read(fd, buf, cap);
            if (n < 0 && errno == EINTR) continue;
            return static_cast<long>(n);
          }
        }),
        fd_(fd) {}
  ~FileInput() override { ::close(fd_); }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

 private:
  int fd_;
};

// Written to a temporary file beside the target, which takes the target's
// place at the close: a run that fails or is cut short leaves the target as
// it was (see open_replacing_output).
class FileOutput : public StreamOutput {
 public:
  explicit FileOutput(ReplacingOutput output) : output_(std::move(output)), fd_(output_.fd) {
    if (!output_.temporary.empty()) unfinished_file::set(output_.temporary);
  }
  ~FileOutput() override {
    if (fd_ >= 0) ::close(fd_);
    if (!output_.temporary.empty() && !committed_) {
      ::unlink(output_.temporary.c_str());
      unfinished_file::clear();
    }
  }
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  // The temporary file goes (the destructor removes it) and the target is as
  // it was; a device written in place gets what it was given.
  int close_unfinished() override { return output_.temporary.empty() ? close() : 0; }

 protected:
  int put(std::string_view bytes) override {
    pending_.append(bytes);
    return pending_.size() >= kFileBuffer ? flush() : 0;
  }

  int hand_over() override {
    int code = flush();
    // A device without a disk behind it (a terminal, /dev/null) cannot sync.
    if (code == 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
      code = code_for_errno(errno);
    }
    if (::close(fd_) != 0 && code == 0 && errno != EINTR) code = code_for_errno(errno);
    fd_ = -1;
    if (code == 0) code = commit();
    return code;
  }

  void hand_over_quietly() override {
    if (flush() != 0) return;  // the target keeps what it held
    ::close(fd_);
    fd_ = -1;
    commit();
  }

 private:
  // Writes what is pending; returns 0 or a failure code.
  int flush() {
    std::size_t done = 0;
    while (done < pending_.size()) {
      ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        pending_.erase(0, done);
        return code_for_errno(err);
      }
      done += static_cast<std::size_t>(n);
    }
    pending_.clear();
    return 0;
  }

  int commit() {
    committed_ = true;
    unfinished_file::clear();
    return commit_replacing_output(output_);
  }

  ReplacingOutput output_;
  int fd_;
  bool committed_ = false;
  std::string pending_;  // written, not yet on the file
};

std::unique_ptr<InputDevice> input_on(int fd) {
  if (fd < 0) return nullptr;
  return std::make_unique<FileInput>(fd);
}

}  // namespace

std::unique_ptr<InputDevice> open_file_input(std::string_view name, int& code) {
  return input_on(open_for_input(name, code));
}

std::unique_ptr<OutputDevice> open_file_output(const DeviceHost&, std::string_view name,
                                               int& code) {
  ReplacingOutput output = open_replacing_output(name, code);
  if (output.fd < 0) return nullptr;
  return std::make_unique<FileOutput>(std::move(output));
}

std::unique_ptr<InputDevice> open_located_input(const std::string& path, int& code) {
  if (path.empty()) {
    code = code::kFileNotFound;
    return nullptr;
  }
  return input_on(open_regular_for_input(path, code));
}

}  // namespace pt
