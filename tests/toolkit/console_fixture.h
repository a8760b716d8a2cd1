// A console on the headless backend, with helpers to read the grid back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_backend.h"
#include "toolkit/console/console.h"
#include "toolkit/text/cp437.h"

namespace pt::testing {

class NullRunner : public CommandRunner {
 public:
  int run(const std::string& command_line) override {
    last = command_line;
    ++runs;
    return result;
  }
  std::string last;
  int runs = 0;
  int result = 0;
};

struct ConsoleFixture {
  HeadlessBackend backend;
  NoPrinter printer;
  NullRunner runner;
  Console con{backend, printer, runner};

  const ScreenGrid& grid() const { return con.grid(); }
  // Columns [from, from + len) of a row, as UTF-8 glyphs.
  std::string text(int row, int from = 1, int len = 80) const {
    return cp437_to_utf8(grid().row_text(row).substr(from - 1, len));
  }
  int attr(int row, int col) const { return grid().cell(row, col).attr; }
  std::string dump() const { return dump_screen(grid()); }
};

// Each cell of [from, from + len) of a row has the attribute.
inline ::testing::AssertionResult RowHasAttr(const ScreenGrid& g, int row, int from, int len,
                                             int attr) {
  for (int c = from; c < from + len; ++c) {
    if (g.cell(row, c).attr != attr) {
      return ::testing::AssertionFailure()
             << "row " << row << " col " << c << " has attribute " << int(g.cell(row, c).attr)
             << ", wanted " << attr << "\n"
             << dump_screen(g);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pt::testing
