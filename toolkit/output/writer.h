// What every output of a run's sheets takes: the lines, each with where it
// stands to the pages and what it is to them, then a finish that says
// whether everything reached the destination, or an abandon.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/services/host_services.h"
#include "toolkit/services/text_line.h"

namespace pt::output {

// How a finish went: code 0, or the failure's code and what the destination
// said of it (UTF-8, "" when it said nothing).
struct Outcome {
  int code = 0;
  std::string note;
  // What a finish that went well has to say all the same (matches that got
  // a page a sheet); "" for nothing.
  std::string notice = {};
};

class Writer {
 public:
  virtual ~Writer() = default;
  // One line in CP437, without its line end. An output without pages
  // ignores start and role.
  virtual void line(std::string_view text, pdf::PageStart start, pdf::LineRole role) = 0;
  // A line could not be written (or the destination not opened): the ones
  // after it are dropped, so the caller may stop making them.
  virtual bool failed() const = 0;
  // Hands everything over; a file takes its name only now.
  virtual Outcome finish() = 0;
  // Drops what was given: a file's target stays as it was, nothing is printed.
  virtual void abandon() = 0;
};

// Where a writer sends its lines; each output reads what it needs.
struct WriterTarget {
  std::string path = {};        // a file's
  std::FILE* stream = nullptr;  // standard output's
  // The printer of the job, made only when the job is opened, after the
  // last line.
  std::function<std::unique_ptr<Printer>()> make_printer = {};
  JobChoices job = {};      // the paper (a PDF's too) and the copies
  bool eject_page = false;  // the job ends with a form feed
};

}  // namespace pt::output
