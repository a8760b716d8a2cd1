// Schedules as spreadsheets and editors save them: the same matches whatever
// the line ends or a byte-order mark, the lines of messages counted right
// after a quoted line break, nothing raw in a message, and a schedule read
// from a pipe or a FIFO as from a file.
#include "sheet/cli/schedule.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "sheet/cli/batch_args.h"
#include "sheet/cli/batch_run.h"
#include "sheet/cli/league_files.h"
#include "support/temp_dir.h"

namespace pt::sheet {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// What shown makes of each match, or "ERROR@line: message" for the first mistake.
std::string Read(const std::string& bytes,
                 const std::function<std::string(const ScheduledMatch&)>& shown) {
  std::string all;
  if (const auto error = ForEachScheduledMatch(bytes, [&](ScheduledMatch&& m) {
        all += shown(m);
        return true;
      }))
    return "ERROR@" + std::to_string(error->line) + ": " + error->message;
  return all;
}

// "team1|team2|lane@line" for each match, or "ERROR@line: message".
std::string Parsed(const std::string& bytes) {
  return Read(bytes, [](const ScheduledMatch& m) {
    return m.team1 + "|" + m.team2 + "|" + m.lane + "@" + std::to_string(m.line) + "\n";
  });
}

const std::string kNight =
    "team1,team2,lane\n"
    "# the early shift\n"
    "PIN PALS,ALLEY CATS,1\n"
    "\n"
    "\"SPARE, ME\",*,2\n"
    "GUTTER GANG,,\n";

TEST(ScheduleTest, EveryLineEndAndAByteOrderMarkReadAlike) {
  const std::string want =
      "PIN PALS|ALLEY CATS|1@3\n"
      "SPARE, ME|*|2@5\n"
      "GUTTER GANG||@6\n";
  const struct {
    const char* saved;
    std::string bytes;
  } forms[] = {
      {"LF", kNight},
      {"CR LF", Replaced(kNight, "\n", "\r\n")},
      {"CR only", Replaced(kNight, "\n", "\r")},
      {"byte-order mark, CR LF", "\xEF\xBB\xBF" + Replaced(kNight, "\n", "\r\n")},
      {"byte-order mark, CR only", "\xEF\xBB\xBF" + Replaced(kNight, "\n", "\r")},
      {"no line end at the end", kNight.substr(0, kNight.size() - 1)},
      {"a lone CR at the end", kNight.substr(0, kNight.size() - 1) + "\r"},
  };
  for (const auto& f : forms) EXPECT_EQ(Parsed(f.bytes), want) << f.saved;
}

// The header's separator is the file's: a spreadsheet where the comma is the
// decimal point saves semicolons, a tab-separated export tabs. A quoted field
// may hold the separator; a comma is then text like any other.
TEST(ScheduleTest, TheHeaderGivesTheSeparator) {
  const struct {
    const char* saved;
    std::string bytes;
    std::string want;
  } forms[] = {
      {"semicolons", "Team 1;Team 2;Lane;Date\nPIN PALS;ALLEY CATS;1;5 JAN\n\"A;B\";C, D;2\n",
       "PIN PALS|ALLEY CATS|1@2\nA;B|C, D|2@3\n"},
      {"tabs", "team1\tteam2\tlane\r\nPIN PALS\tALLEY CATS\t1\r\nSPARE, ME\t\t\r\n",
       "PIN PALS|ALLEY CATS|1@2\nSPARE, ME||@3\n"},
      {"commas, quoted header", "\"TEAM1\",\"TEAM2\",\"LANE\"\nPIN PALS,*,1\n", "PIN PALS|*|1@2\n"},
      {"after a comment", "# week 1\nteam1;team2;lane\nPIN PALS;;1\n", "PIN PALS||1@3\n"},
      // Without a header the comma separates; a semicolon is part of a name.
      {"no header", "PIN PALS;ALLEY CATS;1\n", "PIN PALS;ALLEY CATS;1||@1\n"},
      // A header only on the first line: a later one is a wrong line.
      {"header twice", "team1;team2;lane\nteam1;team2;lane\n",
       "ERROR@2: the lane \"lane\" is not up to two digits: team1;team2;lane"},
  };
  for (const auto& f : forms) EXPECT_EQ(Parsed(f.bytes), f.want) << f.saved;
}

// A quoted line break belongs to its field; the lines after it are counted on.
TEST(ScheduleTest, LinesAreCountedPastAQuotedLineBreak) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    const std::string line_end = end;
    const std::string two_lines = "\"PIN" + line_end + "PALS\",,1" + line_end;
    EXPECT_EQ(Parsed(two_lines + "ALLEY CATS,,2" + line_end),
              "PIN" + line_end + "PALS||1@1\nALLEY CATS||2@3\n");
    EXPECT_EQ(Parsed(two_lines + "ALLEY CATS,,123" + line_end).substr(0, 25),
              "ERROR@3: the lane \"123\" i");
  }
}

