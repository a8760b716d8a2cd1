// Every failable step of whole runs, failed in turn with each of a few codes.
// A clean run first counts the steps and tells where each one is; then for
// every step n the same run is started with step n failing. Whatever the
// step, the program must show the message its trap mode calls for (in the
// recording mode only once the caller reports it), go where the failure
// leads (the next step's report, the print menu or the end), and leave no
// channel open, no pause key on and a sane screen model. The league load
// takes no console step: its failures, at each of its locations, are the
// sheet core's load tests.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/locations.h"
#include "reliability/reliability_fixture.h"
#include "sheet/screens/output_choices.h"
#include "sheet/screens/program_flow.h"
#include "toolkit/dialogs/error_trap.h"

namespace pt::reliability {
namespace {

using sheet::Loc;
using sheet::OutputChoice;
using sheet::OutputKind;
using sheet::SheetProgram;

constexpr int kSheetBoxRow = 22;
constexpr int kLauncherBoxRow = 23;

// The codes of the walk: a file that is not there, a read or write error, a
// full disk, the end of the data, no access, and one without a message.
constexpr int kCodes[] = {53, 57, 61, 62, 75, 99};

std::string Message(int code, Location loc) {
  return error_message_for(code, loc) + " - PRESS RETURN";
}

// How one run with a failure ended.
struct Outcome {
  bool ended = false;  // through the program's last step
  std::string error;   // an exception nobody expected
  std::vector<std::string> messages_after;
  std::optional<std::string> first_wait;
  std::string box_at_end;
  bool channel_open = false;
  bool pause_keys_on = false;
  ::testing::AssertionResult grid_sane = ::testing::AssertionSuccess();
  std::string screen;
};

// Where the walk has been: cases run, and failures at each location.
struct Coverage {
  long cases = 0;
  std::map<Location, long> at;
};

// ---- PTSHEET ------------------------------------------------------------------

class SheetWalk {
 public:
  SheetWalk(std::string script, int printer_fail_write_at = 0)
      : script_(std::move(script)), printer_fail_write_at_(printer_fail_write_at) {}

  // The clean run: each failable step's location and the output device
  // chosen when it ran (none before the first choice).
  void Survey() {
    FaultPlan plan;
    Outcome clean = Run(plan, &devices_);
    ASSERT_TRUE(clean.ended && clean.error.empty()) << "the clean run did not end\n"
                                                    << clean.screen << clean.error;
    sites_ = plan.sites;
  }

  const std::vector<Location>& sites() const { return sites_; }
  const OutputChoice* device_at(long n) const {
    return devices_.at(static_cast<std::size_t>(n - 1));
  }

  Outcome Run(FaultPlan& plan, std::vector<const OutputChoice*>* devices = nullptr) {
    WalkBackend backend(script_, "ENTER", plan, kSheetBoxRow);
    RecordingPrinter printer;
    printer.fail_write_at = printer_fail_write_at_;
    printer.fail_code = 27;
    sheet::testing::NoCommands commands;
    Console con(backend, printer, commands);
    con.set_fault_plan(&plan);
    SheetProgram p(con);
    // The trap mode in force at the last step, where the program waited for
    // a key the script did not have; and the device of each failable step:
    // its own step is the last one before the count moves on.
    backend.on_step = [this, &plan, &p, devices] {
      last_trap_mode_ = p.Dialogs.TrapMode;
      if (devices == nullptr) return;
      const auto next = static_cast<std::size_t>(plan.count);
      if (devices->size() <= next) devices->resize(next + 1);
      (*devices)[next] = p.ChosenOutput;
    };
    Outcome out;
    try {
      sheet::RunSheetProgram(p);
    } catch (const ProgramEnded&) {
      out.ended = true;
    } catch (const ScriptExhausted&) {
    } catch (const std::exception& e) {
      out.error = e.what();
    } catch (...) {
      out.error = "an exception of an unknown type";
    }
    out.messages_after = backend.messages_after();
    out.first_wait = backend.first_wait();
    out.box_at_end = BoxMessage(con.grid(), kSheetBoxRow);
    out.channel_open = con.channel_open(1);
    out.pause_keys_on = con.trap_is_on(1) || con.trap_is_on(2);
    out.grid_sane = GridIsSane(con.grid());
    out.screen = dump_screen(con.grid());
    last_round_averages_ = p.Match.options.round_averages;
    last_team_ = p.Match.team1;
    last_error_code_ = p.Dialogs.ErrorCode;
    return out;
  }

  bool last_round_averages_ = false;
  std::string last_team_;
  TrapMode last_trap_mode_ = TrapMode::Record;
  int last_error_code_ = 0;

