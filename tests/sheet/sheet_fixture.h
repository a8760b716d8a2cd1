// Test helpers for PTSHEET: the program's state on a headless console with
// its error trap in place, a current directory of the test's own, a printer
// that records its jobs, and glyph text turned into CP437 bytes.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/core_fixture.h"
#include "sheet/screens/program_flow.h"
#include "sheet/screens/sheet_state.h"
#include "tests/support/headless_backend.h"
#include "toolkit/dialogs/error_trap.h"
#include "toolkit/services/host_services.h"
#include "toolkit/text/cp437.h"

namespace pt::sheet::testing {

class NoCommands : public CommandRunner {
 public:
  int run(const std::string&) override { return 0; }
};

// A printer whose jobs keep what they were sent, and what each line is to
// the pages (the role of line n at roles[n]; Body where it was not told).
// fail_write_at: the n-th
// write of a job (counted from 1) fails with fail_code and delivers nothing.
class RecordingPrinter : public Printer {
 public:
  struct Job {
    std::string bytes;
    bool closed = false;
    std::vector<pdf::LineRole> roles;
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
    void mark_line(pdf::LineRole role) override {
      Job& job = printer_.jobs[job_];
      const auto line =
          static_cast<std::size_t>(std::count(job.bytes.begin(), job.bytes.end(), '\n'));
      job.roles.resize(line + 1, pdf::LineRole::Body);
      job.roles[line] = role;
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
// a failure in TrapMode::ReportAndGoBack throws StateTransfer{MatchSetup}; in
// any mode but Record the ErrorPrompt first waits for ENTER from the key
// script (ScriptExhausted when the script has none).
struct SheetHarness {
  explicit SheetHarness(std::string_view keys = "", Printer* printer = nullptr)
      : backend(keys),
        con(backend, printer != nullptr ? *printer : no_printer, commands),
        p(con),
        trap(p.Dialogs, static_cast<int>(SheetState::MatchSetup),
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
