// For a test of what a permission keeps from the program: runs a check in a
// child process where permissions hold. Root passes every permission check,
// so as root the child becomes the user nobody first.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace pt::testing {

inline constexpr int kCannotDropRoot = 125;

// The exit status the check returns in the child (its own codes), or
// kCannotDropRoot, or -1 when the child did not exit.
inline int RunUnprivileged(const std::function<int()>& check) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(kCannotDropRoot);
    _exit(check());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pt::testing
