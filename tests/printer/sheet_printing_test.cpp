// PTSHEET printing whole runs through CupsPrinter to a private spooler: a
// raw queue gets exactly what the same run writes to a .CAP file, with the
// form feed only when asked; a driverless printer gets a PDF of the same
// lines, a page a sheet; a missing printer, a refused job, a document the
// printer will not take and a printer that does not print in time are
// reported and recovered from as the operator sees it, and so is a print
// module that cannot be used.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <thread>

#include "sheet/cli/batch_run.h"
#include "sheet/flow_fixture.h"
#include "spooler_sandbox.h"
#include "tests/support/poppler_tools.h"
#include "toolkit/console/keys.h"
#include "toolkit/printer/module_loader.h"
#include "toolkit/printer/spooler_printer.h"
#include "toolkit/spooler/cups_printer.h"

namespace pt::sheet::testing {
namespace {

using pt::testing::SpoolerSandbox;

// The note's rows: from the row above the box up to the first blank one.
std::string NoteRows(const ScreenGrid& grid) {
  std::string note;
  for (int row = kPromptTopRow - 1; row > 1; --row) {
    const std::string text = cp437_to_utf8(grid.row_text(row));
    if (text.find_first_not_of(' ') == std::string::npos) break;
    note = text + " " + note;
  }
  return note;
}

// A backend that runs an action the first time the prompt box shows a text,
// so a test can change the spooler while the program is in the middle of a run.
class ActingBackend : public ProbeBackend {
 public:
  std::string when;
  std::function<void()> action;
  // The rows above the prompt box (the note, wrapped over as many as it
  // takes, joined by blanks) as they last stood while the box showed this.
  std::string note_while;
  std::string note_row;

  void present(const ScreenGrid& grid, bool force) override {
    ProbeBackend::present(grid, force);
    if (action && box_message(grid) == when) std::exchange(action, nullptr)();
    if (!note_while.empty() && box_message(grid) == note_while) note_row = NoteRows(grid);
  }
};

// PTSHEET on the headless console, printing on the sandbox's spooler.
struct SpoolerSession {
  explicit SpoolerSession(SpoolerSettings settings = {})
      : SpoolerSession(std::make_unique<CupsPrinter>("Captain sheets", settings)) {}
  explicit SpoolerSession(std::unique_ptr<Printer> used) : printer(std::move(used)) {
    backend.con = &con;
    backend.tk = &p.Dialogs;
  }

  bool RunScript(std::string_view script) { return RunScriptedProgram(p, backend, script); }
  std::string Dump() const {
    return dump_screen(con.grid()) + "messages:\n" + backend.message_list();
  }

  ActingBackend backend;
  std::unique_ptr<Printer> printer;
  NoCommands runner;
  Console con{backend, *printer, runner};
  SheetProgram p{con};
};

// Two teams on lane 7, rounding on, up to the confirmation and RETURN there.
// The printer is asked one more question than a file: "EJECT PAGE (Y/N):".
std::string MatchRun(const char* device, const char* eject_answer) {
  std::string keys = std::string(kToPrintMenu) + device +
                     " ALLEYCATS ENTER 7 ENTER \"PIN PALS\" ENTER Y ENTER ENTER ";
  if (eject_answer) keys += std::string(eject_answer) + "ENTER ";
  return keys + "ENTER ";
}
const std::string kToCapFile = MatchRun("2", nullptr) + "RUN ENTER ";

class SheetPrintingTest : public FlowTest {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<SpoolerSandbox>();
    if (sandbox_->state() == SpoolerSandbox::Start::NotInstalled) {
      if (pt::testing::running_in_ci()) FAIL() << "CI=true, yet " << sandbox_->reason();
      GTEST_SKIP() << sandbox_->reason();
    }
    ASSERT_EQ(sandbox_->state(), SpoolerSandbox::Start::Running) << sandbox_->reason();
    WriteStandardLeague();
  }

