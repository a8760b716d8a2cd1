// The load's plain items, split 64 bytes at a time and written into the
// table as runs, against the exact reading of every item: the same cells,
// the same bytes consumed and the same failures, with the wide scan and the
// portable one, in whole buffers and in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/cell_table.h"
#include "sheet/core/league_load.h"
#include "toolkit/text/item_reader.h"
#include "toolkit/text/separator_scan.h"

namespace pt::sheet {
namespace {

constexpr SeparatorScan kScans[] = {SeparatorScan::Wide, SeparatorScan::Portable};

// Sets a scan for the test's length.
class ScanIn {
 public:
  explicit ScanIn(SeparatorScan scan) : before_(separator_scan()) { use_separator_scan(scan); }
  ~ScanIn() { use_separator_scan(before_); }

 private:
  SeparatorScan before_;
};

// Bytes a league file may hold, weighted toward what breaks the plain path:
// separators, CR LF, blanks, quotes, code 26, a CP437 letter.
std::string RandomItems(std::mt19937& rng, std::size_t size, bool with_end_of_data) {
  static const std::string_view kPieces[] = {"A",  "SMITH", "7",    "152.3", ",",  ",",
                                             ",",  "\r\n",  "\r\n", "\n",    "\r", " ",
                                             "  ", "\"",    "\xC9", "JO E"};
  std::string out;
  while (out.size() < size) {
    const unsigned pick = rng() % 200;
    if (pick == 0)
      out += std::string(100 + rng() % 200, 'L');  // either side of 128
    else if (pick == 1 && with_end_of_data)
      out += '\x1A';
    else
      out += kPieces[rng() % std::size(kPieces)];
  }
  return out;
}

ItemReader::Refill Pieces(std::string data, std::size_t piece) {
  auto source = std::make_shared<std::string>(std::move(data));
  auto pos = std::make_shared<std::size_t>(0);
  return [source, pos, piece](char* buf, std::size_t cap) -> long {
    const std::size_t n = std::min({piece, cap, source->size() - *pos});
    std::memcpy(buf, source->data() + *pos, n);
    *pos += n;
    return static_cast<long>(n);
  };
}

struct Read {
  int code;
  std::string text;
  std::size_t offset;
  bool operator==(const Read&) const = default;
};

// Items of `group` at a time: the plain ones first, then one exact read.
std::vector<Read> PlainThenExact(ItemReader& reader, int group) {
  std::vector<Read> reads;
  std::string_view plain[CellTable::kMostColumns];
  for (;;) {
    const int taken = reader.take_plain_items(plain, group);
    for (int i = 0; i < taken; ++i) reads.push_back({0, std::string(plain[i]), 0});
    if (taken > 0) reads.back().offset = reader.offset();
    Read exact{0, "", 0};
    exact.code = reader.read_text(exact.text);
    exact.offset = reader.offset();
    reads.push_back(exact);
    if (exact.code != 0) return reads;
  }
}

std::vector<Read> ExactOnly(ItemReader& reader, const std::vector<Read>& shape) {
  std::vector<Read> reads;
  for (const Read& r : shape) {
    Read exact{0, "", 0};
    exact.code = reader.read_text(exact.text);
    exact.offset = r.offset == 0 ? 0 : reader.offset();  // offsets where the other took them
    reads.push_back(exact);
    if (exact.code != 0) break;
  }
  return reads;
}

TEST(PlainItems, TheWideAndThePortableScanGiveTheSameBits) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    const std::string block = RandomItems(rng, 65, true).substr(0, 65);
    use_separator_scan(SeparatorScan::Portable);
    const SeparatorBits portable = separator_bits(block.data());
    use_separator_scan(SeparatorScan::Wide);
    const SeparatorBits wide = separator_bits(block.data());
    ASSERT_EQ(wide.stops, portable.stops) << round;
    ASSERT_EQ(wide.pairs, portable.pairs) << round;
  }
  // The CR of the last byte pairs with an LF beyond the 64.
  std::string edge(64, 'A');
  edge[63] = '\r';
  edge += '\n';
  for (const SeparatorScan scan : kScans) {
    ScanIn in(scan);
    const SeparatorBits bits = separator_bits(edge.data());
    EXPECT_EQ(bits.stops, std::uint64_t{1} << 63);
    EXPECT_EQ(bits.pairs, std::uint64_t{1} << 63);
  }
}

