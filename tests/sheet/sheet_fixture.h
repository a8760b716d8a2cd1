// Test helpers for PTSHEET: the program's state on a headless console with
// its error trap in place, a current directory of the test's own, a printer
// that records its jobs, and glyph text turned into CP437 bytes.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/program_flow.h"
#include "sheet/sheet_state.h"
#include "tests/support/headless_backend.h"
#include "toolkit/cp437.h"
#include "toolkit/error_trap.h"
#include "toolkit/host_services.h"

namespace pt::sheet::testing {

// UTF-8 glyphs as CP437 bytes, for texts only known at run time (golden
// output with line ends added). A glyph outside the code page becomes '?'.
inline std::string ToCp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = detail::decode_utf8(utf8.data(), utf8.size(), i);
    const int b = cp < 0x80 ? static_cast<int>(cp) : unicode_to_cp437(cp);  // controls pass
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

// A fresh directory, current for the helper's lifetime (the programs read
// and write the current directory); removed afterwards.
class TempDir {
 public:
  TempDir() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ptsheet-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class NoCommands : public CommandRunner {
 public:
  int run(const std::string&) override { return 0; }
};

// A printer whose jobs keep what they were sent. fail_write_at: the n-th
// write of a job (counted from 1) fails with fail_code and delivers nothing.
class RecordingPrinter : public Printer {
 public:
  struct Job {
    std::string bytes;
    bool closed = false;
  };

  int open_code = 0;  // nonzero: every open fails with it
  int fail_write_at = 0;
  int fail_code = 0;
  std::vector<Job> jobs;

  std::unique_ptr<PrinterJob> open(int& code) override {
    code = open_code;
    if (code != 0) return nullptr;
    jobs.emplace_back();
    return std::make_unique<Handle>(*this, jobs.size() - 1);
  }

 private:
  class Handle : public PrinterJob {
   public:
    Handle(RecordingPrinter& printer, std::size_t job) : printer_(printer), job_(job) {}
    int write(std::string_view bytes) override {
      if (++writes_ == printer_.fail_write_at) return printer_.fail_code;
      printer_.jobs[job_].bytes.append(bytes);
      return 0;
    }
    int close() override {
      printer_.jobs[job_].closed = true;
      return 0;
    }

   private:
    RecordingPrinter& printer_;
    std::size_t job_;
    int writes_ = 0;
  };
};

// PTSHEET's state on a headless console. The error trap is the program's:
// a failure in TrapMode 2 throws StateTransfer{MatchSetup}, in any mode but
// 1 the ErrorPrompt first waits for ENTER from the key script (ScriptExhausted
// when the script has none).
struct SheetHarness {
  explicit SheetHarness(std::string_view keys = "", Printer* printer = nullptr)
      : backend(keys),
        con(backend, printer != nullptr ? *printer : no_printer, commands),
        p(con),
        trap(p.tk, static_cast<int>(SheetState::MatchSetup),
             static_cast<int>(SheetState::ProgramEnd)) {
    con.set_error_sink(&trap);
  }

  HeadlessBackend backend;
  NoPrinter no_printer;
  NoCommands commands;
  Console con;
  SheetProgram p;
  ErrorTrap trap;
};

// One bowler record with the columns the sheet maker reads.
struct Bowler {
  std::string surname;
  std::string given_name;
  std::string team;
  std::string average;
};

// Puts the bowlers into rows 1 to n as if loaded, one team of n bowlers by
// the counts (only their product matters to the roster).
inline void PutBowlers(SheetProgram& p, const std::vector<Bowler>& bowlers) {
  p.TeamCount = 1;
  p.BowlersPerTeam = static_cast<float>(bowlers.size());
  for (std::size_t r = 1; r <= bowlers.size(); ++r) {
    const Bowler& b = bowlers[r - 1];
    p.Bowlers.set(r, BowlerTable::kSurname, b.surname);
    p.Bowlers.set(r, BowlerTable::kGivenName, b.given_name);
    p.Bowlers.set(r, BowlerTable::kBowlerTeam, b.team);
    p.Bowlers.set(r, BowlerTable::kBowlerAverage, b.average);
  }
}

// The screen row as UTF-8 glyphs.
inline std::string ScreenRow(const Console& con, int row) { return row_utf8(con.grid(), row); }

// Runs the whole program on the script. True when it ended through
// ProgramEnd; false when it waited for a key after the script was used up
// (the screen and the variables then show where it waited).
inline bool RunScriptedProgram(SheetProgram& p, HeadlessBackend& backend, std::string_view script) {
  backend.type(script);
  try {
    RunSheetProgram(p);
  } catch (const ProgramEnded&) {
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

}  // namespace pt::sheet::testing