  // The .CAP text of the run, written by the program itself.
  std::string CapText() {
    EXPECT_FALSE(RunScript(kToCapFile));
    EXPECT_EQ(Text(1, 34, 12), "EXIT PROGRAM") << Dump();
    return ReadFile("RUN.CAP");
  }

  std::unique_ptr<SpoolerSandbox> sandbox_;
};

TEST_F(SheetPrintingTest, PrinterGetsTheRunOfTheCapFileWithTheFormFeedAsked) {
  const std::string cap = CapText();
  ASSERT_NE(cap.find("PIN PALS"), std::string::npos) << "no sheet in the .CAP file";
  ASSERT_NE(cap.find("\xC9\xCD"), std::string::npos) << "no CP437 box corner in the .CAP file";
  ASSERT_EQ(cap.find('\f'), std::string::npos);
  struct Case {
    const char* eject_answer;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", cap + "\f"},  // the default "Y"
      {"N ", cap},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string("EJECT PAGE answer [") + cases[i].eject_answer + "]");
    SpoolerSession s;
    EXPECT_FALSE(s.RunScript(MatchRun("1", cases[i].eject_answer)));
    EXPECT_EQ(cp437_to_utf8(s.con.grid().row_text(1).substr(33, 12)), "EXIT PROGRAM") << s.Dump();
    auto jobs = sandbox_->wait_for_jobs(i + 1);
    ASSERT_EQ(jobs.size(), i + 1) << "the run did not reach the printer in time";
    EXPECT_TRUE(jobs[i] == cases[i].expected)
        << "printed " << jobs[i].size() << " bytes, expected " << cases[i].expected.size();
  }
}

TEST_F(SheetPrintingTest, NoPrinterIsReportedAndTheDeviceChoiceComesAgain) {
  const std::string cap = CapText();
  ASSERT_TRUE(sandbox_->command({"remove-queue", SpoolerSandbox::kQueue}));
  SpoolerSession s;
  // The queue comes back while the message waits; the second pass prints.
  s.backend.when = "DEVICE IS UNAVAILABLE. - PRESS RETURN";
  s.backend.action = [this, &s] {
    EXPECT_FALSE(s.con.channel_open(1));
    EXPECT_TRUE(sandbox_->jobs().empty());
    EXPECT_TRUE(sandbox_->command({"add-queue", SpoolerSandbox::kQueue, "default"}));
  };
  // The answers of the first pass are the defaults of the second: RETURN
  // keeps rounding "Y" and EJECT PAGE "N".
  const std::string second_pass =
      "1 ALLEYCATS ENTER 7 ENTER \"PIN PALS\" ENTER ENTER ENTER ENTER ENTER";
  EXPECT_FALSE(s.RunScript(MatchRun("1", "N ") + "ENTER " + second_pass));
  EXPECT_TRUE(s.backend.showed_in_order({"'A' FOR ABORT, OTHER TO PRINT",
                                         "DEVICE IS UNAVAILABLE. - PRESS RETURN",
                                         "SELECT OUTPUT DEVICE", "PRINTING ..."}))
      << s.Dump();
  EXPECT_EQ(cp437_to_utf8(s.con.grid().row_text(1).substr(33, 12)), "EXIT PROGRAM") << s.Dump();
  auto jobs = sandbox_->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u) << s.Dump();
  EXPECT_TRUE(jobs[0] == cap) << "printed " << jobs[0].size() << " bytes, expected " << cap.size();
}

