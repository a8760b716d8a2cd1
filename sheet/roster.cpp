#include "sheet/roster.h"

#include <algorithm>
#include <cmath>

#include "toolkit/numbers.h"

namespace pt::sheet {

namespace {

using Col = BowlerTable;

// The last bowler row a scan visits: BowlerCount, but never past the rows
// held (rows never loaded are empty and belong to no team that can be typed).
std::size_t LastBowlerRow(const SheetProgram& p) {
  const int count = p.BowlerCount();
  if (count <= 0 || p.Bowlers.rows() == 0) return 0;
  return std::min(static_cast<std::size_t>(count), p.Bowlers.rows() - 1);
}

}  // namespace

void ClearTakenMarks(SheetProgram& p) {
  if (p.Bowlers.rows() == 0) return;  // nothing held, nothing marked
  const std::size_t last = LastBowlerRow(p);
  for (std::size_t r = 0; r <= last; ++r) p.Bowlers.set(r, Col::kTakenMark, "");
}

void SelectNextBowler(SheetProgram& p) {
  BowlerTable& rows = p.Bowlers;
  p.NextBowler = 0;
  // The sentinel in row 0 makes the first free bowler of the team win its
  // first comparison (unless its average is above 999).
  rows.set(0, Col::kBowlerAverage, "999");
  float lowest = text_number(rows.get(0, Col::kBowlerAverage));
  const std::size_t last = LastBowlerRow(p);
  for (std::size_t r = 1; r <= last; ++r) {
    if (rows.get(r, Col::kTakenMark) == "*") continue;
    if (rows.get(r, Col::kBowlerTeam) != p.SheetTeam) {
      rows.set(r, Col::kTakenMark, "*");
      continue;
    }
    if (p.SortByAverage == "N") {
      p.NextBowler = r;
      break;
    }
    // "<=": of equal averages the later row goes first.
    const float average = text_number(rows.get(r, Col::kBowlerAverage));
    if (average <= lowest) {
      p.NextBowler = r;
      lowest = average;
    }
  }
  rows.set(p.NextBowler, Col::kTakenMark, "*");  // row 0 when none was found: harmless
}

void FormatAverage(SheetProgram& p) {
  // Every step in single precision, each result rounded to float before the
  // next, so the cut lands where the old program put it (9.55 -> 9.5).
  float value = text_number(p.AverageText);
  value = value * 10.0f;
  value = std::floor(value);
  value = value / 10.0f;
  p.AverageValue = value;
  std::string text = number_text(value);
  if (p.RoundAverages == "Y") {
    float rounded = value + 0.5f;
    rounded = std::floor(rounded);
    text = number_text(rounded);
  }
  // The width follows the cut value: from 100 on the leading blank goes, so
  // the one-decimal averages of 10 and more all end in the same column.
  if (value >= 100.0f) {
    text = text.substr(0, 6);
    text.erase(0, 1);
  } else {
    text = text.substr(0, 5);
  }
  p.AverageText = text;
}

}  // namespace pt::sheet
