// CupsPrinter against a real spooler: a private cupsd whose raw queue sends
// each job to a listener that records the bytes, as a network printer would.
#include "toolkit/spooler/cups_printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "spooler_sandbox.h"
#include "tests/support/poppler_tools.h"
#include "tests/support/temp_dir.h"
#include "toolkit/spooler/destination_state.h"
#include "toolkit/text/error_codes.h"

namespace pt {
namespace {

using testing::SpoolerSandbox;

// The note of a printer the spooler cannot give: the open fails with 68,
// its job there only to say why.
std::string UnavailableNote(CupsPrinter& printer) {
  int code = -1;
  std::unique_ptr<PrinterJob> job = printer.open(code);
  EXPECT_EQ(code, code::kDeviceUnavailable);
  return job ? job->note() : "(no job)";
}

class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<SpoolerSandbox>();
    if (sandbox_->state() == SpoolerSandbox::Start::NotInstalled) {
      if (testing::running_in_ci()) FAIL() << "CI=true, yet " << sandbox_->reason();
      GTEST_SKIP() << sandbox_->reason();
    }
    ASSERT_EQ(sandbox_->state(), SpoolerSandbox::Start::Running) << sandbox_->reason();
  }

  // Prints pieces as one job; returns close's code (the open must succeed).
  int print(const std::vector<std::string>& pieces) {
    int code = -1;
    auto job = printer_.open(code);
    EXPECT_EQ(code, 0);
    if (!job) return -1;
    for (const auto& piece : pieces) EXPECT_EQ(job->write(piece), 0);
    return job->close();
  }

  std::string pending() {
    std::string out;
    EXPECT_TRUE(sandbox_->command({"pending"}, &out));
    return out;
  }

  std::unique_ptr<SpoolerSandbox> sandbox_;
  CupsPrinter printer_{"Captain sheets"};
};

// A printer that takes PDF only, as driverless printers do, behind a queue
// made with "-m everywhere" that is the default destination.
class PdfPrinterTest : public CupsPrinterTest {
 protected:
  void SetUp() override {
    CupsPrinterTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    folder_ = sandbox_->add_pdf_printer(kOffice);
    ASSERT_NE(folder_, "") << "ippeveprinter did not start";
    ::setenv("PRINTER", kOffice, 1);
  }
  void TearDown() override { ::unsetenv("PRINTER"); }

  // Opens a job on a printer with these settings, writes the pieces, closes it.
  int print(const SpoolerSettings& settings, const std::vector<std::string>& pieces,
            std::string* note = nullptr) {
    CupsPrinter printer("Captain sheets", settings);
    int code = -1;
    auto job = printer.open(code);
    EXPECT_EQ(code, 0);
    if (!job) return -1;
    for (const auto& piece : pieces) {
      if (piece == kPage) {
        job->begin_page();
      } else {
        EXPECT_EQ(job->write(piece), 0);
      }
    }
    const int closed = job->close();
    if (note) *note = job->note();
    return closed;
  }

  static constexpr const char* kOffice = "OFFICE";
  static inline const std::string kPage = "<page>";  // begin_page() among the pieces
  std::string folder_;
};

std::string every_byte() {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  return all;
}

TEST_F(CupsPrinterTest, EachJobReachesThePrinterByteForByte) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"box lines, CR LF and one form feed at the end",
       {"    \xC9\xCD\xCD\xCD\xBB", "\r\n", "    \xBA PIN \xB3 \xBA", "\r\n",
        "    \xC8\xCD\xCD\xCD\xBC", "\r\n", "\x0C"}},
      {"no form feed when none is written", {"LANE: 7", "\r\n", "\r\n"}},
      {"every byte value unchanged", {every_byte(), every_byte()}},
      {"a run longer than one transfer chunk", {std::string(200 * 1024, '\xCD') + "\r\n"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    std::string expected;
    for (const auto& piece : cases[i].pieces) expected += piece;
    ASSERT_EQ(print(cases[i].pieces), 0);
    auto jobs = sandbox_->wait_for_jobs(i + 1);
    ASSERT_EQ(jobs.size(), i + 1) << "the job did not reach the printer in time";
    EXPECT_TRUE(jobs[i] == expected)
        << "recorded " << jobs[i].size() << " bytes, written " << expected.size();
  }
  EXPECT_EQ(pending(), "");
}

