// Whole PTSHEET runs on the headless console, in a temporary directory that
// holds the league files: a key script in, the screen, the program's
// variables and the written files out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/screens/program_flow.h"
#include "sheet/sheet_fixture.h"
#include "tests/support/headless_backend.h"
#include "toolkit/console/console.h"
#include "toolkit/dialogs/dialog_state.h"
#include "toolkit/text/box_chars.h"
#include "toolkit/text/cp437.h"

namespace pt::sheet::testing {

// Scripted keys, plus what a test wants to see of the run as it goes: every
// message the prompt box showed, in order, and what happened during pauses.
class ProbeBackend : public HeadlessBackend {
 public:
  const Console* con = nullptr;
  const DialogState* tk = nullptr;
  const SheetProgram* sheet = nullptr;

  // The trap mode in force when the program last asked for a key: where a
  // run that used up its script waits.
  std::optional<TrapMode> trap_mode_at_last_read;

  std::vector<std::string> messages;  // each new text of the prompt box's middle row

  // Steps at which the F1 trap was seen on (the output was running).
  std::uint64_t first_output_step = 0, last_output_step = 0;

  struct Pause {
    std::uint64_t step = 0;            // backend step when the pause began
    std::uint64_t operations = 0;      // console operations when it began
    std::optional<ScreenGrid> screen;  // the screen when it began
    int checks = 0;                    // trap checks while it lasted
    bool screen_changed = false;       // the screen changed during it
    std::vector<std::string> keys;     // keys handed to the program during it
  };
  std::vector<Pause> pauses;

  // The holds of screen runs: the screen when each began to wait, and the
  // keys read while it waited.
  struct Hold {
    std::uint64_t step = 0;
    ScreenGrid screen;
    std::vector<std::string> keys;
  };
  std::vector<Hold> holds;

  std::optional<std::string> read_key(int wait_ms) override {
    if (tk != nullptr) trap_mode_at_last_read = tk->TrapMode;
    if (con != nullptr) watch();
    // A hold lasts while its hint shows; it is waiting when the program waits
    // outside a pause.
    if (sheet == nullptr || !sheet->ShownHoldHint) in_hold_ = false;
    const bool holding = sheet != nullptr && sheet->ShownHoldHint && wait_ms != 0 && !in_pause_;
    if (holding && !in_hold_) {
      holds.push_back({steps() + 1, con->grid(), {}});
      in_hold_ = true;
    }
    std::optional<std::string> key = HeadlessBackend::read_key(wait_ms);
    if (key && in_pause_) pauses.back().keys.push_back(*key);
    if (key && holding) holds.back().keys.push_back(*key);
    return key;
  }

  void present(const ScreenGrid& grid, bool force) override {
    HeadlessBackend::present(grid, force);
    std::string text = box_message(grid);
    if (!text.empty() && (messages.empty() || messages.back() != text)) messages.push_back(text);
  }

  // Whether the messages appear in this order (others may come between).
  bool showed_in_order(const std::vector<std::string>& wanted) const {
    auto at = messages.begin();
    for (const std::string& w : wanted) {
      at = std::find(at, messages.end(), w);
      if (at == messages.end()) return false;
      ++at;
    }
    return true;
  }
  bool showed(const std::string& text) const {
    return std::find(messages.begin(), messages.end(), text) != messages.end();
  }
  std::string message_list() const {
    std::string out;
    for (const auto& m : messages) out += "  [" + m + "]\n";
    return out;
  }

  // The text inside the box on row 22, without the borders and blanks.
  static std::string box_message(const ScreenGrid& grid) {
    const std::string row = grid.row_text(22);
    const std::size_t from = row.find(BoxVertical[0]);
    const std::size_t to = row.rfind(BoxVertical[0]);
    if (from == std::string::npos || to == from) return "";
    std::string inner = row.substr(from + 1, to - from - 1);
    const auto first = inner.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return inner.substr(first, inner.find_last_not_of(' ') - first + 1);
  }

 private:
  void watch() {
    const std::uint64_t now = steps() + 1;  // the step this read is counted as
    if (con->trap_is_on(1)) {
      if (first_output_step == 0) first_output_step = now;
      last_output_step = now;
    }
    const bool paused = con->trap_is_on(2);
    if (paused && !in_pause_) {
      pauses.push_back({now, con->operations(), con->grid(), 0, false, {}});
    } else if (paused) {
      Pause& p = pauses.back();
      ++p.checks;
      if (p.screen->version() != con->grid().version()) p.screen_changed = true;
    }
    in_pause_ = paused;
  }
  bool in_pause_ = false;
  bool in_hold_ = false;
};

// Opens on "LPT1:" fail like NoPrinter for the first unavailable_opens
// times; later jobs collect their bytes in printed.
class TestPrinter : public Printer {
 public:
  int unavailable_opens = 0;
  std::string printed;

  std::unique_ptr<PrinterJob> open(int& code) override {
    if (unavailable_opens > 0) {
      --unavailable_opens;
      return NoPrinter().open(code);
    }
    code = 0;
    return std::make_unique<Job>(printed);
  }

