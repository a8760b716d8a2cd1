// The command-line form on the demo league: its sheets are the interactive
// program's, match after match; bad input stops it before anything is
// written, with the file, the line and the text in the message.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "reliability/heap_peak.h"
#include "sheet/cli/batch_args.h"
#include "sheet/cli/batch_run.h"
#include "sheet/cli/league_files.h"
#include "sheet/cli/night_plan.h"
#include "sheet/cli/run_settings.h"
#include "sheet/sheet_fixture.h"
#include "tests/support/poppler_tools.h"
#include "tests/support/unprivileged.h"
#include "toolkit/text/cp437.h"

namespace pt::sheet {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

void CopyDemo() {
  for (const char* name : {"DEMO.LDA", "DEMO.BDA"})
    WriteFile(name, ReadFile(std::string(PT_DEMO_DIR) + "/" + name));
}

// What a run printed on standard output and standard error, and its status.
struct BatchResult {
  int status = -1;
  std::string out, err;
};

BatchResult Batch(const std::vector<std::string>& args) {
  BatchResult result;
  auto parsed = ParseBatchArgs(args);
  if (auto* usage = std::get_if<UsageError>(&parsed)) {
    result.status = kBatchBadInput;
    result.err = usage->message;
    return result;
  }
  char *out = nullptr, *err = nullptr;
  std::size_t out_size = 0, err_size = 0;
  FILE* out_stream = open_memstream(&out, &out_size);
  FILE* err_stream = open_memstream(&err, &err_size);
  result.status = RunBatch(std::get<BatchRequest>(parsed), out_stream, err_stream);
  std::fclose(out_stream);
  std::fclose(err_stream);
  result.out.assign(out, out_size);
  result.err.assign(err, err_size);
  std::free(out);
  std::free(err);
  return result;
}

// The .CAP file the print menu writes for one match, run on the headless console.
std::string InteractiveRun(const std::string& team1, const std::string& lane,
                           const std::string& team2, const std::string& round,
                           const std::string& sort) {
  testing::SheetHarness h;
  std::filesystem::remove("MENU.CAP");
  const std::string script = "ENTER DEMO ENTER 2 \"" + team1 + "\" ENTER " + lane + " ENTER \"" +
                             team2 + "\" ENTER " + round + " ENTER " + sort +
                             " ENTER ENTER MENU ENTER";
  EXPECT_FALSE(testing::RunScriptedProgram(h.p, h.backend, script)) << "waits in the exit menu";
  return ReadFile("MENU.CAP");
}

TEST(BatchSheets, AreTheInteractiveRunsOneAfterAnother) {
  TempDir dir;
  CopyDemo();
  const struct {
    const char* team1;
    const char* lane;
    const char* team2;  // "" for one sheet
    bool round, sort;
  } matches[] = {
      {"PIN PALS", "7", "SPLIT DECISION", false, true},
      {"GUTTER GANG", "", "", true, true},
      {"SPARE PARTS", "99", "ALLEY CATS", true, false},
  };
  for (const auto& m : matches) {
    SCOPED_TRACE(m.team1);
    std::vector<std::string> args = {
        "--league", "DEMO",    "--output",
        "-",        "--match", std::string(m.team1) + "," + m.team2 + "," + m.lane};
    if (m.round) args.push_back("--round-averages");
    if (!m.sort) args.push_back("--no-sort");
    const BatchResult batch = Batch(args);
    ASSERT_EQ(batch.status, kBatchDone) << batch.err;
    EXPECT_EQ(batch.out,
              InteractiveRun(m.team1, m.lane, m.team2, m.round ? "Y" : "N", m.sort ? "Y" : "N"));
  }
  // A schedule is the same runs in its order.
  WriteFile("WEEK.csv",
            "team1,team2,lane\r\n# the early games\r\nPIN PALS,SPLIT DECISION,7\r\n\r\n"
            "GUTTER GANG,*,\r\n");
  const BatchResult night = Batch({"--league", "DEMO", "--schedule", "WEEK.csv", "--output", "-"});
  ASSERT_EQ(night.status, kBatchDone) << night.err;
  EXPECT_EQ(night.out, InteractiveRun("PIN PALS", "7", "SPLIT DECISION", "N", "Y") +
                           InteractiveRun("GUTTER GANG", "", "", "N", "Y"));
  EXPECT_EQ(night.out.find('\f'), std::string::npos);
}

// A team is named as the print menu takes it: small letters as capitals, and
// in the user's UTF-8 as well as in the league's CP437; the sheet carries the
// league's own name.
TEST(BatchSheets, TeamsAreNamedAsThePrintMenuTakesThem) {
  TempDir dir;
  // CAFÉ CRêME and BéBéS in CP437, as the suite's main program writes them.
  WriteFile("CP.LDA",
            "\"CP LEAGUE\",2,1\r\nCAF\x90 CR\x88ME,,,,\r\nB\x82"
            "B\x82S,,,,\r\n");
  WriteFile("CP.BDA",
            "ONE,A,,CAF\x90 CR\x88ME,,,150,,,,\r\nTWO,B,,B\x82"
            "B\x82S,,,160,,,,\r\n");
  const std::string expected = Batch({"--league", "CP", "--output", "-", "--match",
                                      "CAF\x90 CR\x88ME,B\x82"
                                      "B\x82S,3"})
                                   .out;
  ASSERT_NE(expected.find("CAF\x90 CR\x88ME"), std::string::npos);
  for (const char* typed : {"CAF\xC3\x89 CR\xC3\xAAME,B\xC3\xA9"
                            "B\xC3\xA9S,3",  // UTF-8
                            "caf\xC3\x89 cr\xC3\xAAme,b\xC3\xA9"
                            "b\xC3\xA9s,3",
                            // é and É fold as a and A do, in UTF-8 or CP437; Ê, which
                            // CP437 lacks, finds the league's ê
                            "caf\xC3\xA9 cr\xC3\xAAme,B\xC3\x89"
                            "B\xC3\x89S,3",
                            "CAF\xC3\x89 CR\xC3\x8AME,b\xC3\xA9"
                            "b\xC3\xA9s,3",
                            "caf\x82 cr\x88me,B\x90"
                            "B\x90S,3"}) {
    SCOPED_TRACE(typed);
    const BatchResult r = Batch({"--league", "CP", "--output", "-", "--match", typed});
    ASSERT_EQ(r.status, kBatchDone) << r.err;
    EXPECT_EQ(r.out, expected);
  }
  CopyDemo();
  EXPECT_EQ(Batch({"--league", "DEMO", "--output", "-", "--match", "pin pals,alley cats,7"}).out,
            Batch({"--league", "DEMO", "--output", "-", "--match", "PIN PALS,ALLEY CATS,7"}).out);
}

// A team twice in one night is told once a team, naming both places; the
// sheets are still written.
TEST(BatchSheets, ATeamThatPlaysTwiceIsAWarning) {
  TempDir dir;
  CopyDemo();
  WriteFile("WEEK.csv",
            "PIN PALS,ALLEY CATS,1\nGUTTER GANG,*,3\nALLEY CATS,GUTTER GANG,5\nALLEY CATS,,7\n");
  const BatchResult night = Batch({"--league", "DEMO", "--schedule", "WEEK.csv", "--output", "-"});
  ASSERT_EQ(night.status, kBatchDone) << night.err;
  EXPECT_EQ(night.err,
            "ptsheet: WEEK.csv:3: warning: team \"ALLEY CATS\" plays twice, also at WEEK.csv:1\n"
            "ptsheet: WEEK.csv:3: warning: team \"GUTTER GANG\" plays twice, also at WEEK.csv:2\n");
  EXPECT_EQ(night.out, InteractiveRun("PIN PALS", "1", "ALLEY CATS", "N", "Y") +
                           InteractiveRun("GUTTER GANG", "3", "", "N", "Y") +
                           InteractiveRun("ALLEY CATS", "5", "GUTTER GANG", "N", "Y") +
                           InteractiveRun("ALLEY CATS", "7", "", "N", "Y"));

  const BatchResult given = Batch({"--league", "DEMO", "--output", "-", "--match", "PIN PALS,,1",
                                   "--match", "SPLIT DECISION,PIN PALS,3"});
  ASSERT_EQ(given.status, kBatchDone) << given.err;
  EXPECT_EQ(
      given.err,
      "ptsheet: --match SPLIT DECISION,PIN PALS,3: warning: team \"PIN PALS\" plays twice, also at "
      "--match PIN PALS,,1\n");
  // Two different teams each once, and "*" or an empty second team, are no warning.
  EXPECT_EQ(Batch({"--league", "DEMO", "--output", "-", "--match", "PIN PALS,*,1", "--match",
                   "ALLEY CATS,,3"})
                .err,
            "");
}

TEST(BatchSheets, TheLeagueByNameOrByPathAndTheSheetFile) {
  TempDir dir;
  std::filesystem::create_directory("league");
  for (const char* name : {"DEMO.LDA", "DEMO.BDA"})
    WriteFile(std::string("league/") + name, ReadFile(std::string(PT_DEMO_DIR) + "/" + name));
  WriteFile("league/demo.lda", ReadFile("league/DEMO.LDA"));
  WriteFile("league/demo.bda", ReadFile("league/DEMO.BDA"));
  const std::string match = "PIN PALS,SPLIT DECISION,7";
  const BatchResult by_path =
      Batch({"--league", "league/DEMO.LDA", "--match", match, "--output", "OUT.CAP"});
  ASSERT_EQ(by_path.status, kBatchDone) << by_path.err;
  EXPECT_EQ(by_path.out, "") << "quiet on success";
  const std::string file = ReadFile("OUT.CAP");
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(Batch({"--league", "league/demo.lda", "--match", match, "--output", "-"}).out, file);
  std::filesystem::current_path("league");
  EXPECT_EQ(Batch({"--league", "DEMO", "--match", match, "--output", "-"}).out, file);
  EXPECT_EQ(Batch({"--league", "demo", "--match", match, "--output", "-"}).out, file);
}

// Every mistake of a night is told in one run, each with its line, in the
// night's order; past 20 of them, how many more there are.
TEST(BatchSheets, EveryMistakeIsToldUpToABound) {
  TempDir dir;
  CopyDemo();
  WriteFile("W.csv", "Team 1;Team 2;Lane\nGHOSTS;PIN PALS;1\nPIN PALS;;A\nPIN PALS;SPLITS;3\n");
  const BatchResult few = Batch({"--league", "DEMO", "--schedule", "W.csv", "--output", "O.CAP"});
  EXPECT_EQ(few.status, kBatchBadInput);
  EXPECT_EQ(few.err,
            "ptsheet: W.csv:2: no team \"GHOSTS\" in league DEMO\n"
            "ptsheet: W.csv:3: the lane \"A\" is not up to two digits: PIN PALS;;A\n"
            "ptsheet: W.csv:4: no team \"SPLITS\" in league DEMO\n");
  EXPECT_FALSE(std::filesystem::exists("O.CAP"));

  const struct {
    std::size_t wrong;  // lines with an unknown team
    const char* last;   // the last line told
  } cases[] = {
      {20, "ptsheet: W.csv:20: no team \"GHOSTS\" in league DEMO\n"},
      {21, "ptsheet: 1 more mistake\n"},
      {25, "ptsheet: 5 more mistakes\n"},
      {kKeptMistakes + 30, "ptsheet: 110 more mistakes\n"},  // kept or only counted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrong);
    std::string schedule;
    for (std::size_t i = 0; i < c.wrong; ++i) schedule += "GHOSTS,,1\n";
    WriteFile("W.csv", schedule);
    const BatchResult r = Batch({"--league", "DEMO", "--schedule", "W.csv", "--output", "O.CAP"});
    EXPECT_EQ(r.status, kBatchBadInput);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(r.err.begin(), r.err.end(), '\n'));
    EXPECT_EQ(lines, std::min<std::size_t>(c.wrong, 21));
    EXPECT_TRUE(r.err.ends_with(c.last)) << r.err;
    EXPECT_EQ(r.err.find("W.csv:21:"), std::string::npos);
  }
}

