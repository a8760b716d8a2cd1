// DevicePrinter with regular files, FIFOs and /dev/full standing in for a
// printer device, and a status source standing in for the port's lines.
#include "toolkit/printer/device_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "toolkit/printer/host_printer.h"
#include "toolkit/text/error_codes.h"
#ifdef PT_WITH_CUPS
#include "toolkit/printer/spooler_printer.h"
#endif

namespace pt {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The lines of a printer that is on, selected and without error.
constexpr int kReady = LP_PBUSY | LP_PSELECD | LP_PERRORP;

// Gives each test its own fresh directory, so the name "lp0" can serve test after test. TearDown
// removes it with all that is in it, FIFOs included.
class DevicePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ptdev.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path empty_file(const char* name) {
    fs::path p = dir_ / name;
    std::ofstream(p).close();
    return p;
  }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

// A FIFO with a reader already attached, so the printer's open succeeds.
// Reading starts only when drain() is called.
class Fifo {
 public:
  // O_NONBLOCK makes the open for reading return at once; a blocking one would wait for a writer,
  // which the same thread opens only later.
  explicit Fifo(const fs::path& path) : path_(path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(fd_, 0);
  }
  // The thread still reads fd_, so it is joined before the close. It waits for the writer to
  // close, so a test that drains must end its job before this runs.
  ~Fifo() {
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  // Reads in the background until the writer closes (call once it is open).
  void drain() {
    ::fcntl(fd_, F_SETFL, 0);
    // With O_NONBLOCK cleared above, read waits for data instead of failing on an empty pipe,
    // which would end the loop early. It returns 0 when no writer has the FIFO open, so a start
    // before the printer's open could end with nothing read.
    reader_ = std::thread([this] {
      char buf[4096];
      ssize_t n;
      while ((n = ::read(fd_, buf, sizeof buf)) > 0) got_.append(buf, static_cast<std::size_t>(n));
    });
  }
  // The join comes first so that got_ is no longer being appended to. It needs an earlier drain()
  // and works once, since a second join throws.
  std::string received() {
    reader_.join();
    return got_;
  }
  // Closing the only reading end makes the next write fail with EPIPE. The -1 keeps the destructor
  // from closing the same number again.
  void hang_up() {
    ::close(fd_);
    fd_ = -1;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  int fd_ = -1;
  std::thread reader_;
  std::string got_;
};

TEST_F(DevicePrinterTest, BytesGoToARegularFileUnchangedJobAfterJob) {
  fs::path device = empty_file("lp0");
  DevicePrinter printer(device.string());
  const std::string first = "\xC9\xCD\xCD\xBB\r\n\xBA\xB3\xBA\r\n\x0C";
  const std::string second = "NO FORM FEED\r\n";
  // The second job has no form feed and opens the file anew, so the final comparison shows both
  // that nothing is added at a job's end and that opening does not truncate.
  for (const std::string& text : {first, second}) {
    int code = -1;
    auto job = printer.open(code);
    ASSERT_TRUE(job);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(job->write(text.substr(0, 3)), 0);
    EXPECT_EQ(job->write(text.substr(3)), 0);
    EXPECT_EQ(job->close(), 0);
  }
  EXPECT_EQ(contents(device), first + second);  // a printer keeps every job
}

TEST_F(DevicePrinterTest, BytesGoThroughAFifoAsTheyAreWritten) {
  Fifo fifo(dir_ / "lp0");
  DevicePrinter printer(fifo.path().string());
  int code = -1;
  auto job = printer.open(code);
  ASSERT_TRUE(job);
  fifo.drain();
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  // A Linux pipe holds 64 KiB by default, so 300 KiB goes through only if write carries on as the
  // reader makes room.
  std::string big(300 * 1024, '\xC4');  // more than a pipe holds at once
  EXPECT_EQ(job->write(all), 0);
  EXPECT_EQ(job->write(big), 0);
  EXPECT_EQ(job->close(), 0);
  EXPECT_TRUE(fifo.received() == all + big);
}

TEST_F(DevicePrinterTest, DeviceThatCannotBeOpenedIs68AndIsNotCreated) {
  fs::create_directory(dir_ / "folder");
  // With no reader attached, a blocking open for writing would wait without end, so the printer's
  // open has to refuse instead.
  ASSERT_EQ(::mkfifo((dir_ / "unread").c_str(), 0600), 0);
  const std::vector<std::pair<const char*, fs::path>> cases = {
      {"missing device", dir_ / "lp0"},
      {"missing folder", dir_ / "usb" / "lp0"},
      {"a folder", dir_ / "folder"},
      {"a FIFO nobody reads", dir_ / "unread"},
  };
  for (const auto& [what, path] : cases) {
    SCOPED_TRACE(what);
    DevicePrinter printer(path.string());
    int code = 0;
    EXPECT_EQ(printer.open(code), nullptr);
    EXPECT_EQ(code, code::kDeviceUnavailable);
  }
  EXPECT_FALSE(fs::exists(dir_ / "lp0"));
}

TEST_F(DevicePrinterTest, StatusLinesDecideBeforeAnyByteIsWritten) {
  // The paper bit reports trouble when set, the selected and error bits when clear. Several can
  // apply at once, and their order of precedence decides: LP_POUTPA alone is also off-line and in
  // error yet gives out of paper, and LP_PBUSY alone is off-line and in error yet gives the
  // timeout code.
  const std::vector<std::tuple<const char*, int, int>> cases = {
      {"ready", kReady, 0},
      {"out of paper", kReady | LP_POUTPA, code::kOutOfPaper},
      {"out of paper, off-line and in error", LP_POUTPA, code::kOutOfPaper},
      {"off-line", kReady & ~LP_PSELECD, code::kDeviceTimeout},
      {"off-line and in error", LP_PBUSY, code::kDeviceTimeout},
      {"in error", kReady & ~LP_PERRORP, code::kDeviceFault},
  };
  for (const auto& [what, status, expected] : cases) {
    SCOPED_TRACE(what);
    fs::path device = dir_ / "lp0";
    fs::remove(device);
    empty_file("lp0");
    DeviceSettings settings;
    settings.read_status = [status = status](int) { return std::optional<int>(status); };
    DevicePrinter printer(device.string(), settings);
    int code = -1;
    // Opening succeeds whatever the status is; the lines are judged at the write.
    auto job = printer.open(code);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->write("LINE\r\n"), expected);
    job->abandon();
    EXPECT_EQ(contents(device), expected == 0 ? "LINE\r\n" : "");
  }
}

TEST_F(DevicePrinterTest, PrinterThatTakesNothingTimesOutWith24) {
  Fifo fifo(dir_ / "lp0");  // attached but never read: the pipe fills up
  DeviceSettings settings;
  settings.stall_limit = milliseconds(300);
  DevicePrinter printer(fifo.path().string(), settings);
  int code = -1;
  auto job = printer.open(code);
  ASSERT_TRUE(job);
  auto start = Clock::now();
  // 1 MiB is more than the pipe takes, so the write stalls part way and has to give up after the
  // 300 ms limit.
  EXPECT_EQ(job->write(std::string(1024 * 1024, 'X')), code::kDeviceTimeout);
  auto took = Clock::now() - start;
  EXPECT_GE(took, milliseconds(300));
  EXPECT_LT(took, milliseconds(5000));
  job->abandon();
}

TEST_F(DevicePrinterTest, PaperRunningOutDuringAStallIsReportedAtOnce) {
  Fifo fifo(dir_ / "lp0");
  DeviceSettings settings;  // the default 30 s limit is never reached
  // Held by shared_ptr because std::function needs a callable that can be copied, which an atomic
  // cannot be; the copies then share one count.
  auto looks = std::make_shared<std::atomic<int>>(0);
  // The first look counts 1 and reports ready, which lets the write begin; from the second on the
  // paper is out, so only a look repeated during the write can find it.
  settings.read_status = [looks](int) {
    return std::optional<int>(++*looks <= 1 ? kReady : kReady | LP_POUTPA);
  };
  DevicePrinter printer(fifo.path().string(), settings);
  int code = -1;
  auto job = printer.open(code);
  ASSERT_TRUE(job);
  auto start = Clock::now();
  EXPECT_EQ(job->write(std::string(1024 * 1024, 'X')), code::kOutOfPaper);
  EXPECT_LT(Clock::now() - start, milliseconds(5000));
  job->abandon();
}

TEST_F(DevicePrinterTest, WriteErrorsMapToCodesAndDoNotEndTheProgram) {
  {
    SCOPED_TRACE("a device that is full: the lp driver's out of paper");
    DevicePrinter printer("/dev/full");
    int code = -1;
    auto job = printer.open(code);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->write("X"), code::kOutOfPaper);
    job->abandon();
  }
  {
    SCOPED_TRACE("the reading end went away: SIGPIPE must not end the program");
    Fifo fifo(dir_ / "lp0");
    DevicePrinter printer(fifo.path().string());
    int code = -1;
    auto job = printer.open(code);
    ASSERT_TRUE(job);
    fifo.hang_up();
    EXPECT_EQ(job->write("X"), code::kIoError);
    job->abandon();
    sigset_t blocked, pending;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&blocked, SIGPIPE));  // the mask is as before
    // A SIGPIPE left pending behind a blocked mask would end the program as soon as it was
    // unblocked.
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  }
}