TEST(PlainItems, ReadAsTheExactReadingReadsThem) {
  std::mt19937 rng(11);
  for (const SeparatorScan scan : kScans) {
    ScanIn in(scan);
    for (int round = 0; round < 60; ++round) {
      const std::string data = RandomItems(rng, 1000 + rng() % 150000, round % 3 == 0);
      const std::size_t piece = round % 4 == 0 ? 1 + rng() % 300 : SIZE_MAX;
      const int group = 1 + static_cast<int>(rng() % 11);
      SCOPED_TRACE(testing::Message() << "round " << round << ", pieces of " << piece);
      ItemReader plain(Pieces(data, piece));
      const std::vector<Read> got = PlainThenExact(plain, group);
      ItemReader exact(Pieces(data, piece));
      ASSERT_EQ(got, ExactOnly(exact, got));
    }
  }
}

// Today's table: every item through the exact reading.
struct ExactLoad {
  std::vector<std::string> cells;
  int code = 0;
  long long record = 0;
  int item = 0;
};

ExactLoad LoadExactly(const std::string& bowlers, long long records) {
  ExactLoad load;
  ItemReader reader(Pieces(bowlers, SIZE_MAX));
  for (long long r = 1; r <= records; ++r) {
    for (int c = 0; c < League::kBowlerItems; ++c) {
      std::string text;
      if (const int code = reader.read_text(text)) {
        load.code = code;
        load.record = r;
        load.item = c;
        return load;
      }
      load.cells.push_back(text);
    }
  }
  return load;
}

TEST(PlainItems, RandomLeaguesLoadCellForCellAsTheExactReadingLoadsThem) {
  std::mt19937 rng(5);
  for (const SeparatorScan scan : kScans) {
    ScanIn in(scan);
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      const long long teams = 2, per_team = 400 + rng() % 2000;
      const std::string lda = "LEAGUE,2," + std::to_string(per_team) + "\r\nA,,,,\r\nB,,,,\r\n";
      const std::string bda = RandomItems(rng, 30000 + rng() % 120000, round % 4 == 0);
      const LoadResult loaded = LoadLeague(LeagueBytes(lda, bda, FileEncoding::Cp437));
      const ExactLoad wanted = LoadExactly(bda, teams * per_team);
      ASSERT_EQ(loaded.ok(), wanted.code == 0);
      if (!loaded.ok()) {
        EXPECT_EQ(loaded.failure.code, wanted.code);
        EXPECT_EQ(loaded.failure.record, wanted.record);
        EXPECT_EQ(loaded.failure.item, wanted.item);
        continue;
      }
      std::vector<std::string> cells;
      for (std::size_t r = 0; r < loaded.league->bowlers.rows(); ++r)
        for (int c = 0; c < League::kBowlerItems; ++c)
          cells.emplace_back(loaded.league->bowler(r, c));
      ASSERT_EQ(cells, wanted.cells);
    }
  }
}

// A file written a record a line, with a fault here and there: an item too
// many or too few, an empty line, two records on a line, one over two
// lines, quoted items (commas and line ends inside), blanks, every line end,
// code 26, lines past the records and, at the end, bytes no UTF-8.
std::string RandomLines(std::mt19937& rng, const std::string& head, int records, int items) {
  static const std::string_view kItems[] = {
      "SMITH", "",          "7",          "152.3", " JO E ",       "\xC3\x89",
      "L",     "\"152,4\"", "\"A\r\nB\"", "\"\"",  "\"A\rB\nC\r\""};
  const std::size_t pool = rng() % 2 == 0 ? 7 : std::size(kItems);  // the first 7: no quote
  static const std::string_view kEnds[] = {"\r\n", "\r\n", "\n", "\r"};
  std::string out = head.empty() ? "" : head + std::string(kEnds[rng() % 4]);
  const unsigned fault_odds = rng() % 3 == 0 ? 1 + rng() % 200 : 1000000;
  for (int r = 0; r < records + static_cast<int>(rng() % 3); ++r) {
    int count = items;
    if (rng() % fault_odds == 0) count += rng() % 2 == 0 ? 1 : -1;
    for (int i = 0; i < count; ++i)
      out += std::string(i == 0 ? "" : ",") + std::string(kItems[rng() % pool]);
    const unsigned fault = rng() % fault_odds;
    out += fault == 1 ? "," : std::string(kEnds[rng() % 4]);  // 1: the next record joins it
    if (fault == 2) out += "\r\n";                            // an empty line
  }
  if (rng() % 8 == 0) out += "\x1A" + head;
  if (rng() % 8 == 0) out += "JUNK\xFF\r\n";
  return out;
}