TEST(BatchSheets, BadInputStopsBeforeAnythingIsWritten) {
  TempDir dir;
  CopyDemo();
  WriteFile("OUT.CAP", "LAST WEEK\r\n");
  const struct {
    const char* what;
    const char* schedule;  // nullptr: no such file
    int status;
    const char* message;
  } cases[] = {
      {"an unknown team", "PIN PALS,SPLIT DECISION,7\nNO SUCH TEAM,PIN PALS,3\n", 2,
       "W.csv:2: no team \"NO SUCH TEAM\" in league DEMO"},
      {"an unknown second team", "#x\nPIN PALS,SPLITS,7\n", 2,
       "W.csv:2: no team \"SPLITS\" in league DEMO"},
      {"a near miss", "PIN PAL,,7\n", 2,
       "W.csv:1: no team \"PIN PAL\" in league DEMO; did you mean \"PIN PALS\"?"},
      {"a character the league's code page lacks", "C\xC3\x94T\xC3\x89,,7\n", 2,
       "W.csv:1: the team \"C\xC3\x94T\xC3\x89\" has \"\xC3\x94\", which the league's "
       "characters (CP437) lack"},
      {"a capital CP437 lacks, whose small form no team has", "CAF\xC3\x89 CR\xC3\x8APE,,7\n", 2,
       "W.csv:1: the team \"CAF\xC3\x89 CR\xC3\x8APE\" has \"\xC3\x8A\", which the league's "
       "characters (CP437) lack"},
      {"a quote not closed", "\"PIN PALS,,7\n", 2, "W.csv:1: a quote that is not closed"},
      {"text after a quote", "\"PIN PALS\"X,,7\n", 2, "W.csv:1: text after a closing quote"},
      {"five columns", "PIN PALS,SPLIT DECISION,7,1/5,8\n", 2, "W.csv:1: more than four columns"},
      {"no first team", ",PIN PALS,7\n", 2, "W.csv:1: no first team"},
      {"a lane of three digits", "PIN PALS,,100\n", 2, "W.csv:1: the lane \"100\""},
      {"a lane that is no number", "PIN PALS,,A\n", 2, "W.csv:1: the lane \"A\""},
      {"no match at all", "team1,team2,lane\n# none this week\n", 2, "no match in the schedule"},
      {"no such file", nullptr, 2, "W.csv: FILE NOT FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("W.csv");
    if (c.schedule) WriteFile("W.csv", c.schedule);
    const BatchResult r = Batch({"--league", "DEMO", "--schedule", "W.csv", "--output", "OUT.CAP"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile("OUT.CAP"), "LAST WEEK\r\n");
  }
  const BatchResult no_team = Batch({"--league", "DEMO", "--match", "", "--output", "OUT.CAP"});
  EXPECT_EQ(no_team.status, kBatchBadInput);
  EXPECT_EQ(no_team.err,
            "ptsheet: --match: no first team: the match is empty, give it as 'TEAM1,TEAM2,LANE'\n");
  EXPECT_EQ(ReadFile("OUT.CAP"), "LAST WEEK\r\n");
  const BatchResult no_league =
      Batch({"--league", "NONE", "--match", "PIN PALS,,1", "--output", "OUT.CAP"});
  EXPECT_EQ(no_league.status, kBatchFailed);
  EXPECT_NE(no_league.err.find("NONE.LDA: FILE NOT FOUND"), std::string::npos) << no_league.err;
  std::filesystem::create_symlink("/dev/full", "FULL.CAP");
  const BatchResult full =
      Batch({"--league", "DEMO", "--match", "PIN PALS,,1", "--output", "FULL.CAP"});
  EXPECT_EQ(full.status, kBatchFailed);
  EXPECT_NE(full.err.find("FULL.CAP: DISK FULL"), std::string::npos) << full.err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            4)
      << "DEMO.LDA, DEMO.BDA, OUT.CAP and FULL.CAP: nothing left half-done";
}

// The squeezed non-empty lines of a run's bytes, as pdftotext gives them back.
std::vector<std::string> SqueezedLines(const std::string& cap) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = cap.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = pt::testing::Squeezed(cp437_to_utf8(cap.substr(start, end - start)));
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The PDF holds the text of the .CAP file, a page a sheet, each page
// beginning with the run's heading and the lane line of its sheet: the
// second sheet's page has the heading set again above its lane line.
TEST(BatchSheets, APdfFileHoldsTheTextAPageASheet) {
  TempDir dir;
  CopyDemo();
  WriteFile("WEEK1.csv", ReadFile(std::string(PT_DEMO_DIR) + "/WEEK1.csv"));
  const std::vector<std::string> base = {"--league", "DEMO", "--schedule", "WEEK1.csv"};
  std::vector<std::string> to_cap = base, to_pdf = base;
  to_cap.insert(to_cap.end(), {"--output", "-"});
  to_pdf.insert(to_pdf.end(), {"--output", "WEEK1.pdf"});
  const BatchResult cap = Batch(to_cap);
  ASSERT_EQ(cap.status, kBatchDone) << cap.err;
  const BatchResult pdf = Batch(to_pdf);
  ASSERT_EQ(pdf.status, kBatchDone) << pdf.err;
  const auto info = pt::testing::PdfInfo("WEEK1.pdf");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pages, 8) << "four matches of two teams";
  std::vector<std::string> text;
  for (int page = 1; page <= info->pages; ++page) {
    const std::vector<std::string> lines = pt::testing::PageText("WEEK1.pdf", page);
    ASSERT_FALSE(lines.empty());
    const bool first_of_run = page % 2 == 1;
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "MOONPEBBLE LANES, TUESDAY NIGHT MIXED") << "page " << page;
    EXPECT_EQ(lines[2].rfind("LANE: ", 0), 0u) << "page " << page << ": " << lines[2];
    // The heading set again is not the .CAP text's.
    for (std::size_t i = first_of_run ? 0 : 1; i < lines.size(); ++i)
      if (!lines[i].empty()) text.push_back(lines[i]);
  }
  EXPECT_EQ(text, SqueezedLines(cap.out));
}

// --pages match, or pages = "match" in the league's settings: both sheets
// of a match on one page where they fit, each page beginning with the title
// and a lane line; the option comes before the file. The demo's first match
// (6 and 5 bowlers, 62 lines) is longer than an A4 page at 80 columns and is
// set smaller to fit one; its last (5 and 5, 60 lines) fills one exactly.
TEST(BatchSheets, APdfOfMatchPagesHasBothSheetsOfAMatchOnOnePageWhereTheyFit) {
  TempDir dir;
  CopyDemo();
  WriteFile("WEEK1.csv", ReadFile(std::string(PT_DEMO_DIR) + "/WEEK1.csv"));
  // On A4, whatever the system's paper: the fit is that of its 60 lines.
  const std::vector<std::string> base = {"--league", "DEMO",      "--schedule", "WEEK1.csv",
                                         "--output", "WEEK1.pdf", "--paper",    "A4"};
  const std::vector<int> match_pages = {2, 2, 2, 2};  // the lane lines on each page
  const std::vector<int> team_pages(8, 1);
  struct Case {
    const char* what;
    const char* settings;  // DEMO.toml, or null for none
    std::vector<std::string> options;
    const std::vector<int>& lanes;
  };
  const Case cases[] = {
      {"--pages match", nullptr, {"--pages", "match"}, match_pages},
      {"the league's settings", "[sheets]\npages = \"match\"\n", {}, match_pages},
      {"--pages team over the league's match",
       "[sheets]\npages = \"match\"\n",
       {"--pages", "team"},
       team_pages},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("DEMO.toml");
    if (c.settings) WriteFile("DEMO.toml", c.settings);
    std::vector<std::string> args = base;
    args.insert(args.end(), c.options.begin(), c.options.end());
    const BatchResult pdf = Batch(args);
    ASSERT_EQ(pdf.status, kBatchDone) << pdf.err;
    const auto info = pt::testing::PdfInfo("WEEK1.pdf");
    ASSERT_TRUE(info);
    ASSERT_EQ(info->pages, static_cast<int>(c.lanes.size()));
    for (int page = 1; page <= info->pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::vector<std::string> lines = pt::testing::PageText("WEEK1.pdf", page);
      ASSERT_GE(lines.size(), 3u);
      EXPECT_EQ(lines[0], "MOONPEBBLE LANES, TUESDAY NIGHT MIXED");
      EXPECT_EQ(lines[2].rfind("LANE: ", 0), 0u) << lines[2];
      const auto lanes = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("LANE: ", 0) == 0;
      });
      EXPECT_EQ(lanes, c.lanes[static_cast<std::size_t>(page - 1)]);
    }
  }
}