// Every record comes in order, a wrong one as well, and the reading goes on
// after it; a header after a wrong first record is a record too.
TEST(ScheduleTest, EveryRecordComesAWrongOneAsWell) {
  const auto records = [](const std::string& bytes) {
    std::string all;
    ForEachScheduleRecord(bytes, [&](ScheduleRecord&& record) {
      if (const auto* error = std::get_if<ScheduleError>(&record))
        all += "ERROR@" + std::to_string(error->line) + ": " + error->message + "\n";
      else
        all += std::get<ScheduledMatch>(record).team1 + "@" +
               std::to_string(std::get<ScheduledMatch>(record).line) + "\n";
      return true;
    });
    return all;
  };
  EXPECT_EQ(records("PIN PALS,,A\n\"ALLEY\nCATS,,1\n# c\n,X,2\nGUTTER GANG,,3\n"),
            "ERROR@1: the lane \"A\" is not up to two digits: PIN PALS,,A\n"
            "ERROR@2: a quote that is not closed: \"ALLEY\\x0ACATS,,1\\x0A# c\\x0A,X,2\\x0AGUTTER "
            "GANG,,3\n");
  EXPECT_EQ(records("PIN PALS,,A\nteam1,team2,lane\n,X,2\r\nGUTTER GANG,,3\n"),
            "ERROR@1: the lane \"A\" is not up to two digits: PIN PALS,,A\n"
            "ERROR@2: the lane \"lane\" is not up to two digits: team1,team2,lane\n"
            "ERROR@3: no first team: ,X,2\n"
            "GUTTER GANG@4\n");
  // take's false ends the reading at once.
  int taken = 0;
  ForEachScheduleRecord("A,,A\nB,,1\nC,,2\n", [&](ScheduleRecord&&) { return ++taken < 2; });
  EXPECT_EQ(taken, 2);
}

// Every record as it is read, each field and where it is, one a line.
std::string Records(const std::function<void(const std::function<bool(ScheduleRecord&&)>&)>& read) {
  std::string all;
  read([&](ScheduleRecord&& record) {
    if (const auto* error = std::get_if<ScheduleError>(&record)) {
      all += "ERROR@" + std::to_string(error->line) + ": " + error->message + "\n";
    } else {
      const auto& m = std::get<ScheduledMatch>(record);
      all += m.team1 + "|" + m.team2 + "|" + m.lane + "|" + m.date + "|" +
             std::to_string(m.week.value_or(0)) + "|" + Escaped(m.text) + "@" +
             std::to_string(m.line) + "\n";
    }
    return true;
  });
  return all;
}

// A source that gives at most piece bytes a read, as a pipe may.
ScheduleSource Dribbled(const std::string& bytes, std::size_t piece) {
  return [&bytes, piece, at = std::size_t{0}](char* buf, std::size_t cap) mutable {
    const std::size_t n = std::min({piece, cap, bytes.size() - at});
    std::copy_n(bytes.data() + at, n, buf);
    at += n;
    return static_cast<long>(n);
  };
}