// A paper and copies chosen go with the job as its media and copies; the
// raw queue prints each copy as the bytes were written. One copy on the
// printer's own paper asks for neither. A paper that is not known fails the
// job before the spooler gets it.
TEST_F(CupsPrinterTest, ThePaperAndTheCopiesGoWithTheJobItsBytesUnchanged) {
  struct Case {
    JobChoices choices;
    const char* media;  // the job's, as the spooler keeps it
    const char* copies;
  };
  const Case cases[] = {
      {{"A4", 2}, "A4", "2"},
      {{"letter", 3}, "letter", "3"},
      {{"", 1}, "", ""},
  };
  const std::string run = "    LANE: 7\r\n    \xC9\xCD\xCD\xBB\r\n\f";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.choices.paper + " x" + std::to_string(c.choices.copies));
    std::string request_id;
    SpoolerSettings settings;
    settings.sent = [&](const std::string& id) { request_id = id; };
    CupsPrinter printer("Captain sheets", settings);
    int code = -1;
    auto job = printer.open_job(c.choices, code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->write(run), 0);
    ASSERT_EQ(job->close(), 0) << job->note();
    ASSERT_NE(request_id, "");
    EXPECT_EQ(SpoolerSandbox::job_attribute(request_id, "media"), c.media);
    EXPECT_EQ(SpoolerSandbox::job_attribute(request_id, "copies"), c.copies);
    const auto jobs = sandbox_->wait_for_jobs(i + 1);
    ASSERT_EQ(jobs.size(), i + 1);
    std::string copies;
    for (int n = 0; n < c.choices.copies; ++n) copies += run;
    EXPECT_TRUE(jobs[i] == copies) << "recorded " << jobs[i].size() << " bytes";
  }

  int code = -1;
  auto job = printer_.open_job({"A5X", 2}, code);
  ASSERT_TRUE(job);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(job->write(run), 0);
  EXPECT_EQ(job->close(), code::kDeviceFault);
  EXPECT_EQ(job->note(), "unknown paper \"A5X\": try A4, letter, legal, A3 or A5");
  EXPECT_EQ(pending(), "");
  EXPECT_EQ(sandbox_->jobs().size(), std::size(cases));
}

TEST_F(CupsPrinterTest, AbandonedAndEmptyJobsPrintNothing) {
  int code = -1;
  auto job = printer_.open(code);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->write("HALF A RUN\r\n"), 0);
  job->abandon();
  auto empty = printer_.open(code);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->close(), 0);
  // A job printed afterwards is the first and only one the printer sees.
  ASSERT_EQ(print({"NEXT\r\n"}), 0);
  auto jobs = sandbox_->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], "NEXT\r\n");
}

TEST_F(CupsPrinterTest, NoDestinationFailsTheOpenWith68) {
  struct Case {
    const char* what;
    std::vector<std::string> command;  // changes the sandbox first; empty: none
    const char* variable;              // set to "nosuch" for this case; null: none
    const char* why;                   // in the job's note
  };
  // Cumulative: each case keeps what the ones before it changed.
  const std::vector<Case> cases = {
      {"PRINTER names a queue the spooler does not have",
       {},
       "PRINTER",
       "no destination \"nosuch\" (named by PRINTER); the spooler has ptest"},
      {"LPDEST names a queue the spooler does not have",
       {},
       "LPDEST",
       "no destination \"nosuch\" (named by LPDEST); the spooler has ptest"},
      {"the default queue refuses jobs",
       {"reject", SpoolerSandbox::kQueue},
       nullptr,
       "ptest (the spooler's default) is not accepting jobs; cupsaccept ptest takes them"},
      {"no queue at all",
       {"remove-queue", SpoolerSandbox::kQueue},
       nullptr,
       "no default printer: lpoptions -d NAME or --printer=NAME; lpstat -e lists them"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.command.empty()) {
      ASSERT_TRUE(sandbox_->command(c.command));
    }
    if (c.variable) ::setenv(c.variable, "nosuch", 1);
    EXPECT_EQ(UnavailableNote(printer_), c.why);
    if (c.variable) ::unsetenv(c.variable);
  }
}

