// A sheet's bowler rows made together are each the row that bowler would
// have alone: the cells of an average are made once per value and then
// reused, with thousands of values meeting in the same places.
#include "sheet/core/bowler_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sheet/core/sheet_layout.h"

namespace pt::sheet {
namespace {

std::string RowAlone(const CellRules& rules, const BowlerTexts& texts) {
  RecordRoom room;
  BowlerCells cells(StandardLayout(), rules, 1, room);
  cells.add(texts);
  BowlerRows rows(StandardLayout());
  return std::string(rows.of(cells.record(0)));
}

TEST(BowlerRows, EachRowOfManyIsTheRowItHasAlone) {
  const HandicapRule rule{90, 220, 60, false};
  std::mt19937 random(20270103);
  std::vector<float> averages = {0.0f, -0.0f, -3.5f, 99.95f, 100.0f, 1e9f, 229.9f};
  for (int i = 0; i < 30000; ++i)
    averages.push_back(static_cast<float>(random() % 30000) / 10.0f - 100.0f);
  for (const bool round : {false, true}) {
    for (const HandicapRule* handicap : {static_cast<const HandicapRule*>(nullptr), &rule}) {
      SCOPED_TRACE(std::string("round ") + (round ? "on" : "off") + ", rule " +
                   (handicap ? "on" : "off"));
      const CellRules rules{round, true, handicap};
      RecordRoom room;
      BowlerCells cells(StandardLayout(), rules, averages.size(), room);
      for (const float average : averages) cells.add({"SMITH", "JO", average});
      BowlerRows rows(StandardLayout());
      for (std::size_t r = 0; r < averages.size(); ++r)
        ASSERT_EQ(rows.of(cells.record(r)), RowAlone(rules, {"SMITH", "JO", averages[r]}))
            << "average " << averages[r];
    }
  }
}

}  // namespace
}  // namespace pt::sheet
