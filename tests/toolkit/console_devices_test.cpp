// The devices a channel name opens (toolkit/console/device_table.h) and the
// printer's job from open to its end, through the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console_fixture.h"
#include "toolkit/console/console.h"
#include "toolkit/console/device_table.h"

namespace pt {
namespace {

enum class Step : int { Open = 1, Write, Close };

// The console gets control back after each report instead of an exception, so a test can go on
// past a failure and see what the later operations do.
struct RecordingSink : ErrorSink {
  void fail(int code, Location loc) override { failures.push_back({code, loc}); }
  std::vector<std::pair<int, Location>> failures;
};

// The whole name has to match, with its colon and without blanks around it; letter case alone is
// ignored. An empty device name in the result stands for the plain file, and the empty channel
// name gives that too.
TEST(DeviceTable, DeviceNamesInEitherCaseAnyOtherNameIsAFile) {
  const struct {
    const char* name;
    std::string_view device;  // empty: the plain file
  } cases[] = {
      {"SCRN:", "SCRN:"}, {"scrn:", "SCRN:"}, {"ScRn:", "SCRN:"}, {"LPT1:", "LPT1:"},
      {"lpt1:", "LPT1:"}, {"SCRN", ""},       {"LPT1", ""},       {"LPT2:", ""},
      {" SCRN:", ""},     {"SCRN: ", ""},     {"SCRN:X", ""},     {"OUT.CAP", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(device_named(c.name).name, c.device) << '"' << c.name << '"';
}

// A printer that hands out one job at a time and keeps what became of it.
class ScriptedPrinter : public Printer {
 public:
  enum class End { Open, Closed, Abandoned };
  int open_code = 0;      // the code open reports
  bool give_job = true;   // whether open returns a job along with it
  // Writes count from 1 for each job, so 0 lets them all succeed.
  int fail_write_at = 0;  // the n-th write fails with 27
  int opens = 0;
  std::string bytes;
  // Open also stands for a printer that has handed out no job yet.
  End end = End::Open;

  // The code and the job are set independently, so a test can ask for contradictory answers, such
  // as a job along with a failure.
  std::unique_ptr<PrinterJob> open(int& code) override {
    ++opens;
    code = open_code;
    if (!give_job) return nullptr;
    return std::make_unique<Job>(*this);
  }

 private:
  // What the job does is recorded in the printer, not in the job, so a test can still read it once
  // the console has let the job go. The printer must outlive its jobs.
  class Job : public PrinterJob {
   public:
    explicit Job(ScriptedPrinter& printer) : printer_(printer) {}
    int write(std::string_view text) override {
      // The failing write adds nothing to the bytes; later writes would succeed again if the
      // console still made them.
      if (++writes_ == printer_.fail_write_at) return 27;
      printer_.bytes.append(text);
      return 0;
    }
    int close() override {
      printer_.end = End::Closed;
      return 0;
    }
    void abandon() override { printer_.end = End::Abandoned; }

   private:
    ScriptedPrinter& printer_;
    int writes_ = 0;
  };
};

// The backend, printer and runner stand before the console because its initializer uses them, and
// members are built in the order of declaration.
struct PrinterConsole {
  HeadlessBackend backend;
  ScriptedPrinter printer;
  testing::NullRunner runner;
  Console con{backend, printer, runner};
  RecordingSink sink;
  PrinterConsole() { con.set_error_sink(&sink); }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const auto& f : sink.failures) out.push_back(f.first);
    return out;
  }
};

// Code 54 has to come from the console itself: with no call to the printer's open, a refused input
// channel starts no job.
TEST(DeviceTable, DevicesTakeNoInputAndThePrinterIsNotAsked) {
  for (const char* name : {"LPT1:", "lpt1:", "SCRN:", "scrn:"}) {
    PrinterConsole f;
    f.con.open_channel(name, 1, ChannelMode::Input, Step::Open);
    EXPECT_EQ(f.codes(), std::vector<int>{54}) << name;
    EXPECT_FALSE(f.con.channel_open(1)) << name;
    EXPECT_EQ(f.printer.opens, 0) << name;
  }
}

TEST(DeviceTable, ANameWithoutTheColonIsAFileNotTheScreen) {
  const auto old = std::filesystem::current_path();
  // mkdtemp replaces the X's in this array, so it holds the directory's real name for the removal
  // at the end.
  char tmpl[] = "/tmp/pt_devices_XXXXXX";
  std::filesystem::current_path(mkdtemp(tmpl));
  {
    // The inner block destroys the console and closes the input stream before the directory is
    // removed.
    PrinterConsole f;
    f.con.open_channel("scrn", 1, ChannelMode::Output, Step::Open);
    f.con.write_line("TO FILE", Chan{1, Step::Write});
    f.con.close_channel(1, Step::Close);
    EXPECT_TRUE(f.sink.failures.empty());
    EXPECT_EQ(f.con.grid().row_text(1), std::string(80, ' ')) << "nothing on the screen";
    std::ifstream in("scrn", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "TO FILE\r\n");
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(tmpl);
}

// What becomes of the job: handed over by the close and by the program's end,
// dropped by an abnormal end, and after a failed write dropped without a
// further report.
TEST(PrinterChannel, TheJobIsHandedOverOnlyByACloseOrTheEnd) {
  using End = ScriptedPrinter::End;
  enum class Then { Close, EndProgram, Abandon };
  const struct {
    const char* what;
    int fail_write_at;
    Then then;
    std::string bytes;
    End end;
    std::vector<int> codes;
  } cases[] = {
      {"closed", 0, Then::Close, "AB\r\nCD  ", End::Closed, {}},
      {"the program ends", 0, Then::EndProgram, "AB\r\nCD  ", End::Closed, {}},
      {"an abnormal end", 0, Then::Abandon, "AB\r\nCD  ", End::Abandoned, {}},
      {"a write fails", 2, Then::Close, "AB", End::Abandoned, {27, 57, 57}},
      {"a write fails, then the end", 2, Then::EndProgram, "AB", End::Abandoned, {27, 57, 57}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterConsole f;
    f.printer.fail_write_at = c.fail_write_at;
    const Chan ch{1, Step::Write};
    f.con.open_channel("lpt1:", 1, ChannelMode::Output, Step::Open);
    ASSERT_TRUE(f.con.channel_open(1));
    f.con.write_line("AB", ch);  // "AB", then the line end
    f.con.write_text("CD", ch);
    // After "CD" the channel stands at column 3, so reaching column 5 takes two blanks. In the
    // failing cases the line end is write 2 and reports 27; "CD" and this tab then report 57 each.
    f.con.tab_to(5, ch);  // the printer's own column: two blanks
    // This holds in the failing cases too: a failed write leaves the job pending, and it is
    // dropped when the channel closes or the program ends.
    EXPECT_EQ(f.printer.end, End::Open);
    switch (c.then) {
      case Then::Close:
        f.con.close_channel(1, Step::Close);
        break;
      case Then::EndProgram:
        EXPECT_THROW(f.con.end_program(), ProgramEnded);
        break;
      case Then::Abandon:
        f.con.abandon_channels();
        break;
    }
    EXPECT_FALSE(f.con.channel_open(1));
    EXPECT_EQ(f.printer.bytes, c.bytes);
    EXPECT_EQ(f.printer.end, c.end);
    EXPECT_EQ(f.codes(), c.codes);
  }
}

// An open without a job and without a code becomes 68, while a code from the printer is passed on
// as it is. A job that arrives together with a failure must be abandoned, or it would be left
// pending with no channel to end it.
TEST(PrinterChannel, AFailedOpenLeavesTheChannelClosedAndDropsAnyJob) {
  using End = ScriptedPrinter::End;
  const struct {
    const char* what;
    int open_code;
    bool give_job;
    int code;
    End end;
  } cases[] = {
      {"no job and no reason", 0, false, 68, End::Open},
      {"no job, timed out", 24, false, 24, End::Open},
      {"a job with a failure all the same", 25, true, 25, End::Abandoned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterConsole f;
    f.printer.open_code = c.open_code;
    f.printer.give_job = c.give_job;
    f.con.open_channel("LPT1:", 1, ChannelMode::Output, Step::Open);
    EXPECT_EQ(f.codes(), std::vector<int>{c.code});
    EXPECT_FALSE(f.con.channel_open(1));
    EXPECT_EQ(f.printer.end, c.end);
  }
}

}  // namespace
}  // namespace pt