TEST_F(CupsPrinterTest, PrinterChoosesAnotherQueueThanTheDefault) {
  ASSERT_TRUE(sandbox_->command({"add-queue", "other"}));
  ASSERT_TRUE(sandbox_->command({"reject", SpoolerSandbox::kQueue}));
  ::setenv("PRINTER", "other", 1);
  int rc = print({"TO OTHER\r\n\x0C"});
  ::unsetenv("PRINTER");
  ASSERT_EQ(rc, 0);  // the default refuses jobs: only "other" can have taken it
  auto jobs = sandbox_->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0], "TO OTHER\r\n\x0C");
}

// A destination given is where the job goes, whatever LPDEST and PRINTER
// say; without one the spooler's order holds (LPDEST, then PRINTER). Only
// the queue the case expects accepts jobs, so a job that is taken reached it.
TEST_F(CupsPrinterTest, ADestinationGivenIsTheOneThatPrintsWhateverTheEnvironmentSays) {
  for (const char* queue : {"other", "lp"}) ASSERT_TRUE(sandbox_->command({"add-queue", queue}));
  struct Case {
    const char* destination;  // "": none given
    const char* lpdest;       // null: unset
    const char* printer;      // null: unset
    const char* expected;     // the queue that must take the job
  };
  const Case cases[] = {
      {"other", SpoolerSandbox::kQueue, SpoolerSandbox::kQueue, "other"},
      {"lp", "other", nullptr, "lp"},           // "lp" is a queue's name like any other
      {"other/draft", "lp", nullptr, "other"},  // an instance of "other"
      {"", "other", "lp", "other"},
      {"", nullptr, "other", "other"},
      {"", nullptr, "lp", SpoolerSandbox::kQueue},  // the spooler reads PRINTER=lp as its default
      {"", nullptr, nullptr, SpoolerSandbox::kQueue},
  };
  const auto set = [](const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  std::size_t printed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("--printer=") + c.destination + ", LPDEST " +
                 (c.lpdest ? c.lpdest : "unset") + ", PRINTER " +
                 (c.printer ? c.printer : "unset"));
    for (const char* queue : {SpoolerSandbox::kQueue, "other", "lp"}) {
      if (std::string(queue) == c.expected) {
        ASSERT_TRUE(sandbox_->command({"add-queue", queue}));  // accepting again
      } else {
        ASSERT_TRUE(sandbox_->command({"reject", queue}));
      }
    }
    set("LPDEST", c.lpdest);
    set("PRINTER", c.printer);
    CupsPrinter printer("Captain sheets", {}, c.destination);
    int code = -1;
    auto job = printer.open(code);
    ASSERT_TRUE(job);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(job->write(c.expected), 0);
    EXPECT_EQ(job->close(), 0) << job->note();
    EXPECT_EQ(sandbox_->wait_for_jobs(++printed).back(), c.expected);
  }
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
}

