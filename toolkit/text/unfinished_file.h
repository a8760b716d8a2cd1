// The temporary file an output is written to until it is complete, so that a
// signal that ends the program can remove it and the target keeps what it
// held. One at a time: the programs write one output at a time.
#pragma once

#include <string>

namespace pt::unfinished_file {

void set(const std::string& path);  // before the first byte is written
void clear();                       // once it has been renamed or removed
// Removes it, if there is one; async-signal-safe.
void remove_now() noexcept;

}  // namespace pt::unfinished_file
