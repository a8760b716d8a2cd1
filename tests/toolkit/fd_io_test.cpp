// A read or a write that a signal interrupts goes on: the test's helper
// thread signals the main thread (a handler without SA_RESTART, so the
// kernel returns EINTR) while the main thread waits in read_some or write_all.
#include "toolkit/text/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace pt {
namespace {

std::atomic<int> interrupts{0};
extern "C" void count_interrupt(int) { ++interrupts; }

// SIGUSR1 interrupts system calls for the guard's lifetime.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction sa {};
    sa.sa_handler = count_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART
    sigaction(SIGUSR1, &sa, &previous_);
    interrupts = 0;
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction previous_ {};
};

// Signals the thread a few times while it waits, then runs then.
std::thread InterruptThenRun(pthread_t waiting, std::function<void()> then) {
  return std::thread([waiting, then = std::move(then)] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pthread_kill(waiting, SIGUSR1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    then();
  });
}

struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fd), 0); }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  void close_end(int end) {
    ::close(fd[end]);
    fd[end] = -1;
  }
  int fd[2] = {-1, -1};
};

TEST(FdIo, AReadWaitingForDataOutlastsSignals) {
  const InterruptingSignal signal;
  Pipe p;
  std::thread writer = InterruptThenRun(pthread_self(), [&p] {
    EXPECT_EQ(::write(p.fd[1], "LATE", 4), 4);
    p.close_end(1);
  });
  char buf[16];
  const long n = read_some(p.fd[0], buf, sizeof buf);
  writer.join();
  EXPECT_GT(interrupts.load(), 0) << "the read was interrupted";
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::string(buf, 4), "LATE");
  EXPECT_EQ(read_some(p.fd[0], buf, sizeof buf), 0) << "then the end";
}

TEST(FdIo, AWriteToAFullPipeOutlastsSignalsAndShortWrites) {
  const InterruptingSignal signal;
  Pipe p;
  // The pipe full before the write begins, so that it waits.
  std::string filler;
  fcntl(p.fd[1], F_SETFL, O_NONBLOCK);
  for (char c[4096] = {}; ::write(p.fd[1], c, sizeof c) > 0;) filler.append(sizeof c, '\0');
  fcntl(p.fd[1], F_SETFL, 0);
  std::string payload;
  for (int i = 0; payload.size() < 300000; ++i) payload += std::to_string(i) + ",";

  std::string got;
  std::thread reader = InterruptThenRun(pthread_self(), [&p, &got] {
    char buf[8192];
    for (ssize_t n; (n = ::read(p.fd[0], buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<std::size_t>(n));
  });
  EXPECT_EQ(write_all(p.fd[1], payload), 0);
  p.close_end(1);
  reader.join();
  EXPECT_GT(interrupts.load(), 0) << "the write was interrupted";
  EXPECT_EQ(got.size(), filler.size() + payload.size());
  EXPECT_EQ(got.substr(filler.size()), payload) << "every byte once, in order";
}

TEST(FdIo, AFailedWriteGivesItsErrno) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(write_all(full, "SHEET"), ENOSPC);
  EXPECT_EQ(write_all(full, ""), 0) << "nothing to write is no failure";
  ::close(full);
  EXPECT_EQ(write_all(full, "SHEET"), EBADF);
}

}  // namespace
}  // namespace pt