// A queue that is stopped or rejects jobs is refused at the open, before
// anything is sent, naming the command that starts it: no wait for a job
// that cannot print.
TEST_F(CupsPrinterTest, AStoppedOrRejectingQueueIsRefusedAtOnceWithTheCommandThatStartsIt) {
  ASSERT_TRUE(sandbox_->command({"add-queue", "LANES"}));
  struct Case {
    const char* command;  // on LANES, kept for the cases after it
    const char* why;
  };
  const Case cases[] = {
      {"disable", "LANES is stopped (paused); cupsenable LANES starts it"},
      {"reject",
       "LANES is stopped and not accepting jobs (paused); cupsenable LANES and cupsaccept LANES "
       "start it"},
      {"enable", "LANES is not accepting jobs; cupsaccept LANES takes them"},
  };
  CupsPrinter lanes("Captain sheets", {}, "LANES");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(sandbox_->command({c.command, "LANES"}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(UnavailableNote(lanes), c.why);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  }
  // Named by the environment, the note says so.
  ::setenv("PRINTER", "LANES", 1);
  EXPECT_EQ(UnavailableNote(printer_),
            "LANES (PRINTER) is not accepting jobs; cupsaccept LANES takes them");
  ::unsetenv("PRINTER");
  EXPECT_EQ(pending(), "");
  EXPECT_TRUE(sandbox_->jobs().empty());
}

TEST(NearestNames, AreTheNamesALetterOrTwoOff) {
  struct Case {
    const char* name;
    std::vector<std::string> there;
    const char* nearest;
  };
  const Case cases[] = {
      {"LANSE", {"LANES", "ptest"}, "LANES"},       // two letters swapped
      {"ofice", {"OFFICE", "OFFICE-2"}, "OFFICE"},  // one missing, case aside
      {"LANE", {"LANES", "LANEZ", "BAR"}, "LANES or LANEZ"},
      {"nosuch", {"ptest"}, ""},
      {"AB", {"XY"}, ""},  // every letter changed is no near name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nearest_names(c.name, c.there), c.nearest);
  }
}

// A destination the spooler does not have is refused before anything is
// sent, with the names nearest to it; one the environment names is "unavailable".
TEST_F(CupsPrinterTest, ADestinationThatIsNotThereIsRefusedNamingTheOnesThatAre) {
  ASSERT_TRUE(sandbox_->command({"add-queue", "LANES"}));
  ::setenv("LPDEST", "LANES", 1);
  CupsPrinter misspelt("Captain sheets", {}, "LANSE");
  int code = -1;
  auto job = misspelt.open(code);
  ::unsetenv("LPDEST");
  ASSERT_TRUE(job);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(job->write("NOT FOR ANY QUEUE\r\n"), 0);
  EXPECT_EQ(job->close(), code::kDeviceUnavailable);
  EXPECT_EQ(job->note(), "no destination \"LANSE\"; did you mean LANES?");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(sandbox_->jobs().empty());
  EXPECT_EQ(pending(), "");
}

TEST_F(CupsPrinterTest, SpoolerNotRunningFailsTheOpenWith68) {
  ASSERT_TRUE(sandbox_->command({"halt"}));
  EXPECT_EQ(UnavailableNote(printer_), "the print spooler (CUPS) is not running");
}

TEST_F(CupsPrinterTest, JobRefusedAtCloseIsReportedAndNothingPrints) {
  struct Case {
    const char* what;
    std::vector<std::string> command;  // run between the open and the close
    int expected;
  };
  const std::vector<Case> cases = {
      {"the queue stopped accepting jobs", {"reject", SpoolerSandbox::kQueue}, code::kDeviceFault},
      {"the queue was deleted", {"remove-queue", SpoolerSandbox::kQueue}, code::kDeviceFault},
      {"the spooler went away", {"halt"}, code::kIoError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sandbox_->command({"add-queue", SpoolerSandbox::kQueue, "default"}));
    int code = -1;
    auto job = printer_.open(code);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->write("A WHOLE RUN\r\n\x0C"), 0);
    ASSERT_TRUE(sandbox_->command(c.command));
    EXPECT_EQ(job->close(), c.expected);
  }
  EXPECT_TRUE(sandbox_->jobs().empty());
}

