// Modules that look like the print module to dlopen but cannot serve: one of
// another version (PT_STAND_IN_VERSION), one without the entry point.
#include "toolkit/printer/print_module.h"

#ifdef PT_STAND_IN_VERSION
namespace {
constexpr pt::PrintModule kTable{PT_STAND_IN_VERSION, nullptr, nullptr};
}
extern "C" __attribute__((visibility("default"))) const pt::PrintModule* pt_print_module() {
  return &kTable;
}
#else
extern "C" __attribute__((visibility("default"))) int pt_something_else() { return 0; }
#endif
