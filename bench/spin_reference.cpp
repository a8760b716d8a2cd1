// The reference line of the idle benchmark: a program that waits for a key
// by spinning on a non-blocking read of its standard input. It ends when a
// key arrives.
#include <fcntl.h>
#include <unistd.h>

int main() {
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags < 0 || fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) < 0) return 1;
  char key = 0;
  for (;;) {
    if (read(STDIN_FILENO, &key, 1) == 1) return 0;
  }
}
