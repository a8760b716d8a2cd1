#include "sheet/core/roster.h"

#include <algorithm>
#include <cmath>

#include "toolkit/numbers.h"

namespace pt::sheet {

std::vector<std::size_t> RosterOrder(const League& league, std::string_view team,
                                     bool sort_by_average) {
  struct Keyed {
    float value;
    std::size_t row;
  };
  std::vector<Keyed> rows;
  for (std::size_t r = 0; r < league.bowlers.rows(); ++r) {
    if (league.bowler(r, League::kBowlerTeam) != team) continue;
    const float value =
        sort_by_average ? text_number(league.bowler(r, League::kBowlerAverage)) : 0.0f;
    rows.push_back({value, r});
  }
  if (sort_by_average) {
    // The values are finite: text_number clamps what it cannot hold.
    std::sort(rows.begin(), rows.end(), [](const Keyed& a, const Keyed& b) {
      return a.value < b.value || (a.value == b.value && a.row > b.row);
    });
  }
  std::vector<std::size_t> order;
  order.reserve(rows.size());
  for (const Keyed& k : rows) order.push_back(k.row);
  return order;
}

std::vector<RosterRow> TeamRoster(const League& league, std::string_view team, bool sort_by_average,
                                  bool round_averages) {
  std::vector<RosterRow> roster;
  for (std::size_t row : RosterOrder(league, team, sort_by_average))
    roster.push_back(
        {row, FormatAverage(league.bowler(row, League::kBowlerAverage), round_averages)});
  return roster;
}

namespace {

// The average in tenths, cut (not rounded): 142.66 gives 1426. Each step is
// rounded to single precision before the next, which decides where a cut
// lands: 9.55 is 9.5499997 as a float and gives 95.
float CutTenths(std::string_view average_text) {
  float tenths = text_number(average_text);
  tenths = tenths * 10.0f;
  return std::floor(tenths);
}

// Below a million tenths the text of tenths / 10 is plain: at most six
// digits before the point and one after, all within the seven significant
// digits number_text writes, and a float is near enough to the decimal that
// they are its digits. Written here directly, as number_text would, because
// a sheet may hold a million rows.
constexpr float kPlainTenths = 1e6f;

// number_text of a whole number of tenths below kPlainTenths, divided by 10.
std::string TenthsText(long tenths, bool negative) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* p = end;
  const long magnitude = tenths < 0 ? -tenths : tenths;
  const long fraction = magnitude % 10;
  long whole = magnitude / 10;
  if (fraction != 0) {
    *--p = static_cast<char>('0' + fraction);
    *--p = '.';
  }
  if (whole == 0 && fraction == 0) *--p = '0';
  while (whole != 0) {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  *--p = negative ? '-' : ' ';
  return std::string(p, end);
}

}  // namespace

float CutAverage(std::string_view average_text) { return CutTenths(average_text) / 10.0f; }

std::string FormatAverage(std::string_view average_text, bool round_averages) {
  const float tenths = CutTenths(average_text);
  const float value = tenths / 10.0f;
  const bool plain = std::fabs(tenths) < kPlainTenths;
  std::string text;
  if (round_averages) {
    float rounded = value + 0.5f;
    rounded = std::floor(rounded);
    text = plain ? TenthsText(static_cast<long>(rounded) * 10, rounded < 0) : number_text(rounded);
  } else {
    text = plain ? TenthsText(static_cast<long>(tenths), tenths < 0) : number_text(value);
  }
  // The width follows the cut value: from 100 on the leading blank goes, so
  // the one-decimal averages of 10 and more all end in the same column.
  if (value >= 100.0f) {
    text = text.substr(0, 6);
    text.erase(0, 1);
  } else {
    text = text.substr(0, 5);
  }
  return text;
}

}  // namespace pt::sheet
