#include "sheet/screens/sheet_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sheet/core/page_marks.h"
#include "sheet/core/sheet_text.h"
#include "sheet_fixture.h"
#include "toolkit/console/state_loop.h"

namespace pt::sheet {
namespace {

using testing::MakeLeague;
using testing::ReadFile;
using testing::RecordingPrinter;
using testing::SheetHarness;
using testing::TempDir;
using testing::ToCp437;
using testing::WriteFile;

const OutputChoice& Device(OutputKind kind) {
  for (const OutputChoice& device : OutputChoices())
    if (device.kind == kind) return device;
  throw std::logic_error("no such device");
}

// The match setup's hand-over: channel 1 open on the output, F1 on. (The
// trap mode of the run is the WriteSheets screen's.)
void OpenOutput(SheetHarness& h, OutputKind kind, const std::string& name) {
  h.p.ChosenOutput = &Device(kind);
  h.p.OutputName = name;
  if (h.p.ChosenOutput->clears_screen) h.con.clear_screen();
  h.con.open_channel(name, 1, ChannelMode::Output, Loc::OutputOpen);
  h.p.Dialogs.ErrorCode = 0;
  h.con.key_trap_on(1);
}

void Match(SheetProgram& p, const std::string& team1, const std::string& lane,
           const std::string& team2) {
  p.Match.team1 = team1;
  p.Match.lane = lane;
  p.Match.team2 = team2;
}

// A run to "X.CAP" in the current directory; returns the file's bytes.
std::string FileRun(SheetHarness& h) {
  OpenOutput(h, OutputKind::File, "X.CAP");
  h.p.Match.options.eject_page = false;
  EXPECT_EQ(WriteMatchSheets(h.p), SheetState::ExitMenu);
  EXPECT_FALSE(h.con.channel_open(1));
  return ReadFile("X.CAP");
}

// One form feed at the very end, and only when the page is to be ejected;
// otherwise the printer gets the bytes a file gets, which are the core's text.
TEST(WriteMatchSheets, ThePrinterGetsOneFormFeedAtTheEnd) {
  auto match = [](SheetProgram& p) {
    p.LoadedLeague = MakeLeague("PRINTED", {"HOME", "AWAY"},
                                {{"AA", "", "HOME", "150"}, {"BB", "", "AWAY", "140"}});
    Match(p, "HOME", "3", "AWAY");
  };
  std::string file_bytes;
  {
    TempDir dir;
    SheetHarness h;
    match(h.p);
    file_bytes = FileRun(h);
    EXPECT_EQ(file_bytes, SheetRunText(h.p.LoadedLeague, h.p.Match));
  }
  for (const bool eject : {true, false}) {
    SCOPED_TRACE(eject ? "eject" : "no eject");
    RecordingPrinter printer;
    SheetHarness h("", &printer);
    match(h.p);
    OpenOutput(h, OutputKind::Printer, "LPT1:");
    h.p.Match.options.eject_page = eject;
    EXPECT_EQ(WriteMatchSheets(h.p), SheetState::ExitMenu);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.jobs[0].closed);
    EXPECT_EQ(printer.jobs[0].bytes, file_bytes + (eject ? "\f" : ""));
    EXPECT_FALSE(h.con.trap_is_on(1)) << "the pause key is off after the run";
  }
}

// A printer that is sent pages learns which lines a sheet repeats at the top
// of each page it goes on to; its bytes are the file's all the same.
TEST(WriteMatchSheets, ThePrinterIsToldTheLinesASheetRepeatsOnItsPages) {
  RecordingPrinter printer;
  SheetHarness h("", &printer);
  h.p.LoadedLeague =
      MakeLeague("PRINTED", {"HOME", "AWAY"},
                 {{"AA", "", "HOME", "150"}, {"AB", "", "HOME", "151"}, {"BB", "", "AWAY", "140"}});
  Match(h.p, "HOME", "3", "AWAY");
  OpenOutput(h, OutputKind::Printer, "LPT1:");
  h.p.Match.options.eject_page = false;
  EXPECT_EQ(WriteMatchSheets(h.p), SheetState::ExitMenu);
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].bytes, SheetRunText(h.p.LoadedLeague, h.p.Match));

  struct Roles : SheetSink {
    void line(SheetPart part, std::string_view) override { of.push_back(RoleOnPages(part)); }
    std::vector<pdf::LineRole> of;
  } expected;
  MakeMatchSheets(h.p.LoadedLeague, h.p.Match, expected);
  ASSERT_NE(std::count(expected.of.begin(), expected.of.end(), pdf::LineRole::RunningHead), 0);
  ASSERT_NE(std::count(expected.of.begin(), expected.of.end(), pdf::LineRole::Separator), 0);
  std::vector<pdf::LineRole> got = printer.jobs[0].roles;
  got.resize(expected.of.size(), pdf::LineRole::Body);
  EXPECT_EQ(got, expected.of);
}