TEST_F(CupsPrinterTest, JobFailingAfterItWasCreatedIsCancelled) {
  // The sandbox refuses request bodies over 4 MiB: the job is created, then
  // its document is refused. It must not stay in the queue waiting for one.
  std::string big(5 * 1024 * 1024, 'X');
  int code = print({big});
  EXPECT_TRUE(code == code::kDeviceFault || code == code::kIoError) << "close gave " << code;
  EXPECT_EQ(pending(), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(sandbox_->jobs().empty());
}

// Closes a job of one piece on another thread while the test acts on the
// spooler; the close's code, note and how long it took.
struct Watched {
  int code = -1;
  std::string note;
  std::chrono::steady_clock::duration took{};
};
Watched CloseWhile(CupsPrinter& printer, const std::function<void()>& meanwhile,
                   const PrinterJob::StopWanted& stop_wanted = {}) {
  Watched watched;
  int code = -1;
  auto job = printer.open(code);
  EXPECT_TRUE(job);
  if (!job) return watched;
  EXPECT_EQ(job->write("    LANE: 7\r\n"), 0);
  std::thread closing([&] {
    const auto start = std::chrono::steady_clock::now();
    watched.code = job->close_or_stop(stop_wanted);
    watched.took = std::chrono::steady_clock::now() - start;
    watched.note = job->note();
  });
  meanwhile();
  closing.join();
  return watched;
}

// The wait ends as soon as the job's end is known, or a stop is wanted:
// never the whole limit. The queue holds its jobs, so the job waits there.
TEST_F(CupsPrinterTest, AJobEndedWhileWatchedEndsTheWaitAtOnce) {
  using std::chrono::milliseconds;
  ASSERT_TRUE(sandbox_->command({"hold", SpoolerSandbox::kQueue}));
  SpoolerSettings patient;
  patient.job_limit = milliseconds(20000);
  CupsPrinter printer("Captain sheets", patient);
  const auto after = [](milliseconds pause, const std::function<void()>& act) {
    return [pause, act] {
      std::this_thread::sleep_for(pause);
      act();
    };
  };

  // Cancelled by someone else: a device fault.
  const Watched cancelled =
      CloseWhile(printer, after(milliseconds(800), [this] {
                   EXPECT_TRUE(sandbox_->command({"cancel-all", SpoolerSandbox::kQueue}));
                 }));
  EXPECT_EQ(cancelled.code, code::kDeviceFault) << cancelled.note;
  EXPECT_LT(cancelled.took, milliseconds(4000));

  // The operator ends the wait: withdrawn, and said so.
  std::atomic<bool> stop{false};
  const Watched stopped = CloseWhile(printer, after(milliseconds(800), [&stop] { stop = true; }),
                                     [&stop] { return stop.load(); });
  EXPECT_EQ(stopped.code, code::kDeviceTimeout);
  EXPECT_LT(stopped.took, milliseconds(2500));
  EXPECT_EQ(stopped.note.rfind("ptest: printing stopped, withdrawn", 0), 0u) << stopped.note;

  EXPECT_EQ(pending(), "");
  ASSERT_TRUE(sandbox_->command({"release", SpoolerSandbox::kQueue}));
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_TRUE(sandbox_->jobs().empty()) << "a job ended unprinted printed after all";
}

// A job the spooler stops (its driver failed it) stays in the queue, to
// print when someone restarts it: the wait ends at once, and the job is
// withdrawn. The printer started again then has nothing to print.
TEST_F(CupsPrinterTest, AJobStoppedWhileWatchedIsWithdrawnAtOnce) {
  using std::chrono::milliseconds;
  constexpr const char* kStopping = "STOPPING";
  ASSERT_TRUE(sandbox_->command({"add-stopping-queue", kStopping}));
  SpoolerSettings patient;
  patient.job_limit = milliseconds(20000);
  patient.form = FormChoice::Pdf;  // a raw job passes no driver
  CupsPrinter printer("Captain sheets", patient, kStopping);

  const Watched stopped = CloseWhile(printer, [] {});
  EXPECT_EQ(stopped.code, code::kDeviceFault) << stopped.note;
  EXPECT_LT(stopped.took, milliseconds(10000)) << "the wait ran to the limit";
  EXPECT_EQ(stopped.note.rfind(std::string(kStopping) + ": job stopped, withdrawn", 0), 0u)
      << stopped.note;
  EXPECT_EQ(pending(), "");

  ASSERT_TRUE(sandbox_->command({"disable", kStopping}));
  ASSERT_TRUE(sandbox_->command({"enable", kStopping}));
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_EQ(pending(), "");
  EXPECT_TRUE(sandbox_->jobs().empty()) << "the stopped job printed after all";
}

// A spooler that takes connections and answers nothing (SIGSTOP) holds the
// program no longer than the limit and a second; a job it has can still
// print once the spooler goes on, so it is not called withdrawn.
TEST_F(CupsPrinterTest, AFrozenSpoolerKeepsTheTimeLimitAndClaimsNoWithdrawal) {
  using std::chrono::milliseconds;
  SpoolerSettings hurried;
  hurried.job_limit = milliseconds(2000);
  CupsPrinter printer("Captain sheets", hurried);

  // Frozen from the start: the open fails within the limit.
  ASSERT_TRUE(sandbox_->command({"freeze"}));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(UnavailableNote(printer), "the print spooler did not answer");
  EXPECT_LT(std::chrono::steady_clock::now() - start, hurried.job_limit + milliseconds(1000));
  ASSERT_TRUE(sandbox_->command({"thaw"}));

  // Frozen mid-job, the queue holding its jobs so that the job waits there.
  ASSERT_TRUE(sandbox_->command({"hold", SpoolerSandbox::kQueue}));
  const Watched frozen = CloseWhile(printer, [this] {
    std::this_thread::sleep_for(milliseconds(700));
    EXPECT_TRUE(sandbox_->command({"freeze"}));
  });
  ASSERT_TRUE(sandbox_->command({"thaw"}));
  EXPECT_EQ(frozen.code, code::kDeviceTimeout);
  EXPECT_LT(frozen.took, hurried.job_limit + milliseconds(1000));
  EXPECT_NE(frozen.note.find("the printer did not confirm the end of job"), std::string::npos)
      << frozen.note;
  EXPECT_EQ(frozen.note.find("withdrawn"), std::string::npos) << frozen.note;
  EXPECT_NE(pending(), "") << "the job the spooler kept is still there, as the note says";
}

// Without a job history the spooler forgets a job once it has printed: that
// is a job printed, not a lost one.
TEST(CupsNoHistoryTest, AJobTheSpoolerForgetsOnceDoneHasPrinted) {
  SpoolerSandbox sandbox(SpoolerSandbox::History::None);
  if (sandbox.state() == SpoolerSandbox::Start::NotInstalled) {
    if (testing::running_in_ci()) FAIL() << "CI=true, yet " << sandbox.reason();
    GTEST_SKIP() << sandbox.reason();
  }
  ASSERT_EQ(sandbox.state(), SpoolerSandbox::Start::Running) << sandbox.reason();
  CupsPrinter printer("Captain sheets");
  for (const char* run : {"FIRST\r\n", "SECOND\r\n"}) {
    SCOPED_TRACE(run);
    int code = -1;
    auto job = printer.open(code);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->write(run), 0);
    EXPECT_EQ(job->close(), 0) << job->note();
  }
  EXPECT_EQ(sandbox.wait_for_jobs(2), (std::vector<std::string>{"FIRST\r\n", "SECOND\r\n"}));
}