 private:
  std::string script_;
  int printer_fail_write_at_;
  std::vector<Location> sites_;
  std::vector<const OutputChoice*> devices_;
};

// What a failure at a PTSHEET step must lead to.
struct SheetExpectation {
  bool ended = false;
  std::string next;                             // the prompt box when the program waits again
  bool answers_kept = false;                    // at the print menu: the answers serve as defaults
  TrapMode trap_mode = TrapMode::ReportAndEnd;  // where the program waits again
};

const SheetExpectation kEnds{true, "", false, TrapMode::ReportAndEnd};

// The locations of the league load, its settings file the last.
bool InTheLoad(Location loc) {
  const int n = location_number(loc);
  return n >= location_number(Loc::LeagueOpen) && n <= location_number(Loc::SettingsRead);
}

std::string DeviceName(const OutputChoice* device) {
  if (device == nullptr) return "none";
  switch (device->kind) {
    case OutputKind::Printer:
      return "printer";
    case OutputKind::File:
      return "disk";
    case OutputKind::Screen:
      return "screen";
  }
  return "?";
}

SheetExpectation ExpectedAfter(Location loc, const OutputChoice* device) {
  if (loc == Loc::SetupClose) return kEnds;  // the print menu's reset reports and ends
  if (loc == Loc::OutputOpen) {
    // Recorded, reported and recovered from by the print menu.
    if (device->kind == OutputKind::File)
      return {false, "SHEET NAME:", true, TrapMode::ReportAndEnd};
    if (device->kind == OutputKind::Printer)
      return {false, "SELECT OUTPUT DEVICE", true, TrapMode::ReportAndEnd};
    return {false, "SELECT OUTPUT DEVICE", false, TrapMode::ReportAndEnd};
  }
  // The sheet output, reported and gone back from: the print menu from its reset.
  return {false, "SELECT OUTPUT DEVICE", false, TrapMode::ReportAndEnd};
}

// Fails every step of the walk with the code; returns the cases run.
void WalkSheet(SheetWalk& walk, int code, Coverage& coverage,
               const std::set<Location>* only = nullptr) {
  for (long n = 1; n <= static_cast<long>(walk.sites().size()); ++n) {
    const Location loc = walk.sites()[static_cast<std::size_t>(n - 1)];
    if (only != nullptr && !only->count(loc)) continue;
    const OutputChoice* device = walk.device_at(n);
    SCOPED_TRACE("step " + std::to_string(n) + " at location " +
                 std::to_string(location_number(loc)) + ", device " + DeviceName(device) +
                 ", code " + std::to_string(code));
    ASSERT_FALSE(InTheLoad(loc)) << "the load took a console step";
    FaultPlan plan;
    plan.fail_at = n;
    plan.code = code;
    const Outcome out = walk.Run(plan);
    ++coverage.cases;
    ++coverage.at[loc];

    const SheetExpectation want = ExpectedAfter(loc, device);
    EXPECT_EQ(out.error, "");
    ASSERT_GE(plan.count, n);
    // The first thing shown after the failure is its message, and the
    // program waits with it for RETURN.
    const std::string message = Message(code, loc);
    ASSERT_FALSE(out.messages_after.empty()) << out.screen;
    EXPECT_EQ(out.messages_after.front(), message) << out.screen;
    EXPECT_EQ(out.first_wait, message) << out.screen;
    if (want.ended) {
      EXPECT_TRUE(out.ended) << out.screen;
      EXPECT_EQ(out.screen.substr(3, 26), "Captain sheet maker ended.") << out.screen;
    } else {
      EXPECT_FALSE(out.ended) << out.screen;
      EXPECT_EQ(out.box_at_end, want.next) << out.screen;
      EXPECT_EQ(walk.last_trap_mode_, want.trap_mode);
      if (want.next == "SELECT OUTPUT DEVICE") {
        EXPECT_EQ(walk.last_round_averages_, want.answers_kept);
        EXPECT_EQ(walk.last_team_, want.answers_kept ? "A" : "");
      }
    }
    EXPECT_EQ(walk.last_error_code_, 0);
    EXPECT_FALSE(out.channel_open);
    // Where the program goes on, the pause keys are off. (A failure of the
    // reset's close ends the program before the reset switches F1 off.)
    if (!out.ended) {
      EXPECT_FALSE(out.pause_keys_on);
    }
    EXPECT_TRUE(out.grid_sane) << out.screen;
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// ---- PTLAUNCH -------------------------------------------------------------------

class RecordingRunner : public CommandRunner {
 public:
  int run(const std::string&) override {
    ++runs;
    return 0;
  }
  int runs = 0;
};

struct LauncherOutcome : Outcome {
  int runs = 0;
};

LauncherOutcome RunLauncher(const std::string& script, FaultPlan& plan) {
  WalkBackend backend(script, "ENTER", plan, kLauncherBoxRow);
  NoPrinter printer;
  RecordingRunner runner;
  Console con(backend, printer, runner);
  con.set_fault_plan(&plan);
  const launcher::ProgramFiles files({"."});
  LauncherOutcome out;
  try {
    launcher::RunLauncher(con, files);
  } catch (const ProgramEnded&) {
    out.ended = true;
  } catch (const ScriptExhausted&) {
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  out.messages_after = backend.messages_after();
  out.first_wait = backend.first_wait();
  out.channel_open = con.channel_open(1);
  out.grid_sane = GridIsSane(con.grid());
  out.screen = dump_screen(con.grid());
  out.runs = runner.runs;
  return out;
}

// The launcher's check and run of PINTALLY, then ESC; failed at every step.
void WalkLauncher(const std::string& script, int code, Coverage& coverage) {
  FaultPlan survey;
  const LauncherOutcome clean = RunLauncher(script, survey);
  ASSERT_TRUE(clean.ended && clean.error.empty()) << clean.screen;
  for (long n = 1; n <= survey.count; ++n) {
    const Location loc = survey.sites[static_cast<std::size_t>(n - 1)];
    SCOPED_TRACE("launcher step " + std::to_string(n) + " at location " +
                 std::to_string(location_number(loc)) + ", code " + std::to_string(code));
    FaultPlan plan;
    plan.fail_at = n;
    plan.code = code;
    const LauncherOutcome out = RunLauncher(script, plan);
    ++coverage.cases;
    ++coverage.at[loc];
    EXPECT_EQ(out.error, "");
    ASSERT_FALSE(out.messages_after.empty()) << out.screen;
    if (loc == launcher::Loc::ProgramRun) {
      // Reported and ended: the trap's message, then the launcher's end.
      EXPECT_EQ(out.messages_after.front(), Message(code, loc)) << out.screen;
      EXPECT_EQ(out.first_wait, Message(code, loc));
      EXPECT_TRUE(out.ended) << out.screen;
      EXPECT_NE(out.screen.find(launcher::kEndNotice), std::string::npos) << out.screen;
    } else {
      // The check records its failures: whatever the code, the file counts as absent.
      EXPECT_EQ(out.messages_after.front(), "UNABLE TO FIND PINTALLY.EXE - PRESS RETURN")
          << out.screen;
      EXPECT_EQ(out.first_wait, "UNABLE TO FIND PINTALLY.EXE - PRESS RETURN");
      EXPECT_FALSE(out.ended);
      EXPECT_EQ(out.runs, 0);
      EXPECT_NE(out.screen.find("MAIN MENU"), std::string::npos) << out.screen;  // back at the menu
    }
    EXPECT_FALSE(out.channel_open);
    EXPECT_TRUE(out.grid_sane) << out.screen;
  }
}

// ---- the walk -------------------------------------------------------------------

class FaultWalkTest : public ::testing::TestWithParam<int> {
 protected:
  TempDir dir_;
};

TEST_P(FaultWalkTest, EveryFailableStepFailsAsItsTrapModeSays) {
  const int code = GetParam();
  WriteWalkLeague();
  const FileState league = StateOf("LEAGUE.LDA"), bowlers = StateOf("LEAGUE.BDA");
  Coverage coverage;

  // Load, a disk run, a screen run and a printer run, then the end.
  SheetWalk whole(std::string(kLoad) + std::string(kDiskRun) + std::string(kResume) +
                  std::string(kScreenRun) + std::string(kResume) + std::string(kPrinterRun) +
                  std::string(kExit));
  ASSERT_NO_FATAL_FAILURE(whole.Survey());
  WalkSheet(whole, code, coverage);
  if (HasFatalFailure()) return;

  // The print menu's reset closes a channel only after an output failure:
  // the printer fails for real at its fifth write ("PRINTER FAULT"), then
  // the reset's close is failed.
  SheetWalk after_printer_fault(
      std::string(kLoad) + std::string(kPrinterRun) + "ENTER ENTER ESC " + std::string(kExit), 5);
  ASSERT_NO_FATAL_FAILURE(after_printer_fault.Survey());
  const std::set<Location> reset_close = {Loc::SetupClose};
  WalkSheet(after_printer_fault, code, coverage, &reset_close);
  if (HasFatalFailure()) return;

  // PTLAUNCH: the check and the run of a program that is there, and the
  // check of one that is not.
  WriteFile("PINTALLY.EXE", "#!/bin/sh\n");
  std::filesystem::permissions("PINTALLY.EXE", std::filesystem::perms::owner_all);
  WalkLauncher("ENTER ENTER Y ENTER ESC", code, coverage);
  std::filesystem::remove("PINTALLY.EXE");
  WalkLauncher("ENTER ENTER Y ENTER ENTER ESC", code, coverage);

  // However the runs failed, the league files are as they were and the only
  // file written is the sheet file the runs named.
  EXPECT_TRUE(Unchanged("LEAGUE.LDA", league));
  EXPECT_TRUE(Unchanged("LEAGUE.BDA", bowlers));
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"LEAGUE.BDA", "LEAGUE.LDA", "OUT.CAP"}));

  long walked = 0;
  using Table = std::span<const LocationInfo>;
  for (const Table table : {Table(sheet::kLocations), Table(launcher::kLocations)}) {
    for (const LocationInfo& info : table) {
      if (InTheLoad(info.loc)) continue;  // the load takes no console step
      ++walked;
      EXPECT_GT(coverage.at[info.loc], 0)
          << "no case fails location " << info.loc.number << " (" << info.what << ")";
    }
  }
  std::cout << "code " << code << ": " << coverage.cases << " failable steps failed, at "
            << coverage.at.size() << " of " << walked << " locations outside the load\n";
}

INSTANTIATE_TEST_SUITE_P(Walk, FaultWalkTest, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return "Code" + std::to_string(info.param); });

}  // namespace
}  // namespace pt::reliability