// The file and the printer get the league's control bytes as blanks; the
// screen shows them as glyphs, as it shows every code.
TEST(WriteMatchSheets, ControlBytesAreBlanksExceptOnTheScreen) {
  const League league = MakeLeague("T", {"HOME"},
                                   {{"AB\x1B"
                                     "CD",
                                     "E", "HOME", "150"}});
  {
    TempDir dir;
    SheetHarness h;
    h.p.LoadedLeague = league;
    Match(h.p, "HOME", "3", "*");
    EXPECT_NE(FileRun(h).find("AB CD, E"), std::string::npos);
  }
  {
    RecordingPrinter printer;
    SheetHarness h("", &printer);
    h.p.LoadedLeague = league;
    Match(h.p, "HOME", "3", "*");
    OpenOutput(h, OutputKind::Printer, "LPT1:");
    h.p.Match.options.eject_page = true;
    EXPECT_EQ(WriteMatchSheets(h.p), SheetState::ExitMenu);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_NE(printer.jobs[0].bytes.find("AB CD, E"), std::string::npos);
    EXPECT_EQ(printer.jobs[0].bytes.find('\x1B'), std::string::npos);
    EXPECT_EQ(printer.jobs[0].bytes.back(), '\f') << "the run's own form feed still ends the page";
  }
  {
    // The screen as it is shown while the run goes on (it is cleared at the end).
    struct Watching : HeadlessBackend {
      bool saw_escape_glyph = false;
      void present(const ScreenGrid& grid, bool force) override {
        HeadlessBackend::present(grid, force);
        for (int row = 1; row <= kRows; ++row)
          saw_escape_glyph =
              saw_escape_glyph || grid.row_text(row).find('\x1B') != std::string::npos;
      }
    } backend;
    NoPrinter printer;
    testing::NoCommands commands;
    Console con(backend, printer, commands);
    SheetProgram p(con);
    p.LoadedLeague = league;
    Match(p, "HOME", "3", "*");
    p.ChosenOutput = &Device(OutputKind::Screen);
    backend.type("ENTER");  // the hold before the screen is cleared
    con.clear_screen();
    con.open_channel("SCRN:", 1, ChannelMode::Output, Loc::OutputOpen);
    EXPECT_EQ(WriteMatchSheets(p), SheetState::ExitMenu);
    EXPECT_TRUE(backend.saw_escape_glyph);
  }
}

TEST(WriteMatchSheets, AScreenRunScrollsBySheetAndIsClearedAtTheEnd) {
  SheetHarness h;
  h.p.LoadedLeague =
      MakeLeague("ON SCREEN", {"HOME"}, {{"AA", "", "HOME", "150"}, {"BB", "", "HOME", "140"}});
  Match(h.p, "HOME", "3", "*");
  OpenOutput(h, OutputKind::Screen, "SCRN:");
  h.p.Match.options.eject_page = false;
  // One sheet, a console step a line, on the open screen channel.
  struct ScreenLines : SheetSink {
    explicit ScreenLines(Console& con) : con(con) {}
    void line(SheetPart, std::string_view text) override {
      con.write_line(text, Chan{1, Loc::SheetLaneLine});
    }
    Console& con;
  } sheet_only(h.con);
  WriteCaptainSheet(h.p.LoadedLeague, h.p.Match, "HOME", "3", true, sheet_only);
  // 23 lines from row 1, each ended: the cursor waits on row 24.
  EXPECT_EQ(h.con.grid().cursor_row(), 24);
  EXPECT_EQ(testing::ScreenRow(h.con, 7), "    ║ BB, " + std::string(22, ' ') +
                                              "│ 140   │     │     │     │      │       ║      ");
  EXPECT_EQ(testing::ScreenRow(h.con, 21),
            std::string(33, ' ') + "║    │    ║        " + "SIGNATURE: _______________  ");
  EXPECT_EQ(testing::ScreenRow(h.con, 22),
            std::string(33, ' ') + "╚════╧════╝" + std::string(36, ' '));

  EXPECT_EQ(FinishOutput(h.p), SheetState::ExitMenu);
  for (int row = 1; row <= 24; ++row)
    EXPECT_EQ(testing::ScreenRow(h.con, row), std::string(80, ' '));
  EXPECT_FALSE(h.con.channel_open(1));
  EXPECT_FALSE(h.con.trap_is_on(1));
}

