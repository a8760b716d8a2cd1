#include "toolkit/printer/device_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

using Clock = std::chrono::steady_clock;

// While a printer does not take bytes its status is looked at this often, so
// paper running out is reported at once and not after the stall limit.
constexpr int kStatusIntervalMs = 500;
// Some drivers (the parallel lp driver) say "ready" to poll and then refuse
// the write; this pause keeps such a wait from spinning.
constexpr int kRetryPauseMs = 10;

// A reader that went away must make the write fail, not end the program:
// SIGPIPE is held while writing and a pending one is taken back afterwards.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHeld() {
    if (broke_) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  void pipe_broke() { broke_ = true; }

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool broke_ = false;
};

class DeviceJob : public PrinterJob {
 public:
  DeviceJob(int fd, DeviceSettings settings) : fd_(fd), settings_(std::move(settings)) {}
  ~DeviceJob() override { release(); }

  int write(std::string_view bytes) override {
    if (int code = status_code()) return code;
    SigpipeHeld held;
    std::size_t done = 0;
    auto last_progress = Clock::now();
    bool refused_after_ready = false;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        last_progress = Clock::now();
        refused_after_ready = false;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        if (errno == EPIPE) held.pipe_broke();
        return code_for_write_error(errno);
      }
      auto left = settings_.stall_limit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                              Clock::now() - last_progress);
      if (left.count() <= 0) {
        int code = status_code();
        return code != 0 ? code : code::kDeviceTimeout;
      }
      if (refused_after_ready) ::poll(nullptr, 0, kRetryPauseMs);
      pollfd p{fd_, POLLOUT, 0};
      int wait_ms = static_cast<int>(std::min<long long>(left.count(), kStatusIntervalMs));
      refused_after_ready = ::poll(&p, 1, wait_ms) > 0;
      if (int code = status_code()) return code;
    }
    return 0;
  }

  int close() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return code_for_write_error(errno);
    return 0;
  }

  void abandon() override { release(); }

 private:
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int status_code() const {
    if (!settings_.read_status) return 0;
    std::optional<int> status = settings_.read_status(fd_);
    return status ? code_for_lp_status(*status) : 0;
  }

  int code_for_write_error(int err) const {
    if (err == ENOSPC) return code::kOutOfPaper;  // the lp driver's "out of paper"
    if (err == EIO || err == ENODEV || err == ENXIO) {
      int code = status_code();
      return code != 0 ? code : code::kDeviceFault;
    }
    return code::kIoError;
  }

  int fd_;
  DeviceSettings settings_;
};

}  // namespace

DevicePrinter::DevicePrinter(std::string path, DeviceSettings settings)
    : path_(std::move(path)), settings_(std::move(settings)) {}

std::unique_ptr<PrinterJob> DevicePrinter::open(int& code) {
  // No O_CREAT: a device that is not there must not become a file. O_APPEND
  // lets a regular file stand in for a printer that keeps every job.
  int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_APPEND);
  if (fd < 0) {
    code = code::kDeviceUnavailable;
    return nullptr;
  }
  code = 0;
  return std::make_unique<DeviceJob>(fd, settings_);
}

}  // namespace pt
