#include "sheet/core/roster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "sheet/core/large_pages.h"
#include "toolkit/text/numbers.h"

namespace pt::sheet {

namespace {

// A member of the team as one number that sorts into the sheet's order:
// the average's value above, the member's place among the team's rows in
// file order (counted down, so that of equal values the later row comes
// first) below.
using SortKey = std::uint64_t;

SortKey KeyOf(float value, std::size_t member) {
  // The values are finite: text_number clamps what it cannot hold. 0 and -0
  // are one value; the bits of the others are turned so that they sort as
  // the values do.
  if (value == 0.0f) value = 0.0f;
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
  return (static_cast<SortKey>(bits) << 32) | (0xFFFFFFFFu - static_cast<std::uint32_t>(member));
}

std::size_t MemberOf(SortKey key) {
  return 0xFFFFFFFFu - static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
}

// The cells a roster reads, in one pass over the row.
struct RosterCells {
  std::string_view team;
  std::string_view average;
};

RosterCells CellsOf(const League& league, std::size_t row) {
  std::string_view cells[League::kBowlerAverage + 1];
  league.bowlers.first_cells(row, cells, League::kBowlerAverage + 1);
  return {cells[League::kBowlerTeam], cells[League::kBowlerAverage]};
}

// The keys in ascending order; they come with the later members first.
// Every key differs (the member's place is in it), so a small team's are
// sorted whole. A large team's are sorted by the value's 32 bits alone, 11
// at a time from the lowest (a digit all keys share is passed over), with
// passes that keep the order of equal values: the later member stays first,
// as the whole key would have it. For a million rows that takes a fraction
// of a comparison sort's time.
void SortKeys(std::vector<SortKey>& keys) {
  constexpr std::size_t kRadixFrom = 4096;
  if (keys.size() < kRadixFrom) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  constexpr int kDigitBits = 11;
  constexpr int kDigits = 3;  // 11 + 11 + 10 bits of the value
  constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
  const auto digit = [](SortKey key, int d) {
    return static_cast<std::size_t>(key >> (32 + kDigitBits * d)) & (kBuckets - 1);
  };
  std::vector<std::array<std::size_t, kBuckets>> counts(kDigits);
  for (const SortKey key : keys)
    for (int d = 0; d < kDigits; ++d) ++counts[d][digit(key, d)];
  std::vector<SortKey> spare;
  ReserveInLargePages(spare, keys.size());
  spare.resize(keys.size());
  for (int d = 0; d < kDigits; ++d) {
    std::array<std::size_t, kBuckets>& count = counts[d];
    if (count[digit(keys.front(), d)] == keys.size()) continue;  // one value
    std::size_t at = 0;
    for (std::size_t& n : count) at += std::exchange(n, at);
    for (const SortKey key : keys) spare[count[digit(key, d)]++] = key;
    keys.swap(spare);
  }
}

}  // namespace

TeamRowIndex::TeamRowIndex(const League& league) {
  for (std::size_t r = 0; r < league.bowlers.rows(); ++r)
    rows_[CellsOf(league, r).team].push_back(r);
}

TeamRowIndex::TeamRowIndex(const League& league, const std::vector<std::string>& teams) {
  rows_.reserve(teams.size());
  for (const std::string& team : teams) rows_.try_emplace(team);
  std::string_view cells[League::kBowlerTeam + 1];
  for (std::size_t r = 0; r < league.bowlers.rows(); ++r) {
    league.bowlers.first_cells(r, cells, League::kBowlerTeam + 1);
    const auto found = rows_.find(cells[League::kBowlerTeam]);
    if (found != rows_.end()) found->second.push_back(r);
  }
}

const std::vector<std::size_t>& TeamRowIndex::rows_of(std::string_view team) const {
  static const std::vector<std::size_t> kNone;
  const auto found = rows_.find(team);
  return found == rows_.end() ? kNone : found->second;
}

namespace {

// The sheet's order of the members whose rows and averages are in.
void PutInOrder(TeamMembers& members, bool sort_by_average) {
  ReserveInLargePages(members.sheet_order, members.rows.size());
  if (sort_by_average) {
    std::vector<SortKey> keys;
    ReserveInLargePages(keys, members.rows.size());
    for (std::size_t m = members.rows.size(); m-- > 0;)
      keys.push_back(KeyOf(members.averages[m], m));
    SortKeys(keys);
    for (const SortKey key : keys) members.sheet_order.push_back(MemberOf(key));
  } else {
    for (std::size_t m = 0; m < members.rows.size(); ++m)
      members.sheet_order.push_back(static_cast<std::uint32_t>(m));
  }
}

// The value of an average's text, read once for each text of up to 8
// bytes that a pass meets: a league's averages are a few thousand texts, a
// team may have a million rows.
class AverageValues {
 public:
  // rows: how many the pass reads, which bounds the texts it meets.
  explicit AverageValues(std::size_t rows)
      : slot_bits_(std::clamp(static_cast<int>(std::bit_width(rows)), 4, 12)),
        slots_(new Slot[std::size_t{1} << slot_bits_]) {}
  float of(std::string_view text) {
    const std::size_t length = text.size();
    if (length > 8) return text_number(text);
    const std::uint64_t key = KeyOf(text.data(), length);
    Slot& slot = slots_[((key ^ length) * 0x9E3779B97F4A7C15u) >> (64 - slot_bits_)];
    if (slot.length == length + 1 && slot.key == key) return slot.value;
    slot = {key, static_cast<std::uint8_t>(length + 1), text_number(text)};
    return slot.value;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint8_t length = 0;  // the text's, plus 1; 0 for a slot not yet used
    float value = 0;
  };

