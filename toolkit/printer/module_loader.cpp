#include "toolkit/printer/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "toolkit/printer/module_file.h"

namespace pt {

namespace {

// dlerror's words usually begin with the file's name already.
std::string fault_of(const std::string& path, const char* words) {
  const std::string text = words ? words : "cannot be loaded";
  if (text.compare(0, path.size(), path) == 0) return text;
  return path + ": " + text;
}

}  // namespace

std::string print_module_path() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without /proc the program's own place is not known: the module is then
  // the one where the package installs it, never one relative to the
  // current folder.
  if (error) return PT_PRINT_MODULE_INSTALLED;
  return (program.parent_path() / PT_PRINT_MODULE_FROM_PROGRAM).lexically_normal().string();
}

PrintModuleLoad load_print_module(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, const PrintModule*> loaded;
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto found = loaded.find(path); found != loaded.end()) return {found->second, ""};

  if (std::string refused = module_file_fault(path); !refused.empty())
    return {nullptr, path + ": " + refused + "; not loaded"};
  // RTLD_NOW: a library the module needs that is missing or lacks a symbol
  // fails here, not in the middle of a job.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {nullptr, fault_of(path, ::dlerror())};
  const auto entry =
      reinterpret_cast<decltype(&pt_print_module)>(::dlsym(handle, kPrintModuleEntry));
  if (!entry) {
    PrintModuleLoad load{nullptr, fault_of(path, ::dlerror())};
    ::dlclose(handle);
    return load;
  }
  const PrintModule* module = entry();
  if (!module || module->version != kPrintModuleVersion) {
    const std::string found = module ? std::to_string(module->version) : "none";
    ::dlclose(handle);  // the table goes with it
    return {nullptr, path + ": print module version " + found + ", the program needs " +
                         std::to_string(kPrintModuleVersion)};
  }
  loaded.emplace(path, module);
  return {module, ""};
}

}  // namespace pt
