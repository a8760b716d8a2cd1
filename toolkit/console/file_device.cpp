#include "toolkit/console/file_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/console/stream_output.h"
#include "toolkit/error_codes.h"
#include "toolkit/host_files.h"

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

class FileOutput : public StreamOutput {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  ~FileOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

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
    return code;
  }

  void hand_over_quietly() override { flush(); }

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

  int fd_;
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
  const int fd = open_for_output(name, code);
  if (fd < 0) return nullptr;
  return std::make_unique<FileOutput>(fd);
}

// A directory opens for reading on this host but is no file, as in open_for_input.
std::unique_ptr<InputDevice> open_located_input(const std::string& path, int& code) {
  if (path.empty()) {
    code = code::kFileNotFound;
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    code = code_for_errno(errno);
    return nullptr;
  }
  struct stat st {};
  code = 0;
  if (fstat(fd, &st) != 0) code = code_for_errno(errno);
  if (code == 0 && S_ISDIR(st.st_mode)) code = code::kPathFileAccess;
  if (code != 0) {
    ::close(fd);
    return nullptr;
  }
  return input_on(fd);
}

}  // namespace pt
