// Micro-benchmarks of the primitives a league load and a sheet run spend
// their time in: reading items, the two number conversions and the text of
// an average.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/core/roster.h"
#include "sheet/screens/locations.h"
#include "tests/support/headless_backend.h"
#include "toolkit/console/console.h"
#include "toolkit/services/host_services.h"
#include "toolkit/text/item_reader.h"
#include "toolkit/text/numbers.h"

namespace {

// A bowler file of n records in the form the league program writes.
std::string BowlerRecords(int n) {
  std::string data;
  char line[160];
  for (int r = 0; r < n; ++r) {
    // The format yields eleven items ended by CR LF, and kItemsPerRecord must agree with it. For r
    // = 1 the record is SURNAME00001,GIVEN001,F,TEAM 0001,36,4001,101.1,151,401,1,0.
    std::snprintf(line, sizeof line,
                  "SURNAME%05d,GIVEN%03d,%c,TEAM %04d,36,%d,%d.%d,%d,%d,%d,0\r\n", r, r % 1000,
                  r % 2 ? 'F' : 'M', r % 97, 4000 + r % 3000, 100 + r % 120, r % 10, 150 + r % 90,
                  400 + r % 300, r % 70);
    data += line;
  }
  return data;
}

// The same items, each in double quotes.
std::string QuotedRecords(int n) {
  std::string data;
  char line[200];
  for (int r = 0; r < n; ++r) {
    // The comma inside the second item's quotes is part of its text, so a record still counts as
    // eleven items, not twelve.
    std::snprintf(line, sizeof line,
                  "\"SURNAME%05d\",\"GIVEN, %03d\",\"F\",\"TEAM %04d\",\"36\",\"5486\",\"152.4\","
                  "\"193\",\"533\",\"42\",\"0\"\r\n",
                  r, r % 1000, r % 97);
    data += line;
  }
  return data;
}

std::string NumberItems(int n) {
  std::string data;
  char item[32];
  for (int r = 0; r < n; ++r) {
    // Every eighth item ends its line with CR LF, the others end with a comma: r = 5 gives
    // "105.5," and r = 7 gives "107.7" with the line end.
    std::snprintf(item, sizeof item, "%d.%d%s", 100 + r % 150, r % 100, r % 8 == 7 ? "\r\n" : ",");
    data += item;
  }
  return data;
}

// A reader over bytes held elsewhere, refilled like a file in 64 KiB reads.
pt::ItemReader ReaderOver(const std::string& data) {
  std::size_t pos = 0;
  // The lambda holds the string by reference, so data must outlive the reader, while pos is its
  // own copy, kept from one refill to the next. Once pos reaches the end, n is 0 and the refill
  // returns 0, as a file read does at its end.
  return pt::ItemReader([&data, pos](char* buf, std::size_t cap) mutable -> long {
    const std::size_t n = std::min(cap, data.size() - pos);
    std::memcpy(buf, data.data() + pos, n);
    pos += n;
    return static_cast<long>(n);
  });
}

constexpr int kRecords = 2000;
// Multiplied by kRecords this gives the 22000 reads of one pass. A larger number would ask for
// items beyond the data, a smaller one would leave part of it unread while the byte rate still
// counted it.
constexpr int kItemsPerRecord = 11;

void ReadTextItems(benchmark::State& state, const std::string& data, long items) {
  std::string item;
  for (auto _ : state) {
    // A reader runs through its data once, so each iteration needs a new one, starting at byte 0.
    // Its construction is therefore timed too, spread over all the items.
    pt::ItemReader reader = ReaderOver(data);
    for (long i = 0; i < items; ++i) {
      if (reader.read_text(item) != 0) state.SkipWithError("item missing");
      benchmark::DoNotOptimize(item.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * items);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(data.size()));
}

void BM_read_item_text(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; being
  // static, the data is built once, and outside the timed loop.
  static const std::string data = BowlerRecords(kRecords);
  ReadTextItems(state, data, kRecords * kItemsPerRecord);
}
BENCHMARK(BM_read_item_text);

void BM_read_item_quoted_text(benchmark::State& state) {
  static const std::string data = QuotedRecords(kRecords);
  ReadTextItems(state, data, kRecords * kItemsPerRecord);
}
BENCHMARK(BM_read_item_quoted_text);

void BM_read_item_number(benchmark::State& state) {
  constexpr int kItems = 20000;
  static const std::string data = NumberItems(kItems);
  float value = 0;
  for (auto _ : state) {
    pt::ItemReader reader = ReaderOver(data);
    for (int i = 0; i < kItems; ++i) {
      if (reader.read_number(value) != 0) state.SkipWithError("item missing");
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kItems);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(data.size()));
}
BENCHMARK(BM_read_item_number);

// read_item as the programs call it: a console operation on channel 1 (one
// step between operations) over a file, here on the headless backend.
class NullRunner : public pt::CommandRunner {
 public:
  int run(const std::string&) override { return 5; }
};

class ThrowingSink : public pt::ErrorSink {
 public:
  // A failed console step leaves the benchmark by exception, so no time is reported for reads that
  // did not work.
  void fail(int code, pt::Location) override {
    throw std::runtime_error("failure " + std::to_string(code));
  }
};

void BM_console_read_item(benchmark::State& state) {
  // Written once, removed when the program ends.
  static const struct File {
    std::string path;
    File() {
      // A writable array, because mkstemp puts the chosen name in place of the X's.
      char name[] = "/tmp/pt-micro-XXXXXX";
      const int fd = mkstemp(name);
      if (fd < 0) std::abort();
      close(fd);
      // The temporary stream is destroyed at the end of this statement, which flushes and closes
      // the file before anything opens it by name.
      std::ofstream(name, std::ios::binary) << BowlerRecords(kRecords);
      path = name;
    }
    ~File() { unlink(path.c_str()); }
  } file;
  const std::string& path = file.path;
  pt::HeadlessBackend backend;
  pt::NoPrinter printer;
  NullRunner runner;
  pt::Console con(backend, printer, runner);
  ThrowingSink sink;
  con.set_error_sink(&sink);
  std::string item;
  const long items = kRecords * kItemsPerRecord;
  for (auto _ : state) {
    // Opening again starts the next pass at the first item. The open and the close below are
    // inside the timing, shared among 22000 reads.
    con.open_located_file(path, 1, pt::sheet::Loc::BowlerOpen);
    for (long i = 0; i < items; ++i) {
      con.read_item(1, item, pt::sheet::Loc::BowlerItem);
      benchmark::DoNotOptimize(item.data());
    }
    con.close_channel(1, pt::sheet::Loc::BowlerItem);
  }
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_console_read_item);

void BM_number_text(benchmark::State& state) {
  static const std::vector<float> values = {152.0f,  -3.0f,     0.0f,      0.5f,   152.3f,
                                            1 / 3.f, 142.6f,    99.9f,     9.5f,   -0.25f,
                                            1e7f,    123456.7f, 0.000001f, 171.9f, 100.0f};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pt::number_text(values[i]));
    // Steps through the fifteen values and wraps from index 14 to 0, without a division in the
    // timed loop. The result is a mean over the mix of whole, negative, fractional, large and tiny
    // values.
    i = i + 1 == values.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_number_text);

void BM_text_number(benchmark::State& state) {
  // The mix covers leading blanks, a trailing letter, an exponent, an empty text and one with no
  // digits.
  static const std::vector<std::string> texts = {
      "12", " 152.3", "7X", "", "138.25", "-3", "1.5E+10", "0.5", "999", "160.7", "  42", "ABC"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pt::text_number(texts[i]));
    i = i + 1 == texts.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_text_number);

void BM_FormatAverage(benchmark::State& state) {
  static const std::vector<std::string> averages = {"142.66", "150.7", "98.5", "99.94",
                                                    "100",    "9.55",  "",     "171.9"};
  const bool round_averages = state.range(0) != 0;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = pt::sheet::FormatAverage(averages[i], round_averages);
    benchmark::DoNotOptimize(text.data());
    i = i + 1 == averages.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
// Registers two runs, round:0 and round:1, which reach the function as state.range(0).
BENCHMARK(BM_FormatAverage)->ArgName("round")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