// The load's look at the lines of its files, told as it reads them, comes
// to what the reading of their items one by one gives: the same line
// refused, the same decimal commas, with either scan, in CP437 and UTF-8.
TEST(PlainItems, RandomFilesARecordALineAreJudgedAsTheirItemsOneByOne) {
  std::mt19937 rng(3);
  const NumberItems is_count{1, 3};
  const NumberItems no_count{};
  int judged = 0, shifted = 0;
  for (const SeparatorScan scan : kScans) {
    ScanIn in(scan);
    for (int round = 0; round < 300; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      const int teams = 1 + static_cast<int>(rng() % 8),
                per_team = 1 + static_cast<int>(rng() % 40);
      const std::string lda =
          RandomLines(rng, "T," + std::to_string(teams) + "," + std::to_string(per_team), teams,
                      League::kTeamItems);
      const std::string bda = RandomLines(rng, "", teams * per_team, League::kBowlerItems);
      const FileEncoding encoding = round % 3 == 0 ? FileEncoding::Utf8 : FileEncoding::Detect;
      const LoadResult loaded = LoadLeague(LeagueBytes(lda, bda, encoding));
      const LoadStep where = loaded.failure.where;
      if (!loaded.ok() && !loaded.failure.shifted) continue;  // its records did not read
      ++judged;
      const Layout teams_read =
          LayoutOf(StreamOfBytes(lda), is_count, {3, League::kTeamItems, 3 + teams * 5ul});
      std::optional<ShiftedLine> wanted = teams_read.by_line ? teams_read.shifted : std::nullopt;
      std::vector<CommaNumber> commas;
      if (!wanted) {
        ASSERT_TRUE(loaded.ok() || where == LoadStep::BowlerItem);
        const Layout bowlers_read =
            LayoutOf(StreamOfBytes(bda), no_count,
                     {0, League::kBowlerItems, teams * per_team * 11ul, League::kBowlerAverage});
        if (bowlers_read.by_line) wanted = bowlers_read.shifted;
        if (!wanted) commas = bowlers_read.comma_numbers;
      } else {
        ASSERT_EQ(where, LoadStep::LeagueTeamItem);
      }
      ASSERT_EQ(loaded.failure.shifted.has_value(), wanted.has_value());
      if (wanted) {
        ++shifted;
        EXPECT_EQ(loaded.failure.code, 62);
        EXPECT_EQ(loaded.failure.shifted->line, wanted->line);
        EXPECT_EQ(loaded.failure.shifted->items, wanted->items);
        continue;
      }
      ASSERT_EQ(loaded.comma_averages.size(), commas.size());
      for (std::size_t i = 0; i < commas.size(); ++i) {
        EXPECT_EQ(loaded.comma_averages[i].line, commas[i].line);
        EXPECT_EQ(loaded.comma_averages[i].text, commas[i].text);
      }
    }
  }
  // Both verdicts came up often enough to mean something.
  EXPECT_GT(shifted, 50);
  EXPECT_GT(judged - shifted, 50);
}

TEST(PlainItems, CellsAddedAtOnceReadAsCellsAddedOneByOne) {
  const std::string line = "SMITH,,J,M," + std::string(130, 'L') + ",7";
  const std::vector<std::string_view> runs[] = {
      {std::string_view(line).substr(0, 5), std::string_view(line).substr(6, 0),
       std::string_view(line).substr(7, 1), std::string_view(line).substr(9, 1)},
      {std::string_view(line).substr(0, 5), std::string_view(line).substr(7, 1)},  // a gap
      {std::string_view(line).substr(9, 1), std::string_view(line).substr(11, 130),
       std::string_view(line).substr(142, 1)},  // a cell too long for one length byte
  };
  for (const auto& cells : runs) {
    CellTable at_once(6), one_by_one(6);
    at_once.begin_row();
    one_by_one.begin_row();
    at_once.add_cells(cells.data(), static_cast<int>(cells.size()));
    for (const std::string_view cell : cells) one_by_one.add_cell(cell);
    at_once.begin_row();
    at_once.add_cell("NEXT");
    one_by_one.begin_row();
    one_by_one.add_cell("NEXT");
    for (std::size_t r = 0; r < 2; ++r)
      for (int c = 0; c < 6; ++c) EXPECT_EQ(at_once.cell(r, c), one_by_one.cell(r, c)) << r << c;
  }
}

}  // namespace
}  // namespace pt::sheet