// The command-line form's --printer: the request id of the job at once, as
// lp tells it, and on a terminal the wait for the printer; a printer that is
// not there says why and what to do.
struct CommandLinePrint {
  int status;
  std::string err;
};
CommandLinePrint PrintFromCommandLine(const std::string& destination, bool on_terminal) {
  std::vector<std::string> args = {"--league", "LEAGUE", "--match", "ALLEYCATS,PIN PALS,7"};
  args.push_back(destination.empty() ? "--printer" : "--printer=" + destination);
  const auto parsed = ParseBatchArgs(args);
  int master = -1, slave = -1;
  if (on_terminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {-1, ""};
  char* bytes = nullptr;
  std::size_t size = 0;
  FILE* err = on_terminal ? ::fdopen(slave, "w") : ::open_memstream(&bytes, &size);
  SpoolerSettings settings;
  settings.form = FormChoice::Raw;
  const int status =
      RunBatch(std::get<BatchRequest>(parsed), stdout, err,
               [&settings](const std::string& to, JobSent sent) {
                 settings.sent = std::move(sent);
                 return std::make_unique<CupsPrinter>("Captain sheets", settings, to);
               });
  std::fclose(err);
  std::string text;
  if (on_terminal) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(master);
  } else {
    text.assign(bytes, size);
    std::free(bytes);
  }
  return {status, text};
}

TEST_F(SheetPrintingTest, TheCommandLineFormTellsTheJobSentAndWhyNoneWas) {
  // The job's id is the spooler's next one; the line ends before the job has printed.
  CommandLinePrint sent = PrintFromCommandLine("", false);
  EXPECT_EQ(sent.status, kBatchDone) << sent.err;
  EXPECT_TRUE(
      std::regex_match(sent.err, std::regex("request id is ptest-[0-9]+ \\(1 file\\(s\\)\\)\n")))
      << sent.err;
  ASSERT_EQ(sandbox_->wait_for_jobs(1).size(), 1u);
  CommandLinePrint watched = PrintFromCommandLine("", true);
  EXPECT_EQ(watched.status, kBatchDone) << watched.err;
  EXPECT_TRUE(
      std::regex_match(watched.err, std::regex("request id is ptest-[0-9]+ \\(1 file\\(s\\)\\)\r\n"
                                               "waiting for the printer\\.\\.\\. printed\r\n")))
      << watched.err;

  struct Case {
    const char* what;
    std::vector<std::string> command;  // changes the sandbox first; empty: none
    const char* destination;
    const char* message;
  };
  const Case cases[] = {
      {"a stopped queue",
       {"disable", SpoolerSandbox::kQueue},
       SpoolerSandbox::kQueue,
       "ptsheet: printer ptest: DEVICE IS UNAVAILABLE: ptest is stopped (paused); cupsenable "
       "ptest starts it\n"},
      {"a misspelt destination",
       {},
       "PTSET",
       "ptsheet: printer PTSET: DEVICE IS UNAVAILABLE: no destination \"PTSET\"; did you mean "
       "ptest?\n"},
      {"a destination that does not exist",
       {},
       "NOSUCH",
       "ptsheet: printer NOSUCH: DEVICE IS UNAVAILABLE: no destination \"NOSUCH\"; the spooler "
       "has ptest\n"},
      {"no default destination",
       {"remove-queue", SpoolerSandbox::kQueue},
       "",
       "ptsheet: printer: DEVICE IS UNAVAILABLE: no default printer: lpoptions -d NAME or "
       "--printer=NAME; lpstat -e lists them\n"},
      {"the spooler not running",
       {"halt"},
       "",
       "ptsheet: printer: DEVICE IS UNAVAILABLE: the print spooler (CUPS) is not running\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.command.empty()) {
      ASSERT_TRUE(sandbox_->command(c.command));
    }
    const CommandLinePrint failed = PrintFromCommandLine(c.destination, false);
    EXPECT_EQ(failed.status, kBatchFailed);
    EXPECT_EQ(failed.err, c.message);
  }
  EXPECT_EQ(sandbox_->jobs().size(), 2u);
}

