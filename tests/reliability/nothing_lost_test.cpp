// Nothing lost: a finished disk run leaves exactly the text of the run in its
// ".CAP" file; a run that fails midway leaves the lines written before the
// failure and nothing else; no run writes a file of another name or touches
// the league files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "reliability/reliability_fixture.h"
#include "sheet/screens/program_flow.h"

namespace pt::reliability {
namespace {

using sheet::Loc;

// PTSHEET on the headless console with a printer that keeps its jobs.
struct Sheet {
  explicit Sheet(FaultPlan* plan = nullptr) {
    if (plan != nullptr) con.set_fault_plan(plan);
  }
  // True when the program ended, false when it waited after the script.
  bool Run(std::string_view script) {
    return sheet::testing::RunScriptedProgram(p, backend, script);
  }
  HeadlessBackend backend;
  RecordingPrinter printer;
  sheet::testing::NoCommands runner;
  Console con{backend, printer, runner};
  sheet::SheetProgram p{con};
};

class NothingLostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteWalkLeague();
    league_ = StateOf("LEAGUE.LDA");
    bowlers_ = StateOf("LEAGUE.BDA");
  }
  void ExpectLeagueUntouched() {
    EXPECT_TRUE(Unchanged("LEAGUE.LDA", league_));
    EXPECT_TRUE(Unchanged("LEAGUE.BDA", bowlers_));
  }

  TempDir dir_;
  FileState league_, bowlers_;
};

const std::vector<std::string> kFolderAfterADiskRun = {"LEAGUE.BDA", "LEAGUE.LDA", "OUT.CAP"};

// The printer without its page ejected, from the device menu.
const std::string kPrinterNoEject = "1 A ENTER 7 ENTER B ENTER Y ENTER ENTER N ENTER ENTER ";

TEST_F(NothingLostTest, AFinishedDiskRunLeavesExactlyTheTextOfTheRun) {
  Sheet s;
  EXPECT_TRUE(s.Run(std::string(kLoad) + std::string(kDiskRun) + std::string(kResume) +
                    kPrinterNoEject + std::string(kResume) + std::string(kPrinterRun) +
                    std::string(kResume) + std::string(kScreenRun) + std::string(kExit)))
      << dump_screen(s.con.grid());
  const std::string cap = ReadFile("OUT.CAP");

  // The printer got the same run, byte for byte; with the page ejected, one
  // form feed more at the very end.
  ASSERT_EQ(s.printer.jobs.size(), 2u);
  EXPECT_EQ(s.printer.jobs[0].bytes, cap);
  EXPECT_EQ(s.printer.jobs[1].bytes, cap + "\f");
  EXPECT_TRUE(s.printer.jobs[0].closed && s.printer.jobs[1].closed);

  // Heading and empty line, then 19 + 2n lines for each sheet (A has two
  // bowlers, B one), each ended by a carriage return and a line feed.
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = cap.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(cap.substr(at, end - at));
  EXPECT_EQ(at, cap.size()) << "bytes after the last line end";
  EXPECT_EQ(lines.size(), 2u + (19 + 2 * 2) + (19 + 2 * 1));
  // 11 characters centred at 40 - 5.5 = 34.5, to the even 34.
  EXPECT_EQ(lines.front(), std::string(33, ' ') + "WALK LEAGUE");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n\f"), std::string::npos) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blanks: [" << line << "]";
  }
  EXPECT_EQ(FolderNames(), kFolderAfterADiskRun);
  ExpectLeagueUntouched();
}

// The failable steps of a clean run and the positions in it of the steps
// that write the sheets (counted from 1, as the fault plan counts).
std::vector<long> SheetWrites(const std::string& script) {
  FaultPlan plan;
  Sheet s(&plan);
  EXPECT_FALSE(s.Run(script));
  std::vector<long> writes;
  for (std::size_t i = 0; i < plan.sites.size(); ++i) {
    const int n = location_number(plan.sites[i]);
    if (n >= location_number(Loc::SheetHeading) && n <= location_number(Loc::SheetSignature))
      writes.push_back(static_cast<long>(i) + 1);
  }
  return writes;
}