TEST_F(DevicePrinterTest, SettingChoosesTheDeviceOverTheSpooler) {
  fs::path device = empty_file("lp0");
  ::setenv(kPrinterDeviceVariable, device.c_str(), 1);
  auto chosen = make_host_printer();
  int code = -1;
  auto job = chosen->open(code);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->write("VIA THE SETTING\r\n"), 0);
  EXPECT_EQ(job->close(), 0);
  EXPECT_EQ(contents(device), "VIA THE SETTING\r\n");

  // A destination named is the spooler's, the setting notwithstanding.
  auto named = make_host_printer("Captain sheets", "LANES");
  EXPECT_EQ(dynamic_cast<DevicePrinter*>(named.get()), nullptr);
  // The named destination may not exist on this machine, so the write is tried only if it opens;
  // either way the device file must stay as it was.
  if (auto other = named->open(code)) {
    other->write("TO THE LANES\r\n");
    other->close();
  }
  EXPECT_EQ(contents(device), "VIA THE SETTING\r\n");

  ::setenv(kPrinterDeviceVariable, (dir_ / "missing").c_str(), 1);
  EXPECT_EQ(make_host_printer()->open(code), nullptr);
  EXPECT_EQ(code, code::kDeviceUnavailable);

  ::setenv(kPrinterDeviceVariable, "", 1);  // empty means not set
  auto spooler = make_host_printer();
  ::unsetenv(kPrinterDeviceVariable);
  EXPECT_EQ(dynamic_cast<DevicePrinter*>(spooler.get()), nullptr);
#ifdef PT_WITH_CUPS
  EXPECT_NE(dynamic_cast<SpoolerPrinter*>(spooler.get()), nullptr);
#endif
}

}  // namespace
}  // namespace pt
