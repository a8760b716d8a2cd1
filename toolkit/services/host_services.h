// What the console reaches beyond screen and keys: the printer and the
// command interpreter. Each is a small interface so the logic links and
// tests without a spooler or a shell.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/services/text_line.h"
#include "toolkit/text/error_codes.h"

namespace pt {

// One print job on "LPT1:". Each call returns 0 or a failure code (24, 25,
// 27, 57, 68). close returns only after the job has been handed over.
class PrinterJob {
 public:
  virtual ~PrinterJob() = default;
  virtual int write(std::string_view bytes) = 0;
  // The next line begins a new page, on a printer that is sent pages rather
  // than a stream of bytes; the bytes themselves do not change.
  virtual void begin_page() {}
  // The same unless the section that follows fits whole on the page so far
  // (both sheets of a match on one page); a printer that cannot tell
  // begins a page.
  virtual void begin_page_unless_it_fits() { begin_page(); }
  // What the next line is to the pages there (a running head, a separator);
  // the bytes do not change.
  virtual void mark_line(pdf::LineRole) {}
  virtual int close() = 0;
  // Asked again and again while a close waits for its job to print; true
  // ends the wait (a key, a signal) and the job is withdrawn.
  using StopWanted = std::function<bool()>;
  // close, whose wait ends early once stop_wanted says so.
  virtual int close_or_stop(const StopWanted& stop_wanted) {
    (void)stop_wanted;
    return close();
  }
  // The same at the program's end: handed over without waiting for more.
  virtual void close_unwatched() { close(); }
  // Drop the job without printing (the program is ending abnormally).
  virtual void abandon() {}
  // What the printer or its spooler said about the last failure, in UTF-8;
  // empty when it said nothing. Shown beside the failure's message.
  virtual std::string note() const { return {}; }
  // The queue the job goes to ("" when there is none, a device) and the
  // number the spooler gave it once it has it (0 before).
  virtual std::string destination() const { return {}; }
  virtual int job_number() const { return 0; }
  // After a close: the matches of the job's PDF whose sheets did not fit on
  // one page even in the smallest type, and so got a page a sheet.
  virtual int matches_apart() const { return 0; }
};

// What a run asks of its print jobs beyond their bytes.
struct JobChoices {
  std::string paper;  // a paper name ("A4", "letter"; any case); "" for the printer's own
  int copies = 1;     // of each job
};

class Printer {
 public:
  virtual ~Printer() = default;
  // A new job, or nullptr with the failure code in code (68: no printer).
  virtual std::unique_ptr<PrinterJob> open(int& code) = 0;
  // A new job on the paper and in the copies chosen. A printer that has no
  // choice of either (a device file takes bytes only) opens as open does.
  virtual std::unique_ptr<PrinterJob> open_job(const JobChoices& choices, int& code) {
    (void)choices;
    return open(code);
  }
};

// Runs a command line through the system's command interpreter and waits
// for it. Returns 0, or 5 when the command could not be started at all (the
// interpreter cannot be started, or it ended with 126 or 127, its statuses
// for a command it could not run), 7 when there is no memory for it. Any
// other exit status of the command is not reported.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual int run(const std::string& command_line) = 0;
};

// A printer that is not there: every open fails with 68.
class NoPrinter : public Printer {
 public:
  std::unique_ptr<PrinterJob> open(int& code) override {
    code = code::kDeviceUnavailable;
    return nullptr;
  }
};

}  // namespace pt
