// The lines of a run kept in an unnamed temporary file rather than in
// memory, for an output that takes them only once the run has ended (a
// printer's job, made after the last line): a run's memory stays that of a
// line however long it is.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/services/text_line.h"

namespace pt::output {

class LineSpool {
 public:
  LineSpool();
  ~LineSpool();
  LineSpool(const LineSpool&) = delete;
  LineSpool& operator=(const LineSpool&) = delete;

  // False once the file could not be made or written; the system's words
  // for why in failure().
  bool add(std::string_view text, pdf::PageStart start, pdf::LineRole role);
  bool failed() const { return failure_ != 0; }
  std::string failure() const;

  // Each line in order, until each returns non-zero: that code, else 0.
  using Each = std::function<int(std::string_view text, pdf::PageStart start, pdf::LineRole role)>;
  int replay(const Each& each);
  // Drops every line.
  void clear();

 private:
  std::FILE* file_;
  int failure_ = 0;  // errno of the failure
};

}  // namespace pt::output