// A schedule read a few bytes at a time reads as one held whole: a CR LF,
// a quoted line break, a header or a byte-order mark cut between two reads
// is read as if it were not.
TEST(ScheduleTest, AScheduleReadInPiecesReadsAsAWhole) {
  const std::string cases[] = {
      kNight,
      Replaced(kNight, "\n", "\r\n"),
      Replaced(kNight, "\n", "\r"),
      "\xEF\xBB\xBFTeam 1;Team 2;Lane;Week;Date\r\nA;B;1;3;2027-01-05\r\n\r\n#x\r\"Q\r\nR\";;2\r",
      "\"PIN\r\nPALS\",,1\r\nALLEY CATS,,123\r\n\"OPEN,,1\r\nB,,2",
      "\xEF\xBB",
      "team1\tteam2\tlane\n\"A\"\"B\"\t\"C\"x\t1\n\r\r\nD\t\t",
  };
  for (const std::string& bytes : cases) {
    const std::string whole =
        Records([&](const auto& take) { ForEachScheduleRecord(bytes, take); });
    for (const std::size_t piece : {1, 2, 3, 5}) {
      SCOPED_TRACE(Escaped(bytes) + " in pieces of " + std::to_string(piece));
      int err = -1;
      EXPECT_EQ(Records([&](const auto& take) {
                  err = ForEachScheduleRecord(Dribbled(bytes, piece), take);
                }),
                whole);
      EXPECT_EQ(err, 0);
    }
  }
}

// A night far longer than a read's piece: every line of it is read, each
// counted where it is, a quoted line break among them.
TEST(ScheduleTest, ALongScheduleIsReadToItsEnd) {
  std::string bytes = "team1,team2,lane\r\n", want;
  for (int i = 0; i < 5000; ++i) {
    const std::string team = i == 2500 ? "\"LONG\r\nONE\"" : "TEAM " + std::to_string(i);
    bytes += team + ",," + std::to_string(i % 99) + "\r\n";
    want += (i == 2500 ? "LONG\r\nONE" : team) + "||" + std::to_string(i % 99) + "@" +
            std::to_string(i + 2 + (i > 2500)) + "\n";
  }
  ASSERT_GT(bytes.size(), std::size_t{64} << 10);
  EXPECT_EQ(Parsed(bytes), want);
}

// A source that fails part way: the records read before it, then its errno.
TEST(ScheduleTest, AFailedReadIsToldAfterTheRecordsBeforeIt) {
  const std::string first = "A,,1\nB,,2\n";
  int reads = 0;
  std::string taken;
  const int err = ForEachScheduleRecord(
      [&](char* buf, std::size_t) -> long {
        if (reads++ > 0) {
          errno = EIO;
          return -1;
        }
        std::copy(first.begin(), first.end(), buf);
        return static_cast<long>(first.size());
      },
      [&](ScheduleRecord&& record) {
        taken += std::get<ScheduledMatch>(record).team1;
        return true;
      });
  EXPECT_EQ(err, EIO);
  EXPECT_EQ(taken, "AB");
}