// The league's paper and copies go with each job, from the screens and from
// the command line (whose options come before the league's): the spooler
// keeps them as the job's media and copies, and the raw queue prints the
// run once a copy. A paper that is not known is a device fault that names
// it, and nothing is sent.
TEST_F(SheetPrintingTest, TheLeaguesPaperAndCopiesGoWithEachJob) {
  const std::string cap = CapText();
  WriteFile("LEAGUE.toml", "[sheets]\npaper = \"A4\"\ncopies = 2\n");
  std::string request_id;
  SpoolerSettings settings;
  settings.sent = [&](const std::string& id) { request_id = id; };
  {
    SpoolerSession s(settings);
    EXPECT_FALSE(s.RunScript(MatchRun("1", "N ")));
    EXPECT_EQ(cp437_to_utf8(s.con.grid().row_text(1).substr(33, 12)), "EXIT PROGRAM") << s.Dump();
  }
  EXPECT_EQ(SpoolerSandbox::job_attribute(request_id, "media"), "A4");
  EXPECT_EQ(SpoolerSandbox::job_attribute(request_id, "copies"), "2");
  auto jobs = sandbox_->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0] == cap + cap) << "printed " << jobs[0].size() << " bytes";

  const auto print = [&](std::vector<std::string> args, std::string* err = nullptr) {
    args.insert(args.begin(),
                {"--league", "LEAGUE", "--match", "ALLEYCATS,PIN PALS,7", "--printer"});
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = ::open_memstream(&text, &size);
    const int status = RunBatch(std::get<BatchRequest>(ParseBatchArgs(args)), stdout, stream,
                                [&](const std::string&, JobSent sent) {
                                  SpoolerSettings told;
                                  told.sent = [&, sent](const std::string& id) {
                                    request_id = id;
                                    sent(id);
                                  };
                                  return std::make_unique<CupsPrinter>("Captain sheets", told);
                                });
    std::fclose(stream);
    if (err) *err = std::string(text, size);
    std::free(text);
    return status;
  };
  request_id.clear();
  ASSERT_EQ(print({"--paper", "letter", "--copies", "3"}), kBatchDone);
  EXPECT_EQ(SpoolerSandbox::job_attribute(request_id, "media"), "letter");
  EXPECT_EQ(SpoolerSandbox::job_attribute(request_id, "copies"), "3");
  ASSERT_EQ(sandbox_->wait_for_jobs(2).size(), 2u);

  WriteFile("LEAGUE.toml", "[sheets]\npaper = \"A5X\"\n");
  const std::string unknown = "unknown paper \"A5X\": try A4, letter, legal, A3 or A5";
  std::string err;
  EXPECT_EQ(print({}, &err), kBatchFailed);
  EXPECT_EQ(err, "ptsheet: printer: DEVICE FAULT: " + unknown + "\n");
  SpoolerSession s;
  s.backend.note_while = "DEVICE FAULT - PRESS RETURN";
  EXPECT_FALSE(s.RunScript(MatchRun("1", "N ") + "ENTER"));
  EXPECT_TRUE(s.backend.showed_in_order({"PRINTING ...", "DEVICE FAULT - PRESS RETURN"}))
      << s.Dump();
  EXPECT_EQ(pt::testing::Squeezed(s.backend.note_row), unknown) << s.Dump();
  std::string pending;
  EXPECT_TRUE(sandbox_->command({"pending"}, &pending));
  EXPECT_EQ(pending, "");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(sandbox_->jobs().size(), 2u) << "a job on an unknown paper was sent";
}

// The screen's "DEVICE IS UNAVAILABLE." says why on the row above it; the
// print menu that comes again has that row blank.
TEST_F(SheetPrintingTest, NoDefaultPrinterIsExplainedOnTheScreen) {
  ASSERT_TRUE(sandbox_->command({"remove-queue", SpoolerSandbox::kQueue}));
  SpoolerSession s;
  s.backend.note_while = "DEVICE IS UNAVAILABLE. - PRESS RETURN";
  EXPECT_FALSE(s.RunScript(MatchRun("1", "N ") + "ENTER"));
  EXPECT_EQ(pt::testing::Squeezed(s.backend.note_row),
            "no default printer: lpoptions -d NAME or --printer=NAME; lpstat -e lists them")
      << s.Dump();
  EXPECT_TRUE(
      s.backend.showed_in_order({"DEVICE IS UNAVAILABLE. - PRESS RETURN", "SELECT OUTPUT DEVICE"}))
      << s.Dump();
  EXPECT_EQ(ProbeBackend::box_message(s.con.grid()), "SELECT OUTPUT DEVICE") << s.Dump();
  EXPECT_EQ(s.con.grid().row_text(kPromptTopRow - 1), std::string(80, ' ')) << s.Dump();
}

