// Helpers for the launcher's tests: a scratch directory that is the current
// directory while it lives, a runner that records what it was asked to run,
// and the launcher on a headless console driven by a key script.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/program_files.h"
#include "tests/support/headless_backend.h"
#include "tests/support/temp_dir.h"
#include "toolkit/console/console.h"
#include "toolkit/console_fixture.h"

namespace pt::launcher::testing {

class ScratchDir : public pt::testing::TempDir {
 public:
  ScratchDir() : TempDir("pt_launch"), path_(TempDir::path().string()) {}

  const std::string& path() const { return path_; }

  // A file below the scratch directory (subdirectories made as needed).
  std::string write(const std::string& name, const std::string& content, bool executable = false) {
    const std::filesystem::path file = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << content;
    if (executable) chmod(file.c_str(), 0755);
    return file.string();
  }
  // What a file of the folder is, as the launcher tells programs apart.
  enum class Kind {
    Script,         // "#!", executable: runs here
    Elf,            // an ELF image, executable: runs here
    DosImage,       // "MZ", executable as on a FAT mount: does not
    NotExecutable,  // a "#!" script without the execute permission: does not
    Folder,
  };
  std::string make(const std::string& name, Kind kind) {
    switch (kind) {
      case Kind::Script:
        return write(name, "#!/bin/sh\nexit 0\n", true);
      case Kind::Elf:
        return write(name,
                     std::string("\x7f"
                                 "ELF\x02\x01\x01",
                                 7),
                     true);
      case Kind::DosImage:
        return write(name, std::string("MZ\x90\0\x03\0", 7), true);
      case Kind::NotExecutable:
        return write(name, "#!/bin/sh\nexit 0\n", false);
      case Kind::Folder:
        break;
    }
    return make_dir(name);
  }
  // A program this host runs, doing nothing.
  std::string program(const std::string& name) { return make(name, Kind::Script); }

  std::string make_dir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(dir);
    return dir.string();
  }
  bool has(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(path_) / name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(path_) / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// A file of a test folder: its name and what it is.
struct FolderFile {
  std::string name;
  ScratchDir::Kind kind = ScratchDir::Kind::Script;
};

// Records each command line, and the prompt row the screen showed at that moment.
class RecordingRunner : public CommandRunner {
 public:
  int run(const std::string& command_line) override {
    lines.push_back(command_line);
    if (watch != nullptr) shown.push_back(watch->grid().row_text(23));
    return result;
  }
  const Console* watch = nullptr;
  std::vector<std::string> lines;
  std::vector<std::string> shown;
  int result = 0;
};

// The launcher on a headless console. run() reports how it stopped.
struct LauncherRun {
  enum class Stop { Ended, WaitingForKey };

  explicit LauncherRun(CommandRunner& runner, std::vector<std::string> dirs = {"."})
      : files(std::move(dirs)), con(backend, printer, runner) {}

  Stop run(std::string_view script) {
    backend.type(script);
    try {
      RunLauncher(con, files);
    } catch (const ProgramEnded&) {
      return Stop::Ended;
    } catch (const ScriptExhausted&) {
      return Stop::WaitingForKey;
    }
  }

  const ScreenGrid& grid() const { return con.grid(); }
  std::string row(int r) const { return grid().row_text(r); }
  // The rows whose bar cells (columns 26-55) are in the highlight colours.
  std::vector<int> bar_rows() const {
    std::vector<int> rows;
    for (int r = 1; r <= kRows; ++r)
      if (grid().cell(r, 26).attr == 79) rows.push_back(r);
    return rows;
  }
  std::string dump() const { return dump_screen(grid()); }

  HeadlessBackend backend;
  NoPrinter printer;
  ProgramFiles files;
  Console con;
};

// Columns from to to (both included) of a row have the attribute.
inline ::testing::AssertionResult CellsHaveAttr(const ScreenGrid& g, int row, int from, int to,
                                                int attr) {
  return pt::testing::RowHasAttr(g, row, from, to - from + 1, attr);
}

}  // namespace pt::launcher::testing
