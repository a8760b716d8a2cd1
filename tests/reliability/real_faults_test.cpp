// Faults of the host itself, not injected: a disk that is full, a sheet name
// that is a directory, league files that vanish between the two reads. The
// tests run as root, so none of them relies on file permissions.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reliability/reliability_fixture.h"
#include "sheet/flow_fixture.h"
#include "sheet/screens/program_flow.h"

namespace pt::reliability {
namespace {

namespace fs = std::filesystem;
using sheet::Loc;
using sheet::testing::ProbeBackend;

// PTSHEET on the headless console, with a look at every picture it presents.
struct Program {
  class Backend : public ProbeBackend {
   public:
    std::function<void(const ScreenGrid&)> on_present;
    void present(const ScreenGrid& grid, bool force) override {
      ProbeBackend::present(grid, force);
      if (on_present) on_present(grid);
    }
  };

  Program() { backend.con = &con; }

  // True when the program ended, false when it waited after the script.
  bool Run(std::string_view script) {
    return sheet::testing::RunScriptedProgram(p, backend, script);
  }
  std::string Box() const { return BoxMessage(con.grid(), 22); }
  std::string Dump() const { return dump_screen(con.grid()) + backend.message_list(); }

  Backend backend;
  sheet::testing::TestPrinter printer;
  sheet::testing::NoCommands runner;
  Console con{backend, printer, runner};
  sheet::SheetProgram p{con};
};

class RealFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteWalkLeague(); }
  TempDir dir_;
  Program run_;
};

const std::string kToDisk = std::string(kLoad) + "2 A ENTER 7 ENTER B ENTER Y ENTER ENTER ENTER ";

TEST_F(RealFaultTest, SheetFileOnAFullDiskReportsDiskFullAndReturnsToThePrintMenu) {
  fs::create_symlink("/dev/full", "OUT.CAP");
  EXPECT_FALSE(run_.Run(kToDisk + "OUT ENTER ENTER"));
  EXPECT_TRUE(run_.backend.showed_in_order(
      {"SHEET NAME:", "PRINTING ...", "DISK FULL - PRESS RETURN", "SELECT OUTPUT DEVICE"}))
      << run_.Dump();
  EXPECT_EQ(run_.Box(), "SELECT OUTPUT DEVICE");
  EXPECT_EQ(run_.p.Match.team1, "");  // the print menu from its reset
  EXPECT_FALSE(run_.con.channel_open(1));
  EXPECT_FALSE(run_.con.trap_is_on(1));
  EXPECT_TRUE(fs::is_symlink("OUT.CAP"));  // written through, not replaced
}

// A run longer than the file buffer meets the full disk while the sheets are
// still being written, not only when the file is closed.
TEST_F(RealFaultTest, DiskFullInTheMiddleOfALongRun) {
  std::string bowlers;
  for (int i = 0; i < 600; ++i) bowlers += "BOWLER" + std::to_string(i) + ",X,,A,,,150,,,,\r\n";
  WriteFile("LEAGUE.LDA", "T,2,300\r\nA,,,,\r\nB,,,,\r\n");
  WriteFile("LEAGUE.BDA", bowlers);
  fs::create_symlink("/dev/full", "OUT.CAP");
  EXPECT_FALSE(run_.Run(kToDisk + "OUT ENTER ENTER"));
  EXPECT_TRUE(run_.backend.showed_in_order(
      {"PRINTING ...", "DISK FULL - PRESS RETURN", "SELECT OUTPUT DEVICE"}))
      << run_.Dump();
  // Not yet at the close: at one of the bowler rows or the rules between them.
  EXPECT_TRUE(run_.p.Dialogs.LastFailure == Loc::SheetBowlerRow ||
              run_.p.Dialogs.LastFailure == Loc::SheetBowlerRule)
      << location_number(run_.p.Dialogs.LastFailure);
  EXPECT_FALSE(run_.con.channel_open(1));
}

