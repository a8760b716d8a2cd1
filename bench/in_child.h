// A measurement in a child process of its own, so that its peak memory
// (ru_maxrss from wait4) is its own: the child runs the work and sends back
// what it returns, a plain value, through a pipe.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <type_traits>

namespace pt::bench {

template <typename Value>
struct InChildResult {
  Value value{};
  long maxrss_kb = 0;
};

// work() runs in the child; a child that fails ends with std::_Exit(non-zero)
// and this throws.
template <typename Work>
auto InChild(const Work& work) -> InChildResult<decltype(work())> {
  using Value = decltype(work());
  static_assert(std::is_trivially_copyable_v<Value>, "the value crosses a pipe as bytes");
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    close(fds[0]);
    const Value value = work();
    if (write(fds[1], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) std::_Exit(4);
    std::_Exit(0);
  }
  close(fds[1]);
  InChildResult<Value> r;
  const ssize_t n = read(fds[0], &r.value, sizeof r.value);
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      n != static_cast<ssize_t>(sizeof r.value))
    throw std::runtime_error("the measuring child failed");
  r.maxrss_kb = usage.ru_maxrss;
  return r;
}

}  // namespace pt::bench
