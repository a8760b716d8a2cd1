// Finding and opening the print module (see print_module.h).
#pragma once

#include <string>

#include "toolkit/printer/print_module.h"

namespace pt {

struct PrintModuleLoad {
  const PrintModule* module = nullptr;  // null when it could not be used
  std::string fault;                    // why not: the file and the loader's words
};

// The module beside the running program: the installed package keeps it
// in a directory next to the program's (../libexec/pintally/), and the
// build tree puts it in the same place relative to its programs. Where the
// program's own file cannot be known (no /proc), the place the package
// installs it to.
std::string print_module_path();

// The module at path, opened at the first call that finds it usable and
// kept for the program's life. A file that is missing, not a module or of
// another version is retried at the next call; one module_file_fault
// refuses is not opened.
PrintModuleLoad load_print_module(const std::string& path);

}  // namespace pt