// A failure while writing is reported ("... - PRESS RETURN") and the run is
// left for the match setup; nothing more is written after the failing step.
TEST(WriteMatchSheets, AFailureInTheMiddleReportsAndGoesBackToTheSetup) {
  const struct {
    const char* what;
    OutputKind device;
    const char* name;
    Loc fail_at;  // by the console's fault seam; None: the printer fails instead
    int code;
    const char* message;
  } cases[] = {
      {"printer out of paper", OutputKind::Printer, "LPT1:", Loc::None, 27,
       "PRINTER FAULT - PRESS RETURN"},
      {"disk full at a bowler row", OutputKind::File, "X.CAP", Loc::SheetBowlerRow, 61,
       "DISK FULL - PRESS RETURN"},
      {"screen fault in the foot", OutputKind::Screen, "SCRN:", Loc::SheetFoot, 25,
       "DEVICE FAULT - PRESS RETURN"},
      {"an uncommon code", OutputKind::File, "X.CAP", Loc::SheetSignature, 70,
       "ERROR 70 @ LINE  138 - PRESS RETURN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto run = [&](SheetHarness& h, FaultPlan& plan) {
      h.con.set_fault_plan(&plan);
      h.p.LoadedLeague =
          MakeLeague("FAULTY", {"HOME"}, {{"AA", "", "HOME", "150"}, {"BB", "", "HOME", "140"}});
      Match(h.p, "HOME", "3", "HOME");
      OpenOutput(h, c.device, c.name);
      h.p.Match.options.eject_page = false;
      return RunScreen(h.p, SheetState::WriteSheets);
    };
    FaultPlan dry;
    RecordingPrinter good;
    // The screen run of 48 lines holds three times.
    SheetHarness dry_run(c.device == OutputKind::Screen ? "ENTER ENTER ENTER" : "", &good);
    ASSERT_EQ(run(dry_run, dry), SheetState::ExitMenu);

    FaultPlan plan;
    plan.code = c.code;
    RecordingPrinter printer;
    if (c.fail_at == Loc::None) {
      printer.fail_write_at = 20;
      printer.fail_code = c.code;
    } else {
      plan.fail_at =
          std::find(dry.sites.begin(), dry.sites.end(), c.fail_at) - dry.sites.begin() + 1;
    }
    SheetHarness h("ENTER", &printer);
    try {
      run(h, plan);
      ADD_FAILURE() << "the run went to its end";
    } catch (const StateTransfer& transfer) {
      EXPECT_EQ(transfer.next, static_cast<int>(SheetState::MatchSetup));
    }
    bool shown = false;
    for (int row = 21; row <= 23; ++row)
      shown = shown || testing::ScreenRow(h.con, row).find(c.message) != std::string::npos;
    EXPECT_TRUE(shown) << dump_screen(h.con.grid());
    EXPECT_EQ(h.p.Dialogs.ErrorCode, 0) << "reported";
    EXPECT_EQ(h.p.Dialogs.TrapMode, TrapMode::ReportAndEnd) << "the run's mode ended with it";
    EXPECT_TRUE(h.con.channel_open(1)) << "left for the setup's reset to close";
    ASSERT_FALSE(plan.sites.empty());
    const Location last = plan.sites.back();
    if (c.fail_at != Loc::None) {
      EXPECT_EQ(last, c.fail_at) << "no step after the failing one";
    }
    EXPECT_LT(plan.sites.size(), dry.sites.size());
    if (c.device == OutputKind::Printer) {
      ASSERT_EQ(printer.jobs.size(), 1u);
      EXPECT_EQ(good.jobs.at(0).bytes.substr(0, printer.jobs[0].bytes.size()),
                printer.jobs[0].bytes);
      EXPECT_GT(printer.jobs[0].bytes.size(), 0u) << "what was written before stays written";
    }
  }
}

}  // namespace
}  // namespace pt::sheet