TEST_F(RealFaultTest, SheetNameThatIsADirectoryIsAskedForAgain) {
  fs::create_directory("OUT.CAP");
  EXPECT_FALSE(run_.Run(kToDisk + "OUT ENTER ENTER"));
  EXPECT_TRUE(run_.backend.showed_in_order(
      {"SHEET NAME:", "PATH/FILE ACCESS ERROR - PRESS RETURN", "SHEET NAME:"}))
      << run_.Dump();
  EXPECT_EQ(run_.Box(), "SHEET NAME:");
  EXPECT_FALSE(run_.backend.showed("PRINTING ..."));
  EXPECT_FALSE(run_.con.channel_open(1));
  EXPECT_TRUE(fs::is_directory("OUT.CAP"));
  EXPECT_TRUE(fs::is_empty("OUT.CAP"));
}

// What vanishes when "READING BOWLER DATA" first appears, between the two reads.
struct VanishCase {
  const char* name;
  std::function<void(const fs::path& folder)> vanish;
};

void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.name; }

class VanishingLeagueTest : public RealFaultTest,
                            public ::testing::WithParamInterface<VanishCase> {};

TEST_P(VanishingLeagueTest, IsAFileNotFoundAndTheStartComesAgain) {
  const fs::path folder = fs::current_path();
  bool vanished = false;
  run_.backend.on_present = [&](const ScreenGrid& grid) {
    if (!vanished && BoxMessage(grid, 22) == "READING BOWLER DATA") {
      vanished = true;
      GetParam().vanish(folder);
    }
  };
  EXPECT_FALSE(run_.Run(std::string(kLoad) + "ENTER"));
  EXPECT_TRUE(vanished);
  EXPECT_TRUE(
      run_.backend.showed_in_order({"READING LEAGUE DATA", "READING BOWLER DATA",
                                    "FILE NOT FOUND - PRESS RETURN", "PRESS RETURN TO START"}))
      << run_.Dump();
  EXPECT_EQ(run_.Box(), "PRESS RETURN TO START");
  EXPECT_EQ(run_.p.Dialogs.LastFailure, Loc::BowlerOpen);
  EXPECT_FALSE(run_.con.channel_open(1));
}

INSTANTIATE_TEST_SUITE_P(
    RealFaults, VanishingLeagueTest,
    ::testing::Values(VanishCase{"BowlerFileRemoved",
                                 [](const fs::path& folder) { fs::remove(folder / "LEAGUE.BDA"); }},
                      VanishCase{"FolderRemoved",
                                 [](const fs::path& folder) { fs::remove_all(folder); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the file is back, the same league loads: nothing of the failure stays.
TEST_F(RealFaultTest, AfterTheBowlerFileCameBackTheLeagueLoads) {
  const std::string bowlers = ReadFile("LEAGUE.BDA");
  bool vanished = false;
  run_.backend.on_present = [&](const ScreenGrid& grid) {
    const std::string box = BoxMessage(grid, 22);
    if (!vanished && box == "READING BOWLER DATA") {
      vanished = true;
      fs::remove("LEAGUE.BDA");
    } else if (vanished && box == "PRESS RETURN TO START" && !fs::exists("LEAGUE.BDA")) {
      WriteFile("LEAGUE.BDA", bowlers);
    }
  };
  EXPECT_FALSE(run_.Run(std::string(kLoad) + "ENTER " + std::string(kLoad)));
  EXPECT_EQ(run_.Box(), "SELECT OUTPUT DEVICE") << run_.Dump();
  EXPECT_EQ(run_.p.LoadedLeague.bowler_count(), 4);
  EXPECT_EQ(run_.p.LoadedLeague.bowlers.rows(), 4u);
  EXPECT_EQ(run_.p.LoadedLeague.bowler(3, sheet::League::kSurname), "DOYLE");
}

}  // namespace
}  // namespace pt::reliability