  // The bytes of a text of up to 8 bytes, which with its length tell it from
  // every other: from 4 bytes on, its first four and its last four.
  static std::uint64_t KeyOf(const char* text, std::size_t length) {
    std::uint64_t key = 0;
    if (length >= 4) {
      std::uint32_t first, last;
      std::memcpy(&first, text, 4);
      std::memcpy(&last, text + length - 4, 4);
      return first | (std::uint64_t{last} << 32);
    }
    for (std::size_t i = 0; i < length; ++i)
      key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return key;
  }

  int slot_bits_;  // 4 to 12: a small league's few texts need few slots
  std::unique_ptr<Slot[]> slots_;
};

void AddMember(TeamMembers& members, std::size_t row, float average) {
  members.averages.push_back(average);
  members.rows.push_back(row);
}

}  // namespace

TeamMembers MembersOf(const League& league, std::string_view team, bool sort_by_average,
                      const TeamRowIndex* index) {
  TeamMembers members;
  AverageValues values(index != nullptr ? index->rows_of(team).size() : league.bowlers.rows());
  if (index != nullptr) {
    members.rows = index->rows_of(team);
    members.averages.reserve(members.rows.size());
    for (const std::size_t r : members.rows)
      members.averages.push_back(values.of(CellsOf(league, r).average));
  } else {
    for (std::size_t r = 0; r < league.bowlers.rows(); ++r) {
      const RosterCells cells = CellsOf(league, r);
      if (cells.team == team) AddMember(members, r, values.of(cells.average));
    }
  }
  PutInOrder(members, sort_by_average);
  return members;
}

MatchMembers MembersOfBoth(const League& league, std::string_view team1, std::string_view team2,
                           bool sort_by_average) {
  MatchMembers both;
  AverageValues values(league.bowlers.rows());
  // Room for every row in each team's lists, so that they never move: a
  // match is made once, and the room a team does not fill is never touched.
  // In 4 KB pages, since a small team of a big league would fill a 2 MB one.
  for (TeamMembers* members : {&both.team1, &both.team2}) {
    members->rows.reserve(league.bowlers.rows());
    members->averages.reserve(league.bowlers.rows());
  }
  for (std::size_t r = 0; r < league.bowlers.rows(); ++r) {
    const RosterCells cells = CellsOf(league, r);
    const bool in1 = cells.team == team1;
    const bool in2 = cells.team == team2;
    if (!in1 && !in2) continue;
    const float average = values.of(cells.average);
    if (in1) AddMember(both.team1, r, average);
    if (in2) AddMember(both.team2, r, average);
  }
  PutInOrder(both.team1, sort_by_average);
  PutInOrder(both.team2, sort_by_average);
  return both;
}

namespace {

// The average in tenths, cut (not rounded): 142.66 gives 1426. Each step is
// rounded to single precision before the next, which decides where a cut
// lands: 9.55 is 9.5499997 as a float and gives 95.
float CutTenths(float average) {
  float tenths = average * 10.0f;
  return std::floor(tenths);
}

// Below a million tenths the text of tenths / 10 is plain: at most six
// digits before the point and one after, all within the seven significant
// digits number_text writes, and a float is near enough to the decimal that
// they are its digits. Written here directly, as number_text would, because
// a sheet may hold a million rows.
constexpr float kPlainTenths = 1e6f;

// number_text of a whole number of tenths below kPlainTenths, divided by 10,
// put at out (room for 16); returns its length.
std::size_t PutTenths(char* out, long tenths, bool negative) {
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
  std::memcpy(out, p, static_cast<std::size_t>(end - p));
  return static_cast<std::size_t>(end - p);
}

}  // namespace

std::string FormatAverage(std::string_view average_text, bool round_averages) {
  return FormatAverage(text_number(average_text), round_averages);
}

std::string FormatAverage(float average, bool round_averages) {
  char cell[kAverageCell];
  return std::string(cell, PutAverageCell(cell, average, round_averages));
}

// Made in place, without a string, because a sheet may hold a million rows.
std::size_t PutAverageCell(char* cell, float average, bool round_averages) {
  const float tenths = CutTenths(average);
  const float value = tenths / 10.0f;
  const bool plain = std::fabs(tenths) < kPlainTenths;
  char buffer[16];
  std::string other;  // number_text's, past the plain values
  std::string_view text;
  if (round_averages) {
    float rounded = value + 0.5f;
    rounded = std::floor(rounded);
    if (plain) {
      text = {buffer, PutTenths(buffer, static_cast<long>(rounded) * 10, rounded < 0)};
    } else {
      text = other = number_text(rounded);
    }
  } else if (plain) {
    text = {buffer, PutTenths(buffer, static_cast<long>(tenths), tenths < 0)};
  } else {
    text = other = number_text(value);
  }
  // The width follows the cut value: from 100 on the leading blank goes, so
  // the one-decimal averages of 10 and more all end in the same column.
  if (value >= 100.0f) text.remove_prefix(std::min<std::size_t>(1, text.size()));
  text = text.substr(0, kAverageCell);
  std::memcpy(cell, text.data(), text.size());
  return text.size();
}

}  // namespace pt::sheet