// A week column is found by its header, beside the date or alone; a week
// that is not 1 to 99 is refused with its line, as a wrong lane is.
TEST(ScheduleTest, TheWeekColumnFoundByItsHeader) {
  const auto weeks = [](const std::string& bytes) {
    return Read(bytes, [](const ScheduledMatch& m) {
      return m.team1 + "|" + m.date + "|" + (m.week ? std::to_string(*m.week) : "-") + "@" +
             std::to_string(m.line) + "\n";
    });
  };
  const struct {
    const char* bytes;
    const char* read;
  } cases[] = {
      {"team1,team2,lane,date,week\nA,B,1,1/5,3\nC,,3,,\n", "A|1/5|3@2\nC||-@3\n"},
      {"TEAM1,Team2,lane,Week,Date\nA,B,1,12,1/5\n", "A|1/5|12@2\n"},
      {"team1,team2,lane,week\nA,B,1,99\n", "A||99@2\n"},
      {"team1,team2,lane,week\nA,B,1,1/5\n",
       "ERROR@2: the week \"1/5\" is not a whole number "
       "from 1 to 99: A,B,1,1/5"},
      {"team1,team2,lane,date,week\n# w\nA,B,1,,0\n",
       "ERROR@3: the week \"0\" is not a whole number from 1 to 99: A,B,1,,0"},
      {"team1,team2,lane,date,week\nA,B,1,,100\n",
       "ERROR@2: the week \"100\" is not a whole number from 1 to 99: A,B,1,,100"},
      {"team1,team2,lane,week\nA,B,1,+7\n",
       "ERROR@2: the week \"+7\" is not a whole number from 1 to 99: A,B,1,+7"},
      {"team1,team2,lane,date,week\nA,B,1,,3,x\n",
       "ERROR@2: more than five columns (team 1, team 2, lane, date, week): A,B,1,,3,x"},
      {"team1,team2,lane,week\nA,B,1,3,1/5\n",
       "ERROR@2: more than four columns (team 1, team 2, lane, week): A,B,1,3,1/5"},
      // Without a header naming it, no column is the week.
      {"team1,team2,lane,date\nA,B,1,1/5,3\n",
       "ERROR@2: more than four columns (team 1, team 2, lane, date): A,B,1,1/5,3"},
      {"A,B,1,1/5\n", "A|1/5|-@1\n"},
      // A header that names a column twice is no header.
      {"team1,team2,lane,week,week\nA,B,1\n",
       "ERROR@1: more than four columns (team 1, team 2, lane, date): team1,team2,lane,week,week"},
  };
  for (const auto& c : cases) EXPECT_EQ(weeks(c.bytes), c.read) << c.bytes;
}