// A league of teams A, B, ... of these sizes; bowler i of team A is
// "ROLLERA<i>".
void WriteSizedLeague(const std::vector<int>& sizes) {
  const int slots = *std::max_element(sizes.begin(), sizes.end());
  std::string teams =
      "SIZED LEAGUE," + std::to_string(sizes.size()) + "," + std::to_string(slots) + "\r\n";
  std::string bowlers;
  for (std::size_t t = 0; t < sizes.size(); ++t) {
    const std::string team(1, static_cast<char>('A' + t));
    teams += team + ",,,,\r\n";
    for (int b = 0; b < slots; ++b)
      bowlers += b < sizes[t] ? "ROLLER" + team + std::to_string(b) + ",PAT,F," + team +
                                    ",27,4113,150,201,540,12,0\r\n"
                              : std::string(",,,,,,,,,,\r\n");
  }
  WriteFile("SIZED.LDA", teams);
  WriteFile("SIZED.BDA", bowlers);
}

// With match pages, a match longer than a page at 80 columns is set smaller
// so that both its sheets share one, on A4 and letter alike, every bowler
// row there; one that does not fit even in the smallest type gets a page a
// sheet, and standard error says so once for the run.
TEST(BatchSheets, AMatchIsSetSmallerToFitItsPageDownToTheSmallestType) {
  TempDir dir;
  const std::vector<int> sizes = {5, 6, 9, 9, 17, 17, 17, 17};
  WriteSizedLeague(sizes);
  WriteFile("FIT.csv", "team1,team2,lane\nA,B,1\nC,D,3\n");
  WriteFile("BIG.csv", "team1,team2,lane\nE,F,1\nG,H,3\n");
  const std::string notice =
      "ptsheet: SIZED.pdf: 2 matches do not fit on one page even in 7-point type: each of "
      "their sheets has a page of its own\n";
  struct Case {
    const char* paper;
    const char* schedule;
    std::vector<std::string> pages;  // the teams whose bowlers each page holds
    bool told;
  };
  const Case cases[] = {
      {"A4", "FIT.csv", {"AB", "CD"}, false},
      {"letter", "FIT.csv", {"AB", "CD"}, false},
      {"A4", "BIG.csv", {"E", "F", "G", "H"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + " " + c.schedule);
    const BatchResult run = Batch({"--league", "SIZED", "--schedule", c.schedule, "--output",
                                   "SIZED.pdf", "--paper", c.paper, "--pages", "match"});
    ASSERT_EQ(run.status, kBatchDone) << run.err;
    EXPECT_EQ(run.err, c.told ? notice : "");
    const auto info = pt::testing::PdfInfo("SIZED.pdf");
    ASSERT_TRUE(info);
    ASSERT_EQ(info->pages, static_cast<int>(c.pages.size()));
    for (int page = 1; page <= info->pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::vector<std::string> lines = pt::testing::PageText("SIZED.pdf", page);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], "SIZED LEAGUE");
      const std::string& teams = c.pages[static_cast<std::size_t>(page - 1)];
      std::vector<std::string> rows, expected;
      for (const std::string& line : lines)
        if (line.rfind("║ ROLLER", 0) == 0) rows.push_back(line.substr(0, line.find(',')));
      for (const char team : teams)
        for (int b = 0; b < sizes[static_cast<std::size_t>(team - 'A')]; ++b)
          expected.push_back("║ ROLLER" + std::string(1, team) + std::to_string(b));
      std::sort(rows.begin(), rows.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(rows, expected);
    }
  }
}

// --paper (or the league's paper) gives the PDF's page size; a paper that
// is not known fails the run (status 1, as a printer that is not there),
// naming it and papers that work, and leaves no file.
TEST(BatchSheets, APdfIsOnThePaperNamedAndAnUnknownPaperMakesNone) {
  TempDir dir;
  CopyDemo();
  const std::vector<std::string> base = {
      "--league", "DEMO", "--match", "PIN PALS,SPLIT DECISION,1", "--output", "RUN.pdf"};
  struct Case {
    const char* settings;  // DEMO.toml, or null for none
    std::vector<std::string> options;
    double width, height;
  };
  const Case cases[] = {
      {nullptr, {"--paper", "letter"}, 612, 792},
      {nullptr, {"--paper", "A4"}, 595.3, 841.9},
      {"[sheets]\npaper = \"legal\"\n", {}, 612, 1008},
      {"[sheets]\npaper = \"legal\"\n", {"--paper", "a4"}, 595.3, 841.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "the league's paper" : c.options[1]);
    std::filesystem::remove("DEMO.toml");
    if (c.settings) WriteFile("DEMO.toml", c.settings);
    std::vector<std::string> args = base;
    args.insert(args.end(), c.options.begin(), c.options.end());
    const BatchResult pdf = Batch(args);
    ASSERT_EQ(pdf.status, kBatchDone) << pdf.err;
    const auto info = pt::testing::PdfInfo("RUN.pdf");
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->width, c.width, 0.5);
    EXPECT_NEAR(info->height, c.height, 0.5);
  }
  std::filesystem::remove("RUN.pdf");
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--paper", "A5X"});
  const BatchResult unknown = Batch(args);
  EXPECT_EQ(unknown.status, kBatchFailed);
  EXPECT_EQ(unknown.err,
            "ptsheet: RUN.pdf: DEVICE FAULT: unknown paper \"A5X\": try A4, letter, legal, A3 "
            "or A5\n");
  EXPECT_FALSE(std::filesystem::exists("RUN.pdf"));
}

// A sheet longer than a page: each page it goes on to begins as the first
// does, with the league's title, the lane line, the team's name and the
// column heads, though the .CAP text has them once.
TEST(BatchSheets, APdfSheetRepeatsItsHeadsOnEachPage) {
  TempDir dir;
  WriteFile("LONG.LDA", "LONG LEAGUE,1,90\r\nPIN PALS,,,,\r\n");
  std::string bowlers;
  for (int b = 0; b < 90; ++b)
    bowlers += "BOWLER" + std::to_string(b) + ",ADA,F,PIN PALS,27,4113,150,201,540,12,0\r\n";
  WriteFile("LONG.BDA", bowlers);
  const BatchResult cap = Batch({"--league", "LONG", "--match", "PIN PALS,,1", "--output", "-"});
  ASSERT_EQ(cap.status, kBatchDone) << cap.err;
  const BatchResult pdf =
      Batch({"--league", "LONG", "--match", "PIN PALS,,1", "--output", "LONG.pdf"});
  ASSERT_EQ(pdf.status, kBatchDone) << pdf.err;
  const std::vector<std::string> cap_lines = SqueezedLines(cap.out);
  ASSERT_EQ(std::count(cap_lines.begin(), cap_lines.end(), "║ PIN PALS ║"), 1);
  const auto info = pt::testing::PdfInfo("LONG.pdf");
  ASSERT_TRUE(info);
  ASSERT_GE(info->pages, 3);
  // The title, the empty line, the lane line, the top border, the team row,
  // the rule, the column heads and the double rule.
  const std::vector<std::string> first = pt::testing::PageText("LONG.pdf", 1);
  ASSERT_GE(first.size(), 9u);
  const std::vector<std::string> heads(first.begin(), first.begin() + 8);
  ASSERT_EQ(heads[0], "LONG LEAGUE");
  ASSERT_EQ(heads[2].rfind("LANE: 1 ", 0), 0u) << heads[2];
  ASSERT_EQ(heads[4], "║ PIN PALS ║");
  for (int page = 2; page <= info->pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<std::string> lines = pt::testing::PageText("LONG.pdf", page);
    ASSERT_GT(lines.size(), heads.size());
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 8), heads);
    EXPECT_NE(lines[8].find("BOWLER"), std::string::npos) << lines[8];
  }
}

// A printer gets the bytes of the .CAP file as one job, with the form feed
// only when asked, and a page begun at each sheet but a run's first.
TEST(BatchSheets, ThePrinterGetsOneJobOfTheRuns) {
  TempDir dir;
  CopyDemo();
  struct PagedPrinter : Printer {
    struct Job : PrinterJob {
      explicit Job(PagedPrinter& p) : p(p) {}
      int write(std::string_view bytes) override {
        p.bytes.append(bytes);
        return 0;
      }
      void begin_page() override { p.pages_at.push_back(p.bytes.size()); }
      int close() override {
        ++p.closed;
        return p.close_code;
      }
      PagedPrinter& p;
    };
    std::unique_ptr<PrinterJob> open(int& code) override {
      code = 0;
      ++opens;
      return std::make_unique<Job>(*this);
    }
    int opens = 0, closed = 0, close_code = 0;
    std::string bytes;
    std::vector<std::size_t> pages_at;
  };
  const std::vector<std::string> matches = {"--match", "PIN PALS,SPLIT DECISION,1", "--match",
                                            "GUTTER GANG,,3"};
  std::vector<std::string> cap_args = {"--league", "DEMO", "--output", "-"};
  cap_args.insert(cap_args.end(), matches.begin(), matches.end());
  const std::string cap = Batch(cap_args).out;
  for (const bool eject : {false, true}) {
    SCOPED_TRACE(eject ? "eject" : "no eject");
    std::vector<std::string> args = {"--league", "DEMO", "--printer=OFFICE"};
    args.insert(args.end(), matches.begin(), matches.end());
    if (eject) args.push_back("--eject-page");
    PagedPrinter printer;
    // The command makes its own printer; this one hands the jobs to the test's.
    struct Handing : Printer {
      explicit Handing(PagedPrinter& to) : to(to) {}
      std::unique_ptr<PrinterJob> open(int& code) override { return to.open(code); }
      PagedPrinter& to;
    };
    std::string asked_for;
    auto parsed = ParseBatchArgs(args);
    ASSERT_TRUE(std::holds_alternative<BatchRequest>(parsed));
    const int status = RunBatch(std::get<BatchRequest>(parsed), stdout, stderr,
                                [&](const std::string& destination, const auto&) {
                                  asked_for = destination;
                                  return std::make_unique<Handing>(printer);
                                });
    EXPECT_EQ(status, kBatchDone);
    EXPECT_EQ(asked_for, "OFFICE");
    EXPECT_EQ(printer.opens, 1);
    EXPECT_EQ(printer.closed, 1);
    EXPECT_EQ(printer.bytes, cap + (eject ? "\f" : ""));
    // Three sheets: the second of the first run, then the second run's heading.
    ASSERT_EQ(printer.pages_at.size(), 2u);
    EXPECT_EQ(cap.compare(printer.pages_at[0], 13, "    LANE: 2\r\n"), 0);
    EXPECT_EQ(cap.substr(printer.pages_at[1], 60).find("MOONPEBBLE"), 21u);
  }
  // A job that does not print: the message and a status that says so.
  PagedPrinter failing;
  failing.close_code = 25;
  struct Handing : Printer {
    explicit Handing(PagedPrinter& to) : to(to) {}
    std::unique_ptr<PrinterJob> open(int& code) override { return to.open(code); }
    PagedPrinter& to;
  };
  std::vector<std::string> args = {"--league", "DEMO", "--printer"};
  args.insert(args.end(), matches.begin(), matches.end());
  char* err = nullptr;
  std::size_t err_size = 0;
  FILE* err_stream = open_memstream(&err, &err_size);
  const int status =
      RunBatch(std::get<BatchRequest>(ParseBatchArgs(args)), stdout, err_stream,
               [&](const std::string&, const auto&) { return std::make_unique<Handing>(failing); });
  std::fclose(err_stream);
  const std::string message(err, err_size);
  std::free(err);
  EXPECT_EQ(status, kBatchFailed);
  EXPECT_NE(message.find("ptsheet: printer: DEVICE FAULT"), std::string::npos) << message;
}

