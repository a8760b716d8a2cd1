#include "sheet/core/sheet_columns.h"

#include <gtest/gtest.h>

#include "sheet/core/core_fixture.h"
#include "sheet/core/sheet_layout.h"

namespace pt::sheet {
namespace {

using testing::ToCp437;

// A text wider than its cell is cut at the cell's width: the side lines and
// the next cell stay as they are.
TEST(BoxRow, CutsEachTextToItsCell) {
  const struct {
    std::initializer_list<std::string_view> texts;
    const char* row;
  } cases[] = {
      {{}, "║                           │       │     │     │     │      │       ║"},
      {{"TOTAL"}, "║ TOTAL                     │       │     │     │     │      │       ║"},
      {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "1234567", "", "XYZW"},
       "║ ABCDEFGHIJKLMNOPQRSTUVWXY │ 12345 │     │ XYZ │     │      │       ║"},
      {{"", "", "", "", "", "HANDICAP", "GRAND TOTAL", "NO EIGHTH CELL"},
       "║                           │       │     │     │     │ HAND │ GRAND ║"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(BoxRow(StandardLayout().columns(), c.texts), ToCp437(c.row));
  }
}

}  // namespace
}  // namespace pt::sheet