TEST(ScheduleTest, MessagesShowControlBytesEscaped) {
  const struct {
    std::string bytes, message;
  } cases[] = {
      {std::string("PIN\0PALS,,1,2,3\n", 16),
       "ERROR@1: more than four columns (team 1, team 2, lane, date): PIN\\x00PALS,,1,2,3"},
      {"\x1B[2JPALS,,A\n", "ERROR@1: the lane \"A\" is not up to two digits: \\x1B[2JPALS,,A"},
      {"PALS,,1\x07\r", "ERROR@1: the lane \"1\\x07\" is not up to two digits: PALS,,1\\x07"},
      // UTF-8 text stays as it is; a byte of no sequence and a C1 control do not.
      {"CAF\xC3\x89,CAF\x90,\xC2\x9B"
       "1\n",
       "ERROR@1: the lane \"\\xC2\\x9B1\" is not up to two digits: CAF\xC3\x89,CAF\\x90,"
       "\\xC2\\x9B1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.bytes), c.message);
  const ScheduleRecord match = ParseMatch("PIN PALS,\x1B,1,2,3");
  ASSERT_TRUE(std::holds_alternative<ScheduleError>(match));
  EXPECT_NE(std::get<ScheduleError>(match).message.find(": PIN PALS,\\x1B,1,2,3"),
            std::string::npos);
}

// The fourth column is the night's date, in the league's CP437: typed in
// UTF-8 or CP437 as the team names are, at most 10 characters.
TEST(ScheduleTest, TheFourthColumnIsTheDate) {
  const auto dates = [](const std::string& bytes) {
    return Read(bytes, [](const ScheduledMatch& m) {
      return m.team1 + "|" + m.lane + "|" + m.date + "\n";
    });
  };
  const struct {
    std::string bytes, result;
  } cases[] = {
      {"team1,team2,lane,date\nPIN PALS,,1,2027-01-05\nALLEY CATS,,3\n",
       "PIN PALS|1|2027-01-05\nALLEY CATS|3|\n"},
      {"TEAM1,Team2,LANE,Date\r\nPIN PALS,*,1,\r\n", "PIN PALS|1|\n"},
      {"team1,team2,lane,date\nPIN PALS,,1,   \nALLEY CATS,,3, 5 JAN \n",
       "PIN PALS|1|\nALLEY CATS|3|5 JAN\n"},
      {"team1,team2,lane\nPIN PALS,,1,\"5, JAN 27\"\n", "PIN PALS|1|5, JAN 27\n"},
      {"PIN PALS,,1,\xC3\x89T\xC3\x89 123456\n", "PIN PALS|1|\x90T\x90 123456\n"},
      {"PIN PALS,,1,\x82T\x82\n", "PIN PALS|1|\x82T\x82\n"},  // CP437 as it is
      // Another header is a match's line.
      {"team1,team2,lane,day\n",
       "ERROR@1: the lane \"lane\" is not up to two digits: team1,team2,lane,day"},
      {"PIN PALS,,1,2027-01-05\nALLEY CATS,,3,2027-01-05X\n",
       "ERROR@2: the date \"2027-01-05X\" is longer than 10 characters: ALLEY CATS,,3,2027-01-05X"},
      {"PIN PALS,,1,\xC3\x89T\xC3\x89 1234567\n",
       "ERROR@1: the date \"\xC3\x89T\xC3\x89 1234567\" is longer than 10 characters: "
       "PIN PALS,,1,\xC3\x89T\xC3\x89 1234567"},
      {"PIN PALS,,1,5\xE2\x82\xAC\n",
       "ERROR@1: the date \"5\xE2\x82\xAC\" has \"\xE2\x82\xAC\", which the league's "
       "characters (CP437) lack: PIN PALS,,1,5\xE2\x82\xAC"},
      {"PIN PALS,,1,\"5\x1B[2J\"\n",
       "ERROR@1: the date \"5\\x1B[2J\" has a control character: PIN PALS,,1,\"5\\x1B[2J\""},
  };
  for (const auto& c : cases) EXPECT_EQ(dates(c.bytes), c.result) << c.bytes;
}

// A schedule as the run holds it: its copy's bytes, or why there is none.
struct ScheduleBytes {
  std::string bytes;
  int code = 0;
  bool too_long = false;
};
ScheduleBytes ReadSchedule(const std::string& path) {
  const ScheduleCopy copy = CopySchedule(path);
  ScheduleBytes read{"", copy.code, copy.too_long};
  const ScheduleSource source = SourceOf(copy.fd);
  char piece[4096];
  for (long n; (n = source(piece, sizeof piece)) > 0;)
    read.bytes.append(piece, static_cast<std::size_t>(n));
  return read;
}

TEST(ScheduleFileTest, APipeAndAFifoAreReadLikeAFile) {
  const pt::testing::TempDir dir;
  const std::string night = Replaced(kNight, "\n", "\r\n");
  // A pipe, as <(...) and /dev/stdin give one.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    for (const char c : night) ASSERT_EQ(write(fds[1], &c, 1), 1);  // in dribbles
    close(fds[1]);
  });
  const ScheduleBytes from_pipe = ReadSchedule("/dev/fd/" + std::to_string(fds[0]));
  writer.join();
  close(fds[0]);
  EXPECT_EQ(from_pipe.code, 0);
  EXPECT_EQ(from_pipe.bytes, night);
  // A FIFO whose writer comes after the reader opened it.
  ASSERT_EQ(mkfifo("NIGHT.csv", 0600), 0);
  std::thread late([&] {
    usleep(100 * 1000);
    const int fd = open("NIGHT.csv", O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, night.data(), night.size()), static_cast<long>(night.size()));
    close(fd);
  });
  const ScheduleBytes from_fifo = ReadSchedule("NIGHT.csv");
  late.join();
  EXPECT_EQ(from_fifo.code, 0);
  EXPECT_EQ(from_fifo.bytes, night);
  // A folder and a device are no schedule.
  EXPECT_NE(ReadSchedule(".").code, 0);
  EXPECT_NE(ReadSchedule("/dev/null").code, 0);
  EXPECT_NE(ReadSchedule("NONE.csv").code, 0);
}