// A league whose texts hold accented letters (CP437 bytes from 0x80 on) and
// control bytes, which iconv reads as controls where the sheets' table has
// the PC's glyphs: the two agree on a sheet only while those are blanked.
void WriteAccentedLeague() {
  using testing::ToCp437;
  WriteFile("ETE.LDA", ToCp437("LIGUE D'ÉTÉ\x01 DE ZÜRICH,2,3\r\n"
                               "LES ÉTOILES,1,17,28,21317\r\nCAFÉ FRAPPÉ,2,24,21,21634\r\n"));
  WriteFile("ETE.BDA",
            ToCp437("MÜLLER,JOSÉ,M,LES ÉTOILES,36,5486,152.4,193,533,42,0\r\n"
                    "NUÑEZ,ÅSA,F,LES ÉTOILES,36,6188,171.9,212,590,25,0\r\n"
                    "O\x7f\x1b[2JBRIEN,CHLOÉ,F,LES ÉTOILES,36,4977,138.25,179,491,55,0\r\n"
                    "ÇELIK,BJÖRN,M,CAFÉ FRAPPÉ,36,5785,160.7,201,557,35,0\r\n"
                    "STRAßE,FRANÇOIS,M,CAFÉ FRAPPÉ,36,4662,129.5,170,464,63,0\r\n"
                    "Ibáñez,Iñaki,M,CAFÉ FRAPPÉ,36,5220,145.0,188,512,48,0\r\n"));
}

// Where two texts part: the first line that differs, in each.
std::string FirstDifference(const std::string& got, const std::string& want) {
  const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  const auto line_at = [](const std::string& text, std::string::const_iterator at) {
    const auto pos = static_cast<std::size_t>(at - text.begin());
    const std::size_t from = pos == 0 ? 0 : text.rfind('\n', pos - 1) + 1;  // npos + 1 is 0
    return text.substr(from, text.find('\n', from) - from);
  };
  return "line " + std::to_string(std::count(got.begin(), g, '\n') + 1) + ":\n  " +
         line_at(got, g) + "\nwhere iconv gives\n  " + line_at(want, w);
}

// A .txt file holds what iconv makes of the .CAP file of the same run, with
// LF line ends.
TEST(BatchSheets, ATextFileIsTheSheetFileInUtf8) {
  TempDir dir;
  WriteAccentedLeague();
  const std::string match = testing::ToCp437("LES ÉTOILES,CAFÉ FRAPPÉ,7");
  for (const char* name : {"ETE.CAP", "ETE.TXT"}) {
    const BatchResult r = Batch({"--league", "ETE", "--match", match, "--output", name});
    ASSERT_EQ(r.status, kBatchDone) << name << ": " << r.err;
  }
  const std::string cap = ReadFile("ETE.CAP");
  ASSERT_NE(cap.find(testing::ToCp437("NUÑEZ, ÅSA")), std::string::npos) << "accented in the .CAP";
  ASSERT_EQ(cap.find('?'), std::string::npos) << "a letter of the league outside the code page";
  const std::optional<std::string> converted =
      pt::testing::CommandOutput("iconv -f CP437 -t UTF-8 ETE.CAP");
  ASSERT_TRUE(converted) << "iconv failed";
  std::string expected;
  for (std::size_t i = 0; i < converted->size(); ++i)
    if (!((*converted)[i] == '\r' && i + 1 < converted->size() && (*converted)[i + 1] == '\n'))
      expected.push_back((*converted)[i]);
  const std::string text = ReadFile("ETE.TXT");
  EXPECT_TRUE(text == expected) << FirstDifference(text, expected);
  // What a reader of the .txt sees: the letters, the box, the blanked controls.
  for (const char* seen : {"LIGUE D'ÉTÉ  DE ZÜRICH\n", "║ STRAßE, FRANÇOIS ", "║ Ibáñez, Iñaki ",
                           "║ O  [2JBRIEN, CHLOÉ ", "╚═══", "═╧═", "    LANE: 8\n"})
    EXPECT_NE(text.find(seen), std::string::npos) << seen;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(cap.begin(), cap.end(), '\n'));
}

// A night of the same match, n times over (its two teams are told as
// playing twice, on standard error before any failure).
void WriteNight(int matches) {
  std::string night = "team1,team2,lane\n";
  for (int i = 0; i < matches; ++i) night += "PIN PALS,SPLIT DECISION,1\n";
  WriteFile("NIGHT.csv", night);
}

// What standard error says after the warnings of a night of one match.
std::string AfterWarnings(const std::string& err) {
  std::size_t at = 0;
  while (err.compare(at, 18, "ptsheet: NIGHT.csv") == 0) at = err.find('\n', at) + 1;
  return err.substr(at);
}

std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Batch as a user who is not root, with a file size limit when limit_bytes
// is not 0 (a write past it fails as on a full disk).
BatchResult UnprivilegedBatch(const std::vector<std::string>& args, rlim_t limit_bytes = 0) {
  int messages[2];
  if (pipe(messages) != 0) return {};
  BatchResult result;
  result.status = pt::testing::RunUnprivileged([&] {
    if (limit_bytes != 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{limit_bytes, limit_bytes};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
    }
    const BatchResult r = Batch(args);
    if (write(messages[1], r.err.data(), r.err.size()) != static_cast<ssize_t>(r.err.size()))
      return 99;
    return r.status;
  });
  close(messages[1]);
  char buffer[512];
  const ssize_t n = read(messages[0], buffer, sizeof buffer);
  close(messages[0]);
  result.err.assign(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  return result;
}

// A file output into a folder that takes no new file fails with the output's
// name and the failure's status, whatever it holds, and leaves nothing there.
TEST(BatchSheets, AFolderThatTakesNoFileIsLeftEmpty) {
  TempDir dir;
  CopyDemo();
  namespace fs = std::filesystem;
  const auto read_enter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(".", read_enter | fs::perms::owner_write);
  fs::create_directory("locked");
  fs::permissions("locked", read_enter);
  for (const char* name : {"locked/OUT.txt", "locked/OUT.CAP", "locked/OUT.pdf"}) {
    SCOPED_TRACE(name);
    const BatchResult r = UnprivilegedBatch(
        {"--league", "DEMO", "--match", "PIN PALS,SPLIT DECISION,1", "--output", name});
    EXPECT_EQ(r.status, kBatchFailed);
    EXPECT_EQ(r.err, "ptsheet: " + std::string(name) + ": PATH/FILE ACCESS ERROR\n");
    EXPECT_TRUE(fs::is_empty("locked"));
  }
  fs::permissions("locked", fs::perms::owner_all);
}

// Last week's file is whole after every run that fails: a file that may not
// be written is refused, and a run cut short by a full disk (a size limit
// here) keeps it, whether the new text was written beside it or, in a
// folder that takes no new file, waited to go over it. Nothing is left
// beside it.
TEST(BatchSheets, LastWeeksFileIsWholeAfterARunThatFails) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    fs::perms file, folder;
    rlim_t limit;
    const char* err;  // nullptr: the run is done, and the file holds the new text
  } cases[] = {
      {"read-only", fs::perms(0444), fs::perms(0777), 0, "PATH/FILE ACCESS ERROR"},
      {"read-only, no new file", fs::perms(0444), fs::perms(0555), 0, "PATH/FILE ACCESS ERROR"},
      {"disk full", fs::perms(0666), fs::perms(0777), 8192, "DISK FULL"},
      {"disk full, no new file", fs::perms(0666), fs::perms(0555), 8192, "DISK FULL"},
      {"no new file", fs::perms(0666), fs::perms(0555), 0, nullptr},
  };
  const std::string last_week(100000, 'L');  // longer than the new text
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    CopyDemo();
    WriteNight(40);  // more than 8 KiB of sheets
    WriteFile("OLD.CAP", last_week);
    const std::vector<std::string> before = FolderNames();
    const std::string expected =
        Batch({"--league", "DEMO", "--schedule", "NIGHT.csv", "--output", "-"}).out;
    ASSERT_GT(expected.size(), c.limit);
    fs::permissions("OLD.CAP", c.file);
    fs::permissions(".", c.folder);
    const BatchResult r = UnprivilegedBatch(
        {"--league", "DEMO", "--schedule", "NIGHT.csv", "--output", "OLD.CAP"}, c.limit);
    fs::permissions(".", fs::perms::owner_all);
    if (c.err) {
      EXPECT_EQ(r.status, kBatchFailed);
      EXPECT_EQ(AfterWarnings(r.err), "ptsheet: OLD.CAP: " + std::string(c.err) + "\n");
      EXPECT_TRUE(ReadFile("OLD.CAP") == last_week) << "last week's file was cut";
    } else {
      EXPECT_EQ(r.status, kBatchDone) << r.err;
      EXPECT_TRUE(ReadFile("OLD.CAP") == expected) << "not the new text alone";
    }
    EXPECT_EQ(FolderNames(), before) << "no temporary file is left";
    EXPECT_EQ(fs::status("OLD.CAP").permissions() & fs::perms::all, c.file);
  }
}