// A stopped queue is said at once, with where its name came from and the
// command that starts it: no PRINTING wait, nothing queued.
TEST_F(SheetPrintingTest, AStoppedQueueIsExplainedBeforeAnythingIsSent) {
  ASSERT_TRUE(sandbox_->command({"disable", SpoolerSandbox::kQueue}));
  SpoolerSession s;
  s.backend.note_while = "DEVICE IS UNAVAILABLE. - PRESS RETURN";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(s.RunScript(MatchRun("1", "N ") + "ENTER"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(pt::testing::Squeezed(s.backend.note_row),
            "ptest (the spooler's default) is stopped (paused); cupsenable ptest starts it")
      << s.Dump();
  EXPECT_FALSE(s.backend.showed_in_order({"PRINTING ..."})) << s.Dump();
  EXPECT_TRUE(
      s.backend.showed_in_order({"DEVICE IS UNAVAILABLE. - PRESS RETURN", "SELECT OUTPUT DEVICE"}))
      << s.Dump();
  std::string pending;
  EXPECT_TRUE(sandbox_->command({"pending"}, &pending));
  EXPECT_EQ(pending, "");
}

TEST_F(SheetPrintingTest, JobRefusedAtTheEndOfTheRunReturnsToAFreshPrintMenu) {
  SpoolerSession s;
  s.backend.when = "PRINTING ...";
  s.backend.action = [this] { EXPECT_TRUE(sandbox_->command({"reject", SpoolerSandbox::kQueue})); };
  EXPECT_FALSE(s.RunScript(MatchRun("1", "") + "ENTER"));
  EXPECT_TRUE(s.backend.showed_in_order(
      {"PRINTING ...", "DEVICE FAULT - PRESS RETURN", "SELECT OUTPUT DEVICE"}))
      << s.Dump();
  EXPECT_FALSE(s.con.channel_open(1));
  EXPECT_FALSE(s.p.Match.options.round_averages);  // the reset after a failed run
  EXPECT_EQ(s.backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
  std::string pending;
  EXPECT_TRUE(sandbox_->command({"pending"}, &pending));
  EXPECT_EQ(pending, "");
  EXPECT_TRUE(sandbox_->jobs().empty());
}

// The print module is opened at the first job. One that cannot be used
// fails the run as a printer that cannot print does: DEVICE FAULT, the
// module's file and the loader's words above the box, then the print menu.
// No spooler is needed to see it.
class BrokenModuleTest : public FlowTest {
 protected:
  void SetUp() override { WriteStandardLeague(); }
};

TEST_F(BrokenModuleTest, ThePrinterOutputIsADeviceFaultNamingTheModule) {
  std::ofstream("NOT-A-MODULE.so") << std::string(200, 'x');
  // The module's first part only: opened, it would end the program (SIGBUS).
  std::ifstream whole(PT_PRINT_MODULE_FILE, std::ios::binary);
  std::string start(16384, '\0');
  whole.read(start.data(), static_cast<std::streamsize>(start.size()));
  std::ofstream("CUT-SHORT.so", std::ios::binary) << start;
  const std::string here = std::filesystem::current_path().string();
  for (const std::string& path :
       {here + "/missing/pintally-print.so", here + "/NOT-A-MODULE.so", here + "/CUT-SHORT.so"}) {
    SCOPED_TRACE(path);
    SpoolerSession s(std::make_unique<SpoolerPrinter>(SpoolerPlan{"", "Captain sheets", {}}, path));
    s.backend.note_while = "DEVICE FAULT - PRESS RETURN";
    EXPECT_FALSE(s.RunScript(MatchRun("1", "") + "ENTER"));
    EXPECT_TRUE(s.backend.showed_in_order(
        {"PRINTING ...", "DEVICE FAULT - PRESS RETURN", "SELECT OUTPUT DEVICE"}))
        << s.Dump();
    const std::string fault = load_print_module(path).fault;
    ASSERT_NE(fault, "");
    EXPECT_EQ(pt::testing::Squeezed(s.backend.note_row), fault);
    EXPECT_FALSE(s.con.channel_open(1));
  }
}

// The lines of a run's bytes, squeezed as pdftotext gives them back; split
// where the second sheet begins.
std::vector<std::vector<std::string>> SheetsOf(const std::string& cap) {
  std::vector<std::vector<std::string>> sheets(1);
  std::size_t start = 0;
  int lanes = 0;
  for (std::size_t end; (end = cap.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = cp437_to_utf8(cap.substr(start, end - start));
    if (line.find("LANE: ") != std::string::npos && lanes++ > 0) sheets.emplace_back();
    sheets.back().push_back(pt::testing::Squeezed(line));
  }
  for (auto& sheet : sheets)
    while (!sheet.empty() && sheet.back().empty()) sheet.pop_back();
  return sheets;
}

// ESC at "PRINTING ..." ends the wait for a job that does not print: the
// job is withdrawn at once and the device message says so.
TEST_F(SheetPrintingTest, EscapeAtPrintingWithdrawsTheJobAndReportsTheDevice) {
  ASSERT_TRUE(sandbox_->command({"hold", SpoolerSandbox::kQueue}));
  SpoolerSettings patient;
  patient.job_limit = std::chrono::milliseconds(30000);
  SpoolerSession s(patient);
  s.backend.note_while = "DEVICE TIMEOUT - PRESS RETURN";
  // ESC comes while the program is busy (at once), RETURN when it waits.
  s.backend.when = "PRINTING ...";
  s.backend.action = [&s] {
    s.backend.press(pt::keys::kEsc, 1);
    s.backend.press(pt::keys::kEnter);
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(s.RunScript(MatchRun("1", "")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(s.backend.showed_in_order(
      {"PRINTING ...", "DEVICE TIMEOUT - PRESS RETURN", "SELECT OUTPUT DEVICE"}))
      << s.Dump();
  const std::string note = pt::testing::Squeezed(s.backend.note_row);
  EXPECT_EQ(note.rfind("ptest: printing stopped, withdrawn", 0), 0u) << s.backend.note_row;
  std::string pending;
  EXPECT_TRUE(sandbox_->command({"pending"}, &pending));
  EXPECT_EQ(pending, "");
  ASSERT_TRUE(sandbox_->command({"enable", SpoolerSandbox::kQueue}));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(sandbox_->jobs().empty()) << "the withdrawn job printed after all";
}

// A driverless printer that takes PDF only, the default destination.
class PdfPrintingTest : public SheetPrintingTest {
 protected:
  void SetUp() override {
    SheetPrintingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    folder_ = sandbox_->add_pdf_printer(kOffice);
    ASSERT_NE(folder_, "") << "ippeveprinter did not start";
    ::setenv("PRINTER", kOffice, 1);
  }
  void TearDown() override { ::unsetenv("PRINTER"); }

  std::string Pending() {
    std::string pending;
    EXPECT_TRUE(sandbox_->command({"pending"}, &pending));
    return pending;
  }

  static constexpr const char* kOffice = "OFFICE";
  std::string folder_;
};

TEST_F(PdfPrintingTest, ADriverlessPrinterGetsAPdfHoldingEveryLineAPageASheet) {
  const std::vector<std::vector<std::string>> sheets = SheetsOf(CapText());
  ASSERT_EQ(sheets.size(), 2u);
  SpoolerSession s;
  EXPECT_FALSE(s.RunScript(MatchRun("1", "")));  // EJECT PAGE "Y": the form feed makes no page
  EXPECT_TRUE(s.backend.showed_in_order({"'A' FOR ABORT, OTHER TO PRINT", "PRINTING ..."}))
      << s.Dump();
  EXPECT_EQ(cp437_to_utf8(s.con.grid().row_text(1).substr(33, 12)), "EXIT PROGRAM") << s.Dump();
  const auto documents = SpoolerSandbox::wait_for_documents(folder_, 1);
  ASSERT_EQ(documents.size(), 1u);
  const std::string path = "KEPT.PDF";
  std::ofstream(path, std::ios::binary) << documents[0];
  const auto info = pt::testing::PdfInfo(path);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 2);
  EXPECT_EQ(pt::testing::PageText(path, 1), sheets[0]);
  // The second captain's page begins with the heading too: the title and
  // the empty line under it.
  ASSERT_GE(sheets[0].size(), 2u);
  std::vector<std::string> second = {sheets[0][0], sheets[0][1]};
  second.insert(second.end(), sheets[1].begin(), sheets[1].end());
  EXPECT_EQ(pt::testing::PageText(path, 2), second);
  EXPECT_EQ(Pending(), "");
  EXPECT_TRUE(sandbox_->jobs().empty()) << "nothing went to the raw queue";
}

// The command-line form prints a night as one job: the driverless printer
// gets one PDF, a page a sheet, whose text is the night's .CAP text; each
// page begins with the title, set again above the second sheet of a match.
TEST_F(PdfPrintingTest, TheCommandLineFormPrintsANightAsOneJob) {
  const std::vector<std::string> matches = {"--match", "ALLEYCATS,PIN PALS,7", "--match",
                                            "PIN PALS,,3"};
  std::vector<std::string> to_text = {"--league", "LEAGUE", "--output", "NIGHT.CAP"};
  to_text.insert(to_text.end(), matches.begin(), matches.end());
  ASSERT_EQ(RunBatchCommand(to_text, nullptr), kBatchDone);
  std::vector<std::string> to_printer = {"--league", "LEAGUE", "--printer=OFFICE"};
  to_printer.insert(to_printer.end(), matches.begin(), matches.end());
  ASSERT_EQ(RunBatchCommand(to_printer,
                            [](const std::string&, const auto&) {
                              return std::make_unique<CupsPrinter>("Captain sheets");
                            }),
            kBatchDone);
  const auto documents = SpoolerSandbox::wait_for_documents(folder_, 1);
  ASSERT_EQ(documents.size(), 1u);
  std::ofstream("NIGHT.PDF", std::ios::binary) << documents[0];
  const auto info = pt::testing::PdfInfo("NIGHT.PDF");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 3);
  std::vector<std::string> printed, written;
  for (int page = 1; page <= info->pages; ++page) {
    const std::vector<std::string> lines = pt::testing::PageText("NIGHT.PDF", page);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "TUESDAY LEAGUE") << "page " << page;
    // The second page's title is set again: the .CAP text has it once a run.
    for (std::size_t i = page == 2 ? 1 : 0; i < lines.size(); ++i)
      if (!lines[i].empty()) printed.push_back(lines[i]);
  }
  for (const auto& sheet : SheetsOf(ReadFile("NIGHT.CAP")))
    for (const std::string& line : sheet)
      if (!line.empty()) written.push_back(line);
  EXPECT_EQ(printed, written);
  EXPECT_EQ(Pending(), "");
}

// A league whose sheets of a match share a page, on A4 (the printer's own
// paper is letter): the driverless printer gets one A4 page with both
// sheets, the title and the first lane line at its top.
TEST_F(PdfPrintingTest, TheLeaguesPagesAndPaperShapeThePdf) {
  const std::vector<std::vector<std::string>> sheets = SheetsOf(CapText());
  ASSERT_EQ(sheets.size(), 2u);
  WriteFile("LEAGUE.toml", "[sheets]\npaper = \"A4\"\npages = \"match\"\n");
  SpoolerSession s;
  EXPECT_FALSE(s.RunScript(MatchRun("1", "")));
  EXPECT_EQ(cp437_to_utf8(s.con.grid().row_text(1).substr(33, 12)), "EXIT PROGRAM") << s.Dump();
  const auto documents = SpoolerSandbox::wait_for_documents(folder_, 1);
  ASSERT_EQ(documents.size(), 1u);
  std::ofstream("KEPT.PDF", std::ios::binary) << documents[0];
  const auto info = pt::testing::PdfInfo("KEPT.PDF");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 1);
  EXPECT_NEAR(info->width, 595.3, 0.5);
  EXPECT_NEAR(info->height, 841.9, 0.5);
  std::vector<std::string> both = sheets[0];
  both.insert(both.end(), sheets[1].begin(), sheets[1].end());
  std::vector<std::string> page = pt::testing::PageText("KEPT.PDF", 1);
  ASSERT_GE(page.size(), 3u);
  EXPECT_EQ(page[0], "TUESDAY LEAGUE");
  EXPECT_EQ(page[2].rfind("LANE: 7", 0), 0u) << page[2];
  // pdftotext may see a gap between the sheets where the .CAP has none.
  std::erase(page, "");
  std::erase(both, "");
  EXPECT_EQ(page, both);
  EXPECT_EQ(Pending(), "");
}

TEST_F(PdfPrintingTest, AJobThatDoesNotPrintIsReportedWithTheSpoolersWordsAndLeavesNothing) {
  struct Case {
    const char* what;
    SpoolerSettings settings;
    const char* before;  // a sandbox command on the queue first, or null
    const char* message;
    const char* note;  // how the row above the box begins
  };
  SpoolerSettings hurried;
  hurried.job_limit = std::chrono::milliseconds(1500);
  SpoolerSettings raw;
  raw.form = FormChoice::Raw;
  // The held job comes first: the refused raw document leaves the
  // test printer waiting for it.
  const Case cases[] = {
      {"a queue that holds its jobs", hurried, "hold", "DEVICE TIMEOUT - PRESS RETURN",
       "OFFICE: not printed within 1.5 s, withdrawn"},
      {"raw bytes forced on a printer that takes PDF only", raw, nullptr,
       "DEVICE FAULT - PRESS RETURN", "OFFICE: Unable to add document to print job."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) {
      ASSERT_TRUE(sandbox_->command({c.before, kOffice}));
    }
    SpoolerSession s(c.settings);
    s.backend.note_while = c.message;
    EXPECT_FALSE(s.RunScript(MatchRun("1", "") + "ENTER"));
    EXPECT_TRUE(s.backend.showed_in_order({"PRINTING ...", c.message, "SELECT OUTPUT DEVICE"}))
        << s.Dump();
    const std::string note = pt::testing::Squeezed(s.backend.note_row);
    EXPECT_EQ(note.rfind(c.note, 0), 0u) << "the row above the box: " << s.backend.note_row;
    EXPECT_FALSE(s.con.channel_open(1));
    EXPECT_EQ(s.backend.trap_mode_at_last_read, TrapMode::ReportAndEnd);
    EXPECT_EQ(Pending(), "");
    if (c.before) {
      ASSERT_TRUE(sandbox_->command({"release", kOffice}));
    }
  }
  EXPECT_TRUE(SpoolerSandbox::wait_for_documents(folder_, 1, std::chrono::seconds(2)).empty())
      << "a withdrawn job printed after all";
}

}  // namespace
}  // namespace pt::sheet::testing