TEST_F(PdfPrinterTest, EachDestinationGetsTheFormItTakes) {
  const std::vector<std::string> run = {"    LANE: 7\r\n", "    \xC9\xCD\xCD\xBB\r\n", kPage,
                                        "    LANE: 8\r\n", "\f"};
  testing::TempDir dir("pt-cups-pdf");
  const std::string pdf_path = (dir.path() / "kept.pdf").string();

  // The IPP Everywhere queue: a PDF, one page a sheet, the form feed dropped.
  std::string note;
  ASSERT_EQ(print({}, run, &note), 0) << note;
  auto documents = SpoolerSandbox::wait_for_documents(folder_, 1);
  ASSERT_EQ(documents.size(), 1u);
  ASSERT_EQ(documents[0].rfind("%PDF-", 0), 0u);
  std::ofstream(pdf_path, std::ios::binary) << documents[0];
  EXPECT_EQ(testing::PdfInfo(pdf_path)->pages, 2);
  EXPECT_EQ(testing::PageText(pdf_path, 1), (std::vector<std::string>{"LANE: 7", "╔══╗"}));
  EXPECT_EQ(testing::PageText(pdf_path, 2), (std::vector<std::string>{"LANE: 8"}));

  // The raw queue gets the bytes as written; forced, a PDF instead.
  ::setenv("PRINTER", SpoolerSandbox::kQueue, 1);
  ASSERT_EQ(print({}, run), 0);
  SpoolerSettings forced;
  forced.form = FormChoice::Pdf;
  ASSERT_EQ(print(forced, run), 0);
  auto jobs = sandbox_->wait_for_jobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], "    LANE: 7\r\n    \xC9\xCD\xCD\xBB\r\n    LANE: 8\r\n\f");
  EXPECT_EQ(jobs[1].rfind("%PDF-", 0), 0u);
  EXPECT_EQ(pending(), "");
}