// An endless writer is cut off at the bound, not read into memory.
TEST(ScheduleFileTest, AScheduleLongerThanTheBoundIsRefused) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    const std::string line(4096, 'A');
    for (;;)
      if (write(fds[1], line.data(), line.size()) < 0) _exit(0);
  }
  close(fds[1]);
  const ScheduleBytes endless = ReadSchedule("/dev/fd/" + std::to_string(fds[0]));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(endless.too_long);
  EXPECT_TRUE(endless.bytes.empty());

  const pt::testing::TempDir dir;
  const std::string at_bound(kLongestSchedule, '#');
  for (const std::size_t size : {kLongestSchedule, kLongestSchedule + 1}) {
    FILE* f = fopen("BIG.csv", "wb");
    ASSERT_NE(f, nullptr);
    fwrite(at_bound.data(), 1, at_bound.size(), f);
    if (size > at_bound.size()) fputc('\n', f);
    fclose(f);
    const ScheduleBytes big = ReadSchedule("BIG.csv");
    EXPECT_EQ(big.too_long, size > kLongestSchedule) << size;
    EXPECT_EQ(big.bytes.size(), size > kLongestSchedule ? 0 : size);
  }
}

std::string ReadAll(const char* name) {
  std::string bytes;
  if (std::FILE* f = std::fopen(name, "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(f);
  }
  return bytes;
}

// The command-line form with its schedule written into a pipe: its status,
// and what it wrote to standard error (the sheets go to OUT).
int RunOnPipe(const std::string& schedule, std::string& err) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::thread writer([&] {
    for (std::size_t at = 0; at < schedule.size();) {
      const long n = write(fds[1], schedule.data() + at, schedule.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    close(fds[1]);
  });
  const auto parsed = ParseBatchArgs(
      {"--league", "DEMO", "--schedule", "/dev/fd/" + std::to_string(fds[0]), "--output", "-"});
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* err_stream = open_memstream(&text, &size);
  std::FILE* out = std::fopen("OUT", "wb");
  const int status = RunBatch(std::get<BatchRequest>(parsed), out, err_stream);
  std::fclose(out);
  std::fclose(err_stream);
  writer.join();
  close(fds[0]);
  err.assign(text, size);
  std::free(text);
  return status;
}

// A spreadsheet's schedule from a pipe makes the sheets of the demo's own
// schedule; a team name with terminal controls in it reaches stderr escaped.
TEST(ScheduleFileTest, TheCommandTakesASpreadsheetsScheduleFromAPipe) {
  const pt::testing::TempDir dir;
  for (const char* name : {"DEMO.LDA", "DEMO.BDA"})
    std::filesystem::copy_file(std::string(PT_DEMO_DIR) + "/" + name, name);
  const std::string week = ReadAll((std::string(PT_DEMO_DIR) + "/WEEK1.csv").c_str());
  ASSERT_FALSE(week.empty());
  std::string err;
  ASSERT_EQ(RunOnPipe(week, err), 0) << err;
  const std::string want = ReadAll("OUT");
  ASSERT_FALSE(want.empty());
  const std::string lf = Replaced(week, "\r\n", "\n");
  ASSERT_EQ(RunOnPipe("\xEF\xBB\xBF" + Replaced(lf, "\n", "\r"), err), 0) << err;
  EXPECT_EQ(ReadAll("OUT"), want);
  EXPECT_EQ(RunOnPipe("PIN PALS,\x1B]0;X\x07,1\r", err), 2);
  EXPECT_EQ(err.substr(err.find(":1: ") + 1), "1: no team \"\\x1B]0;X\\x07\" in league DEMO\n");
}

}  // namespace
}  // namespace pt::sheet