// Failing each write of the run in turn: the sheet file keeps what the last
// whole run wrote (no half-written file takes its name, no temporary file is
// left), and the printer got what the steps before the failing one wrote and
// nothing after them. Each line of the run is one write.
TEST_F(NothingLostTest, ARunThatFailsMidwayKeepsTheFileAndPrintsTheLinesBeforeTheFailure) {
  const std::string disk = std::string(kLoad) + std::string(kDiskRun);
  const std::string printer = std::string(kLoad) + kPrinterNoEject;
  const std::vector<long> disk_writes = SheetWrites(disk);
  const std::vector<long> printer_writes = SheetWrites(printer);
  const std::string whole = ReadFile("OUT.CAP");
  ASSERT_FALSE(whole.empty());
  ASSERT_EQ(disk_writes.size(), printer_writes.size());
  std::size_t line_ends = 0;
  for (std::size_t at = whole.find("\r\n"); at != std::string::npos;
       at = whole.find("\r\n", at + 2))
    ++line_ends;
  ASSERT_EQ(disk_writes.size(), line_ends);

  std::set<std::size_t> lengths;
  std::size_t previous = 0;
  for (std::size_t k = 0; k < disk_writes.size(); ++k) {
    SCOPED_TRACE("sheet write " + std::to_string(k + 1));
    FaultPlan on_disk;
    on_disk.fail_at = disk_writes[k];
    on_disk.code = 57;
    Sheet d(&on_disk);
    EXPECT_FALSE(d.Run(disk + "ENTER"));
    EXPECT_EQ(BoxMessage(d.con.grid(), 22), "SELECT OUTPUT DEVICE");
    EXPECT_EQ(ReadFile("OUT.CAP"), whole) << "the last whole run's file";

    FaultPlan on_printer;
    on_printer.fail_at = printer_writes[k];
    on_printer.code = 57;
    Sheet pr(&on_printer);
    EXPECT_FALSE(pr.Run(printer + "ENTER"));
    ASSERT_EQ(pr.printer.jobs.size(), 1u);
    const std::string part = pr.printer.jobs[0].bytes;

    ASSERT_LE(part.size(), whole.size());
    EXPECT_EQ(whole.compare(0, part.size(), part), 0) << "not the start of the run";
    EXPECT_GE(part.size(), previous);
    if (k == 0) {
      EXPECT_EQ(part, "");
    }
    previous = part.size();
    lengths.insert(part.size());
    EXPECT_EQ(FolderNames(), kFolderAfterADiskRun);
    if (HasFatalFailure()) return;
  }
  // Failing the write after each line end leaves exactly the lines before it.
  for (std::size_t at = whole.find("\r\n"); at != std::string::npos;
       at = whole.find("\r\n", at + 2)) {
    if (at + 2 < whole.size()) {
      EXPECT_EQ(lengths.count(at + 2), 1u) << "line ending at " << at;
    }
  }
  ExpectLeagueUntouched();
}

// A run that fails for real leaves the same league files, and only its own
// name, behind; so does every other way through the program.
TEST_F(NothingLostTest, NoRunTouchesTheLeagueFiles) {
  struct Case {
    const char* name;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"a disk run", std::string(kLoad) + std::string(kDiskRun) + std::string(kExit)},
      {"a screen run", std::string(kLoad) + std::string(kScreenRun) + std::string(kExit)},
      {"a printer run", std::string(kLoad) + std::string(kPrinterRun) + std::string(kExit)},
      {"a restart and a second load",
       std::string(kLoad) + "ENTER ESC 2 " + std::string(kLoad) + std::string(kDiskRun)},
      {"a sheet named like the league",
       std::string(kLoad) + "2 A ENTER 7 ENTER ENTER ENTER ENTER ENTER LEAGUE ENTER " +
           std::string(kExit)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    s.Run(c.script);
    ExpectLeagueUntouched();
  }
  EXPECT_EQ(FolderNames(),
            (std::vector<std::string>{"LEAGUE.BDA", "LEAGUE.CAP", "LEAGUE.LDA", "OUT.CAP"}));
}

}  // namespace
}  // namespace pt::reliability
