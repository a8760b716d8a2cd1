// What the print module's file must be before it is handed to dlopen, which
// trusts it: a file that could not be mapped whole would end the program
// (SIGBUS) at its first touch, one that others may write could hold anyone's
// code, and a FIFO would wait for ever.
#pragma once

#include <string>

namespace pt {

// Why the module at path is refused ("" when it may be opened, or when it
// cannot be read at all: the loader then says why). Only the file and the
// folder that holds it count; a folder higher up (a sticky /tmp above a
// build tree) does not.
std::string module_file_fault(const std::string& path);

}  // namespace pt