// Standard output that takes nothing (a full device, a stream not open for
// writing) is a failure, not a run done.
TEST(BatchSheets, StandardOutputThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  CopyDemo();
  WriteNight(40);
  // One match is fewer bytes than the stream holds: only its flush at the
  // end can find the device full.
  {
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    char* err = nullptr;
    std::size_t err_size = 0;
    FILE* err_stream = open_memstream(&err, &err_size);
    EXPECT_EQ(RunBatch(std::get<BatchRequest>(ParseBatchArgs(
                           {"--league", "DEMO", "--match", "PIN PALS,,1", "--output", "-"})),
                       full, err_stream),
              kBatchFailed);
    std::fclose(err_stream);
    std::fclose(full);
    EXPECT_EQ(std::string(err, err_size), "ptsheet: standard output: No space left on device\n");
    std::free(err);
  }
  const BatchRequest request = std::get<BatchRequest>(
      ParseBatchArgs({"--league", "DEMO", "--schedule", "NIGHT.csv", "--output", "-"}));
  const struct {
    const char* path;
    const char* mode;
    const char* err;
  } cases[] = {
      {"/dev/full", "w", "ptsheet: standard output: No space left on device\n"},
      {"/dev/null", "r", "ptsheet: standard output: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FILE* out = std::fopen(c.path, c.mode);
    ASSERT_NE(out, nullptr);
    char* err = nullptr;
    std::size_t err_size = 0;
    FILE* err_stream = open_memstream(&err, &err_size);
    EXPECT_EQ(RunBatch(request, out, err_stream), kBatchFailed);
    std::fclose(err_stream);
    std::fclose(out);
    EXPECT_EQ(AfterWarnings(std::string(err, err_size)), c.err);
    std::free(err);
  }
}

// Too little memory for the league ends the run with a message and status 1,
// not an abort, and leaves no file. The run is a fresh process, so its
// headroom does not depend on what this one ran before.
TEST(BatchSheets, TooLittleMemoryIsAFailureWithAMessage) {
  if (reliability::HeapPeak::kMeasures) GTEST_SKIP() << "AddressSanitizer needs the address space";
  TempDir dir;
  constexpr int kBowlers = 300000;  // some 40 MB once loaded
  std::string bowlers;
  for (int i = 0; i < kBowlers; ++i)
    bowlers += "B" + std::to_string(i) + ",X,,PIN PALS,,,150,,,,\r\n";
  WriteFile("BIG.LDA", "\"BIG\",1," + std::to_string(kBowlers) + "\r\nPIN PALS,,,,\r\n");
  WriteFile("BIG.BDA", bowlers);
  int messages[2];
  ASSERT_EQ(pipe(messages), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(messages[1], STDERR_FILENO);
    close(messages[0]);
    close(messages[1]);
    // 16 MiB over what the run's process holds at its start.
    execl(PT_BATCH_IN_HEADROOM, PT_BATCH_IN_HEADROOM, "16", "--league", "BIG", "--match",
          "PIN PALS,,1", "--output", "BIG.CAP", static_cast<char*>(nullptr));
    _exit(97);
  }
  close(messages[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = read(messages[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(n));
  close(messages[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kBatchFailed) << status;
  EXPECT_EQ(said, "ptsheet: out of memory\n");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"BIG.BDA", "BIG.LDA"}));
}

// A PDF is written page by page as the run makes it: a disk that fills up
// on the way fails the run and leaves last week's PDF whole, nothing beside.
TEST(BatchSheets, APdfCutShortByAFullDiskLeavesLastWeeksFile) {
  TempDir dir;
  CopyDemo();
  WriteNight(40);  // far more than 16 KiB of PDF
  const std::string last_week(100000, 'L');
  WriteFile("OLD.pdf", last_week);
  const std::vector<std::string> before = FolderNames();
  namespace fs = std::filesystem;
  fs::permissions("OLD.pdf", fs::perms(0666));
  fs::permissions(".", fs::perms::all);  // for the user the run is
  // The run, as another user, loads the build's print module, which a
  // checkout in a folder only its owner may enter keeps from that user.
  if (pt::testing::RunUnprivileged(
          [] { return access(PT_PRINT_MODULE_FILE, R_OK) == 0 ? 0 : 1; }) != 0) {
    fs::permissions(".", fs::perms::owner_all);
    GTEST_SKIP() << "the unprivileged user cannot read " PT_PRINT_MODULE_FILE;
  }
  const BatchResult r = UnprivilegedBatch(
      {"--league", "DEMO", "--schedule", "NIGHT.csv", "--output", "OLD.pdf"}, 16384);
  fs::permissions(".", fs::perms::owner_all);
  EXPECT_EQ(r.status, kBatchFailed);
  EXPECT_EQ(AfterWarnings(r.err), "ptsheet: OLD.pdf: DISK FULL\n");
  EXPECT_TRUE(ReadFile("OLD.pdf") == last_week) << "last week's file was cut";
  EXPECT_EQ(FolderNames(), before) << "no temporary file is left";
}

// A PDF keeps no more than a page (or a match) of a run: a schedule ten
// times as long holds little more than its own bytes.
TEST(BatchSheets, ALongerScheduleMakesAPdfInTheSameMemory) {
  if (!reliability::HeapPeak::kMeasures) GTEST_SKIP() << "heap peaks are measured with ASan";
  TempDir dir;
  CopyDemo();
  // The first PDF of a process pays for the fonts' set-up, which stays.
  ASSERT_EQ(
      Batch({"--league", "DEMO", "--match", "PIN PALS,SPLIT DECISION,1", "--output", "NIGHT.pdf"})
          .status,
      kBatchDone);
  long long peak[2] = {0, 0};
  const int matches[2] = {100, 1000};
  for (int i = 0; i < 2; ++i) {
    WriteNight(matches[i]);
    for (const char* pages : {"team", "match"}) {
      SCOPED_TRACE(pages);
      const reliability::HeapPeak heap;
      EXPECT_EQ(Batch({"--league", "DEMO", "--schedule", "NIGHT.csv", "--output", "NIGHT.pdf",
                       "--pages", pages})
                    .status,
                kBatchDone);
      peak[i] = std::max(peak[i], heap.bytes());
    }
  }
  // The 900 matches more hold some 4.5 MiB of sheets; what may grow is
  // cairo's record of each page (some 60 bytes) within a part of the document.
  const long long growth = 512 * 1024;
  EXPECT_LT(peak[1] - peak[0], growth) << peak[0] << " then " << peak[1];
}

// The text goes out as it is made, and the schedule is read from its copy: a
// night ten times as long holds neither the sheets (about 5 KiB a match
// here), nor the matches read, nor more than a few lines of the schedule
// (what the warnings of the demo's few teams take as well).
TEST(BatchSheets, ALongerScheduleHoldsNoneOfItsBytes) {
  if (!reliability::HeapPeak::kMeasures) GTEST_SKIP() << "heap peaks are measured with ASan";
  TempDir dir;
  CopyDemo();
  long long peak[2] = {0, 0};
  const int matches[2] = {200, 2000};
  for (int i = 0; i < 2; ++i) {
    WriteNight(matches[i]);
    for (const char* output : {"NIGHT.CAP", "NIGHT.txt", "-"}) {
      SCOPED_TRACE(output);
      const reliability::HeapPeak heap;
      EXPECT_EQ(Batch({"--league", "DEMO", "--schedule", "NIGHT.csv", "--output", output}).status,
                kBatchDone);
      if (std::string(output) != "-") peak[i] = std::max(peak[i], heap.bytes());
    }
  }
  EXPECT_LT(peak[1] - peak[0], 4096) << peak[0] << " then " << peak[1];
}

// A temporary folder that cannot take the schedule's copy fails the run as
// it fails an output (status 1), named, and writes nothing.
TEST(BatchSheets, ATemporaryFolderThatCannotHoldTheScheduleFailsTheRun) {
  TempDir dir;
  CopyDemo();
  WriteNight(2);
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  ASSERT_EQ(setenv("TMPDIR", "/nonexistent-tmp", 1), 0);
  const BatchResult r =
      Batch({"--league", "DEMO", "--schedule", "NIGHT.csv", "--output", "NIGHT.CAP"});
  if (before)
    setenv("TMPDIR", kept.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(r.status, kBatchFailed);
  EXPECT_EQ(
      r.err,
      "ptsheet: NIGHT.csv: FILE NOT FOUND: TMPDIR /nonexistent-tmp cannot hold the schedule\n");
  EXPECT_FALSE(std::filesystem::exists("NIGHT.CAP"));
}

TEST(BatchArguments, TheOutputNameChoosesWhatTheFileHolds) {
  const struct {
    const char* name;
    std::optional<FileForm> form;  // nullopt: refused
  } cases[] = {
      {"W.CAP", FileForm::Cap},    {"w.cap", FileForm::Cap},  {"W.pdf", FileForm::Pdf},
      {"W.PDF", FileForm::Pdf},    {"W.txt", FileForm::Text}, {"W.TXT", FileForm::Text},
      {"a/W.Txt", FileForm::Text}, {"W.text", std::nullopt},  {"W.txt.old", std::nullopt},
      {"Wtxt", std::nullopt},      {"W.csv", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = ParseBatchArgs({"--league", "DEMO", "--match", "A", "--output", c.name});
    if (c.form) {
      ASSERT_TRUE(std::holds_alternative<BatchRequest>(parsed));
      EXPECT_EQ(std::get<BatchRequest>(parsed).output, BatchOutput::File);
      EXPECT_EQ(std::get<BatchRequest>(parsed).output_path, c.name);
      EXPECT_EQ(std::get<BatchRequest>(parsed).file_form, *c.form);
    } else {
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
      EXPECT_EQ(std::get<UsageError>(parsed).message,
                std::string("--output ") + c.name +
                    ": the name must end in .CAP, .pdf or .txt (or be -)");
    }
  }
}

TEST(BatchArguments, WhatTheCommandTakes) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {{"--league", "DEMO", "--match", "A,B,1", "--output", "-"}, nullptr},
      {{"--league=DEMO", "--match=A,B,1", "--output=X.cap", "--no-sort"}, nullptr},
      {{"--league", "DEMO", "--schedule", "W.csv", "--printer=OFFICE"}, nullptr},
      {{"--match", "A,B,1", "--output", "-"}, "--league is needed"},
      {{"--league", "DEMO", "--output", "-"}, "--schedule or --match is needed"},
      // A control byte of a refused name is shown escaped, never sent raw.
      {{"--league", "DEMO", "--match", "A", "--output", "W\x1B[2J.doc"},
       "--output W\\x1B[2J.doc: the name must end in"},
      {{"--league", "DEMO", "--match", "A", "--schedule", "W", "--output", "-"}, "together"},
      {{"--league", "DEMO", "--match", "A"}, "--output or --printer is needed"},
      {{"--league", "DEMO", "--match", "A", "--output", "-", "--printer"}, "more than one output"},
      {{"--league", "DEMO", "--match", "A", "--output", "-", "--no-sort=1"}, "takes no value"},
      {{"--league", "DEMO", "--match", "A", "--output", "-", "--colour"}, "unknown argument"},
      {{"--league"}, "--league needs"},
      {{"--league", "A", "--league", "DEMO", "--match", "A", "--output", "-"},
       "--league is given twice"},
      {{"--league", "DEMO", "--schedule", "W", "--schedule", "V", "--output", "-"},
       "--schedule is given twice"},
      {{"--league", "DEMO", "--match", "A", "--output", "A.CAP", "--output", "B.CAP"},
       "--output is given twice"},
      {{"--league", "DEMO", "--match", "A", "--printer", "--printer=LANES"},
       "--printer is given twice"},
      {{"--league", "DEMO", "--match", "A", "--printer", "--output", "F.CAP"},
       "more than one output"},
      {{"--league", "DEMO", "--match", "A", "--match", "B", "--output", "-", "--no-sort",
        "--no-sort"},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    auto parsed = ParseBatchArgs(c.args);
    if (c.error == nullptr) {
      EXPECT_TRUE(std::holds_alternative<BatchRequest>(parsed));
    } else {
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
      EXPECT_NE(std::get<UsageError>(parsed).message.find(c.error), std::string::npos)
          << std::get<UsageError>(parsed).message;
    }
  }
  EXPECT_FALSE(IsBatchCommand({}));
  EXPECT_FALSE(IsBatchCommand({"--help"}));
  EXPECT_FALSE(IsBatchCommand({"--version"}));
  EXPECT_TRUE(IsBatchCommand({"--league", "DEMO"}));
}

// The lines of a run's .CAP bytes that begin with text, in UTF-8.
std::vector<std::string> LinesStartingWith(const std::string& cap, const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = cap.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = cp437_to_utf8(cap.substr(start, end - start));
    if (line.rfind(text, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// The HCAP cell of a bowler's row, its blanks dropped.
std::string HcapOf(const std::string& cap, const std::string& bowler) {
  const std::size_t name = cap.find(bowler);
  if (name == std::string::npos) return "(no row of " + bowler + ")";
  const std::string row = cap.substr(name, cap.find("\r\n", name) - name);
  std::vector<std::string> cells;  // between the row's thin lines
  for (std::size_t from = 0, to;; from = to + 1) {
    to = row.find('\xB3', from);
    cells.push_back(row.substr(from, to - from));
    if (to == std::string::npos) break;
  }
  if (cells.size() != 7) return "(no sheet row: " + cp437_to_utf8(row) + ")";
  std::string hcap = cells[5];
  hcap.erase(std::remove(hcap.begin(), hcap.end(), ' '), hcap.end());
  return hcap;
}

// A league folder with the league's settings file beside its two files: the
// handicap on the sheets, the options over the file for one run, and a
// league without the file exactly as ever.
TEST(BatchSettings, TheLeaguesFileAndTheOptionsOverIt) {
  TempDir dir;
  std::filesystem::create_directory("league");
  for (const char* name : {"DEMO.LDA", "DEMO.BDA"})
    WriteFile(std::string("league/") + name, ReadFile(std::string(PT_DEMO_DIR) + "/" + name));
  const auto sheets = [](std::vector<std::string> options) {
    std::vector<std::string> args = {
        "--league", "league/DEMO.LDA", "--match", "PIN PALS,SPLIT DECISION,7", "--output", "-"};
    args.insert(args.end(), options.begin(), options.end());
    const BatchResult r = Batch(args);
    EXPECT_EQ(r.status, kBatchDone) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  };
  const std::string plain = sheets({});
  ASSERT_EQ(HcapOf(plain, "BRAMBLEWICK, BASIL"), "");

  // Any case of the name and suffix, as the league's own files.
  WriteFile("league/demo.TOML", "[handicap]\npercent = 90\nbasis = 220\nmaximum = 60\n");
  const std::string ruled = sheets({});
  // 171.9: 90% of 220 - 171 is 44.1; 152.4: 61.2, over the maximum.
  EXPECT_EQ(HcapOf(ruled, "BRAMBLEWICK, BASIL"), "44");
  EXPECT_EQ(HcapOf(ruled, "QUILLFEATHER, ADA"), "60");
  const std::vector<std::string> lanes = LinesStartingWith(ruled, "    LANE:");
  ASSERT_EQ(lanes.size(), 2u);
  for (const std::string& lane : lanes)
    EXPECT_NE(lane.find("HANDICAP: 90% OF 220, MAX 60"), std::string::npos) << lane;
  EXPECT_EQ(sheets({"--no-handicap"}), plain) << "today's sheets, byte for byte";
  const std::string option = sheets({"--handicap", "100,200"});
  EXPECT_EQ(HcapOf(option, "BRAMBLEWICK, BASIL"), "29");
  EXPECT_EQ(HcapOf(option, "QUILLFEATHER, ADA"), "48") << "no maximum from the file";
  EXPECT_NE(option.find("HANDICAP: 100% OF 200 "), std::string::npos);
  // The file's rule and the same rule as an option make the same sheets.
  std::filesystem::remove("league/demo.TOML");
  EXPECT_EQ(sheets({}), plain);
  EXPECT_EQ(sheets({"--handicap=90,220,60"}), ruled);

  // A PDF and a printer get the same runs.
  WriteFile("league/DEMO.toml", "[handicap]\npercent = 90\nbasis = 220\n");
  const BatchResult pdf = Batch(
      {"--league", "league/DEMO.LDA", "--match", "PIN PALS,SPLIT DECISION,7", "--output", "W.pdf"});
  ASSERT_EQ(pdf.status, kBatchDone) << pdf.err;
  const std::vector<std::string> page = pt::testing::PageText("W.pdf", 1);
  EXPECT_NE(std::find_if(page.begin(), page.end(),
                         [](const std::string& line) {
                           return line.find("HANDICAP: 90% OF 220") != std::string::npos;
                         }),
            page.end());
}

// What the options give replaces the file's value, one by one; what they do
// not give stays the file's.
TEST(BatchSettings, TheOptionsOverTheFilesValues) {
  LeagueSettings file;
  file.handicap = HandicapRule{.percent = 90, .basis = 220, .maximum = 60, .negative = true};
  file.paper = "letter";
  file.pages = SheetPages::Match;
  file.copies = 3;
  const auto effective = [&](std::vector<std::string> options) {
    std::vector<std::string> args = {"--league", "DEMO", "--match", "A", "--printer"};
    args.insert(args.end(), options.begin(), options.end());
    const LeagueSettings e = EffectiveSettings(file, std::get<BatchRequest>(ParseBatchArgs(args)));
    std::string line =
        e.handicap
            ? std::to_string(e.handicap->percent) + "," + std::to_string(e.handicap->basis) + "," +
                  (e.handicap->maximum ? std::to_string(*e.handicap->maximum) : std::string("-")) +
                  (e.handicap->negative ? " negative" : "")
            : "-";
    return line + " " + e.paper.value_or("-") +
           (e.pages == SheetPages::Match ? " match " : " team ") + std::to_string(e.copies);
  };
  EXPECT_EQ(effective({}), "90,220,60 negative letter match 3");
  EXPECT_EQ(effective({"--no-handicap"}), "- letter match 3");
  EXPECT_EQ(effective({"--handicap", "80,200"}), "80,200,- letter match 3");
  EXPECT_EQ(effective({"--paper", "A4", "--pages", "team", "--copies", "2"}),
            "90,220,60 negative A4 team 2");
  EXPECT_EQ(EffectiveSettings(LeagueSettings{}, BatchRequest{}).copies, 1);
}

// The night's date: the schedule's on each of its matches, --date over it
// for every match; on the first sheet's DATE and on the second's lane line.
TEST(BatchSettings, TheDateFromTheScheduleOrTheOption) {
  TempDir dir;
  CopyDemo();
  WriteFile("WEEK.csv",
            "team1,team2,lane,date\nPIN PALS,SPLIT DECISION,1,2027-01-05\nGUTTER GANG,,3,\n"
            "ALLEY CATS,NIGHT OWLS,5,\xC3\x89T\xC3\x89\n");
  const auto lane_lines = [](std::vector<std::string> options) {
    std::vector<std::string> args = {"--league", "DEMO", "--schedule", "WEEK.csv", "--output", "-"};
    args.insert(args.end(), options.begin(), options.end());
    const BatchResult r = Batch(args);
    EXPECT_EQ(r.status, kBatchDone) << r.err;
    std::vector<std::string> dates;  // each lane line's date, or "-"
    for (const std::string& line : LinesStartingWith(r.out, "    LANE:")) {
      const std::size_t at = line.find("DATE: ");
      dates.push_back(at == std::string::npos ? "-" : line.substr(at + 6));
    }
    return dates;
  };
  EXPECT_EQ(lane_lines({}), (std::vector<std::string>{"2027-01-05", "2027-01-05", "__________",
                                                      "\xC3\x89T\xC3\x89", "\xC3\x89T\xC3\x89"}));
  EXPECT_EQ(lane_lines({"--date", "THU 7 JAN"}), std::vector<std::string>(5, "THU 7 JAN"));
  // A blank date is no date: the first sheet keeps its write-in line.
  EXPECT_EQ(lane_lines({"--date", "   "}),
            (std::vector<std::string>{"__________", "-", "__________", "__________", "-"}));
  EXPECT_EQ(lane_lines({"--date", " 7 JAN "}), std::vector<std::string>(5, "7 JAN"));
}

// The night's week: the schedule's week column on each of its matches,
// --week over it, before the date on both sheets; a wrong one is refused.
TEST(BatchSettings, TheWeekFromTheScheduleOrTheOption) {
  TempDir dir;
  CopyDemo();
  WriteFile("WEEK.csv",
            "team1,team2,lane,week,date\nPIN PALS,SPLIT DECISION,1,3,2027-01-05\n"
            "GUTTER GANG,,3,,\n");
  const auto weeks = [](std::vector<std::string> options) {
    std::vector<std::string> args = {"--league", "DEMO", "--schedule", "WEEK.csv", "--output", "-"};
    args.insert(args.end(), options.begin(), options.end());
    const BatchResult r = Batch(args);
    EXPECT_EQ(r.status, kBatchDone) << r.err;
    std::string found;  // each lane line's week and date, "-" for none
    for (const std::string& line : LinesStartingWith(r.out, "    LANE:")) {
      const std::size_t week = line.find("WEEK ");
      found +=
          (week == std::string::npos ? "-" : line.substr(week, line.find(' ', week + 5) - week));
      found += line.find("DATE: ") == std::string::npos ? " -|" : " DATE|";
    }
    return found;
  };
  EXPECT_EQ(weeks({}), "WEEK 3 DATE|WEEK 3 DATE|- DATE|");
  EXPECT_EQ(weeks({"--week", "12"}), "WEEK 12 DATE|WEEK 12 DATE|WEEK 12 DATE|");

  WriteFile("BAD.csv", "team1,team2,lane,week\nPIN PALS,SPLIT DECISION,1,3\nGUTTER GANG,,3,W4\n");
  const BatchResult bad =
      Batch({"--league", "DEMO", "--schedule", "BAD.csv", "--output", "OUT.CAP"});
  EXPECT_EQ(bad.status, kBatchBadInput);
  EXPECT_NE(bad.err.find("BAD.csv:3: the week \"W4\" is not a whole number from 1 to 99"),
            std::string::npos)
      << bad.err;
  EXPECT_FALSE(std::filesystem::exists("OUT.CAP"));
  for (const char* week : {"0", "100", "x", "+3", ""}) {
    const BatchResult r =
        Batch({"--league", "DEMO", "--match", "PIN PALS,,1", "--output", "-", "--week", week});
    EXPECT_EQ(r.status, kBatchBadInput) << week;
    EXPECT_NE(r.err.find("--week"), std::string::npos) << r.err;
  }
}

// A league's lineup and four games from its settings file: the vacancy and
// substitute rows, the team handicap worked out, every line within the page,
// in the sheet file and in the PDF alike.
TEST(BatchSettings, TheLineupAndFourGamesFromTheSettingsFile) {
  TempDir dir;
  for (const char* name : {"SUNNY.LDA", "SUNNY.BDA"})
    WriteFile(name, ReadFile(std::string(PT_DEMO_DIR) + "/" + name));
  WriteFile("SUNNY.toml",
            "[handicap]\npercent = 90\nbasis = 220\nmaximum = 60\n"
            "[lineup]\nbowlers = 4\nvacancy = 120\nsubstitutes = 1\n[sheets]\ngames = 4\n");
  const std::vector<std::string> args = {"--league", "SUNNY", "--match", "BACK ROW,HOOK LINE,5",
                                         "--week",   "3"};
  std::vector<std::string> text = args;
  text.insert(text.end(), {"--output", "-"});
  const BatchResult night = Batch(text);
  ASSERT_EQ(night.status, kBatchDone) << night.err;
  const std::vector<std::string> heads = LinesStartingWith(night.out, "    \xE2\x95\x91 NAME");
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_NE(heads[0].find("\xE2\x94\x82  4  \xE2\x94\x82 HCAP"), std::string::npos) << heads[0];
  const std::vector<std::string> vacant = LinesStartingWith(night.out, "    \xE2\x95\x91 VACANT");
  ASSERT_EQ(vacant.size(), 2u) << "one vacancy on each sheet of a team of three";
  EXPECT_NE(vacant[0].find("\xE2\x94\x82 120   \xE2\x94\x82"), std::string::npos) << vacant[0];
  // BACK ROW: 60 + 54 + 0 and the vacancy's 60; HOOK LINE's new bowler has none.
  const std::vector<std::string> team =
      LinesStartingWith(night.out, "    \xE2\x95\x91 TEAM HANDICAP");
  ASSERT_EQ(team.size(), 2u);
  EXPECT_NE(team[0].find(" 174 \xE2\x94\x82 174 \xE2\x94\x82 174 \xE2\x94\x82 174 \xE2\x94\x82"
                         "      \xE2\x94\x82   696 \xE2\x95\x91"),
            std::string::npos)
      << team[0];
  EXPECT_EQ(team[1].find("174"), std::string::npos) << team[1];
  const std::vector<std::string> empty_rows = LinesStartingWith(
      night.out, "    \xE2\x95\x91                           \xE2\x94\x82       \xE2\x94\x82");
  EXPECT_EQ(empty_rows.size(), 2u) << "a substitute's row on each sheet";
  for (std::size_t start = 0, end; (end = night.out.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    EXPECT_LE(end - start, 80u) << cp437_to_utf8(night.out.substr(start, end - start));
  const std::string lane = LinesStartingWith(night.out, "    LANE: 5").at(0);
  EXPECT_EQ(lane.size(), 80u) << "the date field ends at the box's right side, column 80";
  EXPECT_EQ(lane.substr(56), "WEEK 3  DATE: __________") << lane;

  std::vector<std::string> pdf_args = args;
  pdf_args.insert(pdf_args.end(), {"--output", "W.pdf"});
  const BatchResult pdf = Batch(pdf_args);
  ASSERT_EQ(pdf.status, kBatchDone) << pdf.err;
  const std::vector<std::string> page = pt::testing::PageText("W.pdf", 1);
  const auto has = [&page](const std::string& text) {
    return std::any_of(page.begin(), page.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("VACANT")) << ::testing::PrintToString(page);
  EXPECT_TRUE(has("WEEK 3"));
  EXPECT_TRUE(has("696"));
}

// The demo's second league shows its settings: the rule and the handicaps
// on its sheets, the schedule's date on every lane line.
TEST(BatchSettings, TheSecondDemoLeagueShowsItsRules) {
  TempDir dir;
  for (const char* name : {"SUNNY.LDA", "SUNNY.BDA", "SUNNY.toml", "SUNNY1.csv"})
    WriteFile(name, ReadFile(std::string(PT_DEMO_DIR) + "/" + name));
  const BatchResult night =
      Batch({"--league", "SUNNY", "--schedule", "SUNNY1.csv", "--output", "-"});
  ASSERT_EQ(night.status, kBatchDone) << night.err;
  const std::vector<std::string> lanes = LinesStartingWith(night.out, "    LANE:");
  EXPECT_EQ(lanes.size(), 4u);
  for (const std::string& lane : lanes)
    EXPECT_NE(lane.find("HANDICAP: 90% OF 220, MAX 60"), std::string::npos) << lane;
  for (const std::string& lane : lanes)
    EXPECT_NE(lane.find("DATE: 2027-01-07"), std::string::npos) << lane;
  EXPECT_EQ(HcapOf(night.out, "HOLLOWAY, GRETA"), "54");
  EXPECT_EQ(HcapOf(night.out, "FENWICK, MAUD"), "") << "a new bowler's is the captain's";
}

// A settings file that is wrong stops the run before anything is written,
// naming the file, the line and the key; the league's own sheets are not
// made without the league's rules.
TEST(BatchSettings, AWrongSettingsFileIsABadInput) {
  TempDir dir;
  CopyDemo();
  const struct {
    const char* settings;
    const char* message;
  } cases[] = {
      {"[handicap]\npercent = 190\nbasis = 220\n",
       "ptsheet: DEMO.toml line 2: handicap.percent must be a whole number from 1 to 100, not "
       "190\n"},
      {"[handicap]\npercent = 90\nbasis = 220\n[sheets]\npaper = \"A4\\u001b[2J\"\n",
       "ptsheet: DEMO.toml line 5: sheets.paper must be a paper name (\"A4\", \"letter\") of 1 to "
       "32 printable ASCII characters, not the text \"A4?[2J\"\n"},
      {"[handicap\npercent = 90\n", "ptsheet: DEMO.toml line 1: the file is not TOML ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteFile("DEMO.toml", c.settings);
    for (const char* output : {"OUT.CAP", "OUT.pdf"}) {
      const BatchResult r = Batch(
          {"--league", "DEMO", "--match", "PIN PALS,,1", "--output", output, "--no-handicap"});
      EXPECT_EQ(r.status, kBatchBadInput);
      EXPECT_EQ(r.err.substr(0, std::strlen(c.message)), c.message) << r.err;
      EXPECT_FALSE(std::filesystem::exists(output));
    }
  }
}

// What the run's own options set, in a line: "90,220,60 -" for a rule, its
// maximum, and no --no-handicap; then the date, paper, pages and copies.
std::string RunOptions(const BatchRequest& r) {
  const auto number = [](std::optional<int> n) { return n ? std::to_string(*n) : "-"; };
  std::string line = r.handicap
                         ? std::to_string(r.handicap->percent) + "," +
                               std::to_string(r.handicap->basis) + "," + number(r.handicap->maximum)
                         : "-";
  line += r.no_handicap ? " no" : " -";
  line += " " + r.date.value_or("-") + " " + r.paper.value_or("-");
  line += r.pages ? (*r.pages == SheetPages::Match ? " match" : " team") : " -";
  return line + " " + number(r.copies);
}

TEST(BatchArguments, TheRunsOwnSettings) {
  const struct {
    std::vector<std::string> args;  // after --league DEMO --match A
    const char* result;             // RunOptions, or a part of the usage error
  } cases[] = {
      {{"--output", "-"}, "- - - - - -"},
      {{"--output", "-", "--handicap", "90,220"}, "90,220,- - - - - -"},
      {{"--output", "-", "--handicap=100,300,0"}, "100,300,0 - - - - -"},
      {{"--output", "-", "--handicap", "1,1,300"}, "1,1,300 - - - - -"},
      {{"--output", "-", "--no-handicap"}, "- no - - - -"},
      {{"--output", "-", "--date", "2027-01-05"}, "- - 2027-01-05 - - -"},
      {{"--output", "-", "--date", "WEEK 12"}, "- - WEEK 12 - - -"},
      // UTF-8 is the league's CP437 (É is 0x90), counted in its characters.
      {{"--output", "-", "--date", "\xC3\x89T\xC3\x89 5/1/27"}, "- - \x90T\x90 5/1/27 - - -"},
      {{"--output", "X.pdf", "--paper", "A4", "--pages", "match"}, "- - - A4 match -"},
      {{"--output", "X.pdf", "--paper", std::string(32, 'L'), "--pages=team"},
       "- - - LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL team -"},
      {{"--printer", "--copies", "100"}, "- - - - - 100"},
      {{"--copies=1", "--printer=OFFICE"}, "- - - - - 1"},
      // Each mistake says what is allowed.
      {{"--output", "-", "--handicap", "90"}, "--handicap 90: give PERCENT,BASIS or "},
      {{"--output", "-", "--handicap", "0,220"}, "a percent of 1 to 100, a basis of 1 to 300"},
      {{"--output", "-", "--handicap", "101,220"}, "--handicap 101,220: give"},
      {{"--output", "-", "--handicap", "90,301"}, "--handicap 90,301: give"},
      {{"--output", "-", "--handicap", "90,220,301"}, "and a maximum of 0 to 300"},
      {{"--output", "-", "--handicap", "90,220,"}, "--handicap 90,220,: give"},
      {{"--output", "-", "--handicap", "90,220,60,1"}, "--handicap 90,220,60,1: give"},
      {{"--output", "-", "--handicap", "+90,220"}, "--handicap +90,220: give"},
      {{"--output", "-", "--handicap", "90.5,220"}, "--handicap 90.5,220: give"},
      {{"--output", "-", "--handicap", " 90,220"}, "--handicap  90,220: give"},
      {{"--output", "-", "--handicap", "99999999999,220"}, "--handicap 99999999999,220: give"},
      {{"--output", "-", "--handicap"}, "--handicap needs PERCENT,BASIS[,MAXIMUM]"},
      {{"--output", "-", "--handicap", "90,220", "--no-handicap"},
       "--handicap and --no-handicap cannot be given together"},
      {{"--output", "-", "--no-handicap", "--handicap", "90,220"}, "cannot be given together"},
      {{"--output", "-", "--no-handicap=1"}, "--no-handicap takes no value"},
      {{"--output", "-", "--date", "2027-01-05!"},
       "--date 2027-01-05!: the date is longer than 10 characters; give at most 10 characters"},
      {{"--output", "-", "--date", "5\x1B[2J"},
       "--date 5\\x1B[2J: the date has a control character"},
      {{"--output", "-", "--date", "5 \xE2\x82\xAC"},
       "the date has \"\xE2\x82\xAC\", which the league's characters (CP437) lack"},
      {{"--output", "-", "--date="}, "--date needs a date such as 2027-01-05"},
      {{"--output", "X.pdf", "--paper", std::string(33, 'L')}, "a paper name is at most 32"},
      {{"--output", "X.pdf", "--paper", "A4\t"}, "--paper A4\\x09: a paper name is"},
      {{"--output", "X.pdf", "--paper", "LETTER\xC3\xA9"}, "32 printable ASCII characters"},
      {{"--output", "X.pdf", "--paper", ""}, "--paper needs a paper name"},
      {{"--output", "X.pdf", "--pages", "Match"}, "--pages Match: give team (a page for each"},
      {{"--output", "X.pdf", "--pages", "teams"}, "--pages teams: give team"},
      {{"--printer", "--copies", "0"}, "--copies 0: give a whole number of 1 to 100"},
      {{"--printer", "--copies", "101"}, "--copies 101: give a whole number of 1 to 100"},
      {{"--printer", "--copies", "2x"}, "--copies 2x: give"},
      {{"--printer", "--copies", "-1"}, "--copies -1: give"},
      {{"--output", "-", "--copies", "2"}, "--copies is for --printer only"},
      {{"--output", "X.pdf", "--copies", "2"}, "--copies is for --printer only"},
      {{"--printer", "--date", "1", "--date", "2"}, "--date is given twice"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--league", "DEMO", "--match", "A"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto parsed = ParseBatchArgs(args);
    if (const auto* error = std::get_if<UsageError>(&parsed))
      EXPECT_NE(error->message.find(c.result), std::string::npos) << error->message;
    else
      EXPECT_EQ(RunOptions(std::get<BatchRequest>(parsed)), c.result);
  }
}

// A league that does not load names the record where it failed and the
// command that lists every problem; nothing is written.
TEST(BatchSheets, ABrokenLeagueNamesItsRecord) {
  TempDir dir;
  CopyDemo();
  std::string bowlers = ReadFile("DEMO.BDA");
  WriteFile("DEMO.BDA", bowlers.substr(0, bowlers.rfind(",0\r\n")));
  const BatchResult r = Batch({"--league", "DEMO", "--match", "PIN PALS,,1", "--output", "O.CAP"});
  EXPECT_EQ(r.status, kBatchFailed);
  EXPECT_EQ(r.err,
            "ptsheet: DEMO.BDA ends in bowler record 40, before its 11th item (code 62). To list "
            "every problem of the league: ptsheet --check-league DEMO\n");
  EXPECT_FALSE(std::filesystem::exists("O.CAP"));
}

// A line of the demo's bowler file with an item too many shifts every record
// after it: the run stops, naming the line, and writes nothing. A quoted
// average with a decimal comma prints as its number reads, with a warning.
TEST(BatchSheets, AShiftedLineStopsTheRunAndADecimalCommaIsAWarning) {
  TempDir dir;
  CopyDemo();
  const std::string bowlers = ReadFile("DEMO.BDA");
  const std::size_t third = bowlers.find("\r\n", bowlers.find("\r\n") + 2) + 2;
  const std::size_t end = bowlers.find("\r\n", third);
  std::string shifted = bowlers;
  WriteFile("DEMO.BDA", shifted.insert(end, ",EXTRA"));
  BatchResult r = Batch({"--league", "DEMO", "--schedule", std::string(PT_DEMO_DIR) + "/WEEK1.csv",
                         "--output", "W.txt"});
  EXPECT_EQ(r.status, kBatchFailed);
  EXPECT_EQ(r.err,
            "ptsheet: DEMO.BDA line 3 has 12 items; the file holds a record a line and a bowler "
            "record has 11, so every record after it is shifted (code 62). To list every problem "
            "of the league: ptsheet --check-league DEMO\n");
  EXPECT_FALSE(std::filesystem::exists("W.txt"));

  std::string comma = bowlers;
  const std::size_t average = comma.find("138.25", third);
  ASSERT_LT(average, end);
  WriteFile("DEMO.BDA", comma.replace(average, 6, "\"138,25\""));
  r = Batch({"--league", "DEMO", "--match", "PIN PALS,,1", "--output", "W.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "ptsheet: DEMO.BDA line 3: warning: the average \"138,25\" is written with a decimal "
            "comma and read as 138; write 138.25\n");
  EXPECT_NE(ReadFile("W.txt").find("THISTLEDOWN, CORA         \u2502 138   \u2502"),
            std::string::npos);
}

// A league a Linux editor saved (UTF-8, LF) prints its letters: the .CAP
// file holds their CP437 bytes and the .txt file the letters themselves. A
// letter CP437 lacks stops the run with the place and what to write instead.
TEST(BatchSheets, AUtf8LeagueIsReadAsItsLetters) {
  TempDir dir;
  const std::string lda = "LIGUE DU SOLEIL,2,2\nLES QUILLES,,,,\nPIN PALS,,,,\n";
  const std::string bda =
      "COTÉ,ÉLISE,F,LES QUILLES,30,4506,150.2,190,520,40,0\n"
      "MÜLLER,JOSÉ,M,LES QUILLES,30,5100,170,210,580,25,0\n"
      ",,,,,,,,,,\n,,,,,,,,,,\n";
  WriteFile("SUNNY.LDA", lda);
  WriteFile("SUNNY.BDA", bda);
  // The league by name or by path, read as the settings would say.
  for (const char* named : {"SUNNY", "./SUNNY.LDA"}) {
    SCOPED_TRACE(named);
    const LoadResult as_utf8 = LoadLeague(FilesOf(named, FileEncoding::Utf8).source);
    const LoadResult as_cp437 = LoadLeague(FilesOf(named, FileEncoding::Cp437).source);
    ASSERT_TRUE(as_utf8.ok() && as_cp437.ok());
    EXPECT_EQ(as_utf8.league->bowler(0, League::kSurname), "COT\x90");
    EXPECT_EQ(as_cp437.league->bowler(0, League::kSurname), "COTÉ");
  }
  for (const char* name : {"U.CAP", "U.txt"}) {
    const BatchResult r =
        Batch({"--league", "SUNNY", "--match", "LES QUILLES,,1", "--output", name});
    ASSERT_EQ(r.status, kBatchDone) << r.err;
    EXPECT_EQ(r.err, "");
  }
  const std::string cap = ReadFile("U.CAP");
  EXPECT_NE(cap.find("COT\x90, \x90LISE"), std::string::npos) << cap;
  EXPECT_NE(cap.find("M\x9ALLER, JOS\x90"), std::string::npos) << cap;
  EXPECT_EQ(cap.find('\xC3'), std::string::npos) << "UTF-8 bytes read as CP437";
  const std::string text = ReadFile("U.txt");
  EXPECT_NE(text.find("COTÉ, ÉLISE"), std::string::npos) << text;
  EXPECT_EQ(text.find("├"), std::string::npos) << text;

  std::filesystem::remove("U.CAP");
  WriteFile("SUNNY.BDA", "CÔTÉ" + bda.substr(bda.find(',')));
  const BatchResult r =
      Batch({"--league", "SUNNY", "--match", "LES QUILLES,,1", "--output", "U.CAP"});
  EXPECT_EQ(r.status, kBatchFailed);
  EXPECT_EQ(r.err,
            "ptsheet: SUNNY.BDA line 1, bowler record 1 (surname): Ô (U+00D4) is not in code page "
            "437, which the league is read in: write O or ô instead (code 5). To list every "
            "problem of the league: ptsheet --check-league SUNNY\n");
  EXPECT_FALSE(std::filesystem::exists("U.CAP"));

  // The league's settings decide it outright: read as CP437, the bytes stay
  // as they are and nothing is refused.
  WriteFile("SUNNY.toml", "encoding = \"CP437\"\n");
  const BatchResult as_is =
      Batch({"--league", "SUNNY", "--match", "LES QUILLES,,1", "--output", "U.CAP"});
  ASSERT_EQ(as_is.status, kBatchDone) << as_is.err;
  EXPECT_NE(ReadFile("U.CAP").find("C\xC3\x94T\xC3\x89, \xC3\x89LISE"), std::string::npos);
}

}  // namespace
}  // namespace pt::sheet