 private:
  class Job : public PrinterJob {
   public:
    explicit Job(std::string& out) : out_(out) {}
    int write(std::string_view bytes) override {
      out_.append(bytes);
      return 0;
    }
    int close() override { return 0; }

   private:
    std::string& out_;
  };
};

inline constexpr int kTitleBarAttr = 4 + 3 * 16;  // red on cyan
inline constexpr int kMenuAttr = 7 + 1 * 16;      // white on blue
inline constexpr int kBarAttr = 79;               // bright white on red
inline constexpr int kPlainAttr = 7;              // white on black

// One program on the headless console: the script in, the screen, the
// program's variables, the printed bytes and the messages out.
struct Session {
  Session() {
    backend.con = &con;
    backend.tk = &p.Dialogs;
    backend.sheet = &p;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the program on the script. True when it ended through ProgramEnd;
  // false when it waited for a key after the script was used up (the screen
  // and the variables then show where it waited).
  bool RunScript(std::string_view script) { return RunScriptedProgram(p, backend, script); }

  // Columns [from, from + len) of a row, as UTF-8 glyphs.
  std::string Text(int row, int from = 1, int len = 80) const {
    return cp437_to_utf8(con.grid().row_text(row).substr(from - 1, len));
  }
  int Attr(int row, int col) const { return con.grid().cell(row, col).attr; }
  std::string Dump() const {
    return dump_screen(con.grid()) + "messages:\n" + backend.message_list();
  }

  // Whether every cell of [from, from + len) of a row has the attribute.
  ::testing::AssertionResult RowAttr(int row, int from, int len, int attr) const {
    for (int c = from; c < from + len; ++c)
      if (Attr(row, c) != attr)
        return ::testing::AssertionFailure() << "row " << row << " col " << c << " has attribute "
                                             << Attr(row, c) << ", wanted " << attr << "\n"
                                             << Dump();
    return ::testing::AssertionSuccess();
  }

  // The colours of a choice box of the print or exit menu (rows 3-10,
  // columns 29-50, white on blue) with the bar on its first choice (row 7).
  void ExpectChoiceBoxColours() const {
    for (int row = 3; row <= 10; ++row) {
      EXPECT_TRUE(RowAttr(row, 28, 1, kPlainAttr));
      EXPECT_TRUE(RowAttr(row, 51, 1, kPlainAttr));
      if (row == 7) {
        EXPECT_TRUE(RowAttr(row, 29, 1, kMenuAttr));
        EXPECT_TRUE(RowAttr(row, 30, 20, kBarAttr));
        EXPECT_TRUE(RowAttr(row, 50, 1, kMenuAttr));
      } else {
        EXPECT_TRUE(RowAttr(row, 29, 22, kMenuAttr));
      }
    }
  }

  // The message in the prompt box now ("" when the box rows are blank).
  std::string BoxMessage() const { return ProbeBackend::box_message(con.grid()); }

  ProbeBackend backend;
  TestPrinter printer;
  NoCommands runner;
  Console con{backend, printer, runner};
  SheetProgram p{con};
};

// A session in a fresh temporary directory, which is the current directory
// while the test runs.
class FlowTest : public ::testing::Test, public Session {
 protected:
  // Writes NAME.LDA and NAME.BDA: the teams in order, the bowlers as records
  // of eleven quoted items, padded with records of no team so that the file
  // holds teams x bowlers-per-team records.
  static void WriteLeague(const std::string& name, const std::string& title,
                          const std::vector<std::string>& teams,
                          const std::vector<Bowler>& bowlers) {
    const std::size_t per_team =
        teams.empty() ? 0 : (bowlers.size() + teams.size() - 1) / teams.size();
    std::ostringstream lda;
    lda << '"' << title << "\"\r\n" << teams.size() << "\r\n" << per_team << "\r\n";
    for (const auto& t : teams) lda << '"' << t << "\",\"\",\"\",\"\",\"\"\r\n";
    WriteFile(name + ".LDA", lda.str());

    std::ostringstream bda;
    for (std::size_t r = 0; r < teams.size() * per_team; ++r) {
      const Bowler b = r < bowlers.size() ? bowlers[r] : Bowler{"SPARE", "NOBODY", "", "0"};
      const std::string items[11] = {b.surname, b.given_name, "", b.team, "", "",
                                     b.average, "",           "", "",     ""};
      for (int k = 0; k < 11; ++k) bda << (k ? "," : "") << '"' << items[k] << '"';
      bda << "\r\n";
    }
    WriteFile(name + ".BDA", bda.str());
  }

  // The league most tests use: LEAGUE, with a team no field can name.
  static void WriteStandardLeague() {
    WriteLeague("LEAGUE", "TUESDAY LEAGUE", {"ALLEYCATS", "PIN PALS", "Strikers"},
                {{"ABLE", "ANN", "ALLEYCATS", "150"},
                 {"BAKER", "BOB", "PIN PALS", "140"},
                 {"CLARK", "CAL", "ALLEYCATS", "120"},
                 {"DOYLE", "DOT", "PIN PALS", "160"}});
  }

 private:
  TempDir dir_;
};

// Keys that bring a fresh program to the print menu of LEAGUE.
inline constexpr std::string_view kToPrintMenu = "ENTER LEAGUE ENTER ";

}  // namespace pt::sheet::testing