// The PDF is laid out on the paper chosen (A4; the test printer's own is
// letter), which goes with the job as its media, with the copies.
TEST_F(PdfPrinterTest, ThePdfIsOnThePaperChosenAndTheJobCarriesItAndTheCopies) {
  std::string request_id;
  SpoolerSettings settings;
  settings.sent = [&](const std::string& id) { request_id = id; };
  CupsPrinter printer("Captain sheets", settings);
  int code = -1;
  auto job = printer.open_job({"A4", 2}, code);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->write("    LANE: 7\r\n"), 0);
  ASSERT_EQ(job->close(), 0) << job->note();
  EXPECT_EQ(SpoolerSandbox::job_attribute(request_id, "copies"), "2");
  EXPECT_EQ(SpoolerSandbox::job_attribute(request_id, "media"), "A4");
  const auto documents = SpoolerSandbox::wait_for_documents(folder_, 1);
  ASSERT_EQ(documents.size(), 1u);
  testing::TempDir dir("pt-cups-paper");
  const std::string pdf_path = (dir.path() / "kept.pdf").string();
  std::ofstream(pdf_path, std::ios::binary) << documents[0];
  const auto info = testing::PdfInfo(pdf_path);
  ASSERT_TRUE(info);
  EXPECT_NEAR(info->width, 595.3, 0.5);
  EXPECT_NEAR(info->height, 841.9, 0.5);
  EXPECT_EQ(pending(), "");
}

TEST_F(PdfPrinterTest, RawBytesThePrinterRefusesAreADeviceFaultWithTheSpoolersWords) {
  SpoolerSettings forced;
  forced.form = FormChoice::Raw;
  std::string note;
  EXPECT_EQ(print(forced, {"    LANE: 7\r\n\f"}, &note), code::kDeviceFault);
  EXPECT_EQ(note, std::string(kOffice) + ": Unable to add document to print job.");
  EXPECT_EQ(pending(), "");
  EXPECT_TRUE(SpoolerSandbox::wait_for_documents(folder_, 1, std::chrono::seconds(1)).empty());
}

TEST_F(PdfPrinterTest, AJobNotPrintedInTimeIsWithdrawnAndNeverPrints) {
  ASSERT_TRUE(sandbox_->command({"hold", kOffice}));
  SpoolerSettings hurried;
  hurried.job_limit = std::chrono::milliseconds(1500);
  std::string note;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(print(hurried, {"    LANE: 7\r\n"}, &note), code::kDeviceTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, hurried.job_limit);
  EXPECT_EQ(note.rfind(std::string(kOffice) + ": not printed within 1.5 s, withdrawn", 0), 0u)
      << note;
  EXPECT_EQ(pending(), "");
  // Started again, the printer has nothing left to print.
  ASSERT_TRUE(sandbox_->command({"release", kOffice}));
  EXPECT_TRUE(SpoolerSandbox::wait_for_documents(folder_, 1, std::chrono::seconds(3)).empty());
}

}  // namespace
}  // namespace pt
