// Whether a signal is ignored now. A program started with nohup (SIGHUP) or
// as a script's background job (SIGINT, SIGQUIT) finds them ignored and must
// keep them so: a handler of its own would let them end it after all.
#pragma once

namespace pt {

bool ignored_signal(int sig) noexcept;

}  // namespace pt
