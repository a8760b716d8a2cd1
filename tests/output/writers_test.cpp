// The output table and its writers: a name finds its row in any case; each
// text writer streams the lines in its row's characters and a file takes
// its name only when finished; the PDF's target is opened before anything
// else; the printer is made only at the finish and its job gets every line,
// the page marks and the roles, or is dropped when anything fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "toolkit/output/output_forms.h"
#include "toolkit/text/error_codes.h"

namespace pt::output {
namespace {

namespace fs = std::filesystem;
using pdf::LineRole;
using pdf::PageStart;

using pt::testing::Contents;

using pt::testing::Folder;

// Two lines, the first with a CP437 box corner and a glyph of the code page.
void WriteTwoLines(Writer& writer) {
  writer.line("\xC9\xCD AB \x81", PageStart::None, LineRole::Body);
  writer.line("", PageStart::Always, LineRole::RunningHead);
}

TEST(OutputTable, AFileNameFindsItsRowInAnyCase) {
  const struct {
    const char* name;
    std::optional<FileForm> form;
    CharacterForm streamed;  // what the console's file writes for the name
  } cases[] = {
      {"W.CAP", FileForm::Cap, CharacterForm::Cp437CrLf},
      {"w.cap", FileForm::Cap, CharacterForm::Cp437CrLf},
      {"W.txt", FileForm::Text, CharacterForm::Utf8Lf},
      {"dir/W.TXT", FileForm::Text, CharacterForm::Utf8Lf},
      // A PDF is made only by its writer: bytes streamed to such a name stay CP437.
      {"W.Pdf", FileForm::Pdf, CharacterForm::Cp437CrLf},
      {"W.txt.old", std::nullopt, CharacterForm::Cp437CrLf},
      {"Wtxt", std::nullopt, CharacterForm::Cp437CrLf},
      {"SCRN", std::nullopt, CharacterForm::Cp437CrLf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileOutput* row = file_output_named(c.name);
    ASSERT_EQ(row != nullptr, c.form.has_value());
    if (row) {
      EXPECT_EQ(row->form, *c.form);
    }
    EXPECT_EQ(streamed_characters_of(c.name), c.streamed);
  }
}

TEST(OutputTable, EachFileFormHasOneRowOfItsOwnSuffix) {
  std::set<std::string> suffixes;
  for (const FileOutput& file : kFileOutputs) {
    EXPECT_EQ(&file_output(file.form), &file.output);
    EXPECT_TRUE(suffixes.insert(std::string(file.output.suffix)).second) << file.output.suffix;
    EXPECT_EQ(file_output_named("X" + std::string(file.output.suffix)), &file);
  }
  EXPECT_FALSE(kStandardOutput.has_pages);
  EXPECT_TRUE(kPrinterJob.has_pages);
}

TEST(TextWriters, EachRowsCharactersAndLineEnds) {
  const struct {
    FileForm form;
    const char* bytes;
  } cases[] = {
      {FileForm::Cap, "\xC9\xCD AB \x81\r\n\r\n"},
      {FileForm::Text, "\xE2\x95\x94\xE2\x95\x90 AB \xC3\xBC\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.form));
    testing::TempDir dir;
    const OutputForm& row = file_output(c.form);
    std::unique_ptr<Writer> file = row.make_writer(row.characters, WriterTarget{.path = "W"});
    WriteTwoLines(*file);
    EXPECT_FALSE(file->failed());
    EXPECT_EQ(Folder().count("W"), 0u) << "the name is taken only when the file is whole";
    EXPECT_EQ(file->finish().code, 0);
    EXPECT_EQ(Contents("W"), c.bytes);
    EXPECT_EQ(Folder(), std::set<std::string>{"W"});

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::unique_ptr<Writer> out = kStandardOutput.make_writer(row.characters, {.stream = stream});
    WriteTwoLines(*out);
    EXPECT_EQ(out->finish().code, 0);
    std::rewind(stream);
    char buf[64] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf, stream);
    EXPECT_EQ(std::string(buf, n), c.bytes);
    std::fclose(stream);
  }
}

TEST(TextWriters, AnAbandonedOrFailedFileLeavesTheTargetAsItWas) {
  testing::TempDir dir;
  std::ofstream("W.CAP", std::ios::binary) << "LAST WEEK\r\n";
  const OutputForm& cap = file_output(FileForm::Cap);
  {
    std::unique_ptr<Writer> file = cap.make_writer(cap.characters, {.path = "W.CAP"});
    WriteTwoLines(*file);
    EXPECT_EQ(Folder().size(), 2u) << "written beside the target";
    file->abandon();
  }
  EXPECT_EQ(Contents("W.CAP"), "LAST WEEK\r\n");
  EXPECT_EQ(Folder(), std::set<std::string>{"W.CAP"});

  std::unique_ptr<Writer> nowhere = cap.make_writer(cap.characters, {.path = "NO/W.CAP"});
  EXPECT_TRUE(nowhere->failed()) << "a target that cannot be opened takes no lines";
  EXPECT_EQ(nowhere->finish().code, code::kFileNotFound);

  // A short line waits in the file's buffer and fails at the finish; a long
  // one fails at once, and the writing ends there.
  for (const std::size_t length : {std::size_t{10}, std::size_t{1} << 20}) {
    SCOPED_TRACE(length);
    std::unique_ptr<Writer> full = cap.make_writer(cap.characters, {.path = "/dev/full"});
    ASSERT_FALSE(full->failed());
    full->line(std::string(length, 'X'), PageStart::None, LineRole::Body);
    EXPECT_EQ(full->failed(), length > 10);
    EXPECT_EQ(full->finish().code, code::kDiskFull);
  }
}

TEST(TextWriters, AStreamThatFailsSaysWhyInTheSystemsWords) {
  const std::string why = std::strerror(ENOSPC);
  for (const std::size_t length : {std::size_t{10}, std::size_t{1} << 20}) {
    SCOPED_TRACE(length);
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::unique_ptr<Writer> out =
        kStandardOutput.make_writer(kStandardOutput.characters, {.stream = full});
    // A short line fails at the flush, a long one at its write.
    out->line(std::string(length, 'X'), PageStart::None, LineRole::Body);
    EXPECT_EQ(out->failed(), length > 10);
    const Outcome outcome = out->finish();
    EXPECT_NE(outcome.code, 0);
    EXPECT_EQ(outcome.note, why);
    std::fclose(full);
  }
}

// A printer that tells what its jobs were asked, in order.
struct Script {
  int open_code = 0;      // set by the open
  bool gives_job = true;  // the open gives a job (with open_code or not)
  int failing_write = 0;  // the n-th write fails with 57; 0: none
  std::string events = {};
  int printers_made = 0;
  int apart = 0;  // the job's matches that got a page a sheet
};

class ScriptedJob : public PrinterJob {
 public:
  explicit ScriptedJob(Script& s) : s_(s) {}
  int write(std::string_view bytes) override {
    if (++writes_ == s_.failing_write) return code::kIoError;
    s_.events += bytes;
    return 0;
  }
  void begin_page() override { s_.events += "[page]"; }
  void begin_page_unless_it_fits() override { s_.events += "[page unless it fits]"; }
  void mark_line(LineRole role) override {
    if (role != LineRole::Body) s_.events += "[role " + std::to_string(int(role)) + "]";
  }
  int close() override {
    s_.events += "[close]";
    return 0;
  }
  void abandon() override { s_.events += "[abandon]"; }
  std::string note() const override { return "the job's word"; }
  int matches_apart() const override { return s_.apart; }

 private:
  Script& s_;
  int writes_ = 0;
};

class ScriptedPrinter : public Printer {
 public:
  explicit ScriptedPrinter(Script& s) : s_(s) {}
  std::unique_ptr<PrinterJob> open(int& code) override { return open_job({}, code); }
  std::unique_ptr<PrinterJob> open_job(const JobChoices& choices, int& code) override {
    s_.events += "[open " + choices.paper + " x" + std::to_string(choices.copies) + "]";
    code = s_.open_code;
    return s_.gives_job ? std::make_unique<ScriptedJob>(s_) : nullptr;
  }

 private:
  Script& s_;
};

Outcome PrintThreeLines(Script& s, bool eject) {
  const WriterTarget target{.make_printer =
                                [&s] {
                                  ++s.printers_made;
                                  return std::make_unique<ScriptedPrinter>(s);
                                },
                            .job = {"A4", 2},
                            .eject_page = eject};
  std::unique_ptr<Writer> job = kPrinterJob.make_writer(kPrinterJob.characters, target);
  job->line("HEAD", PageStart::None, LineRole::PageHead);
  job->line("ONE", PageStart::Always, LineRole::RunningHead);
  job->line("TWO", PageStart::UnlessItFits, LineRole::Body);
  EXPECT_FALSE(job->failed());
  EXPECT_EQ(s.printers_made, 0) << "the printer is made only once every line is in";
  return job->finish();
}

TEST(PrinterWriter, OneJobOfEveryLineWithItsPagesAndRoles) {
  for (const bool eject : {false, true}) {
    Script s;
    const Outcome outcome = PrintThreeLines(s, eject);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.note, "");
    EXPECT_EQ(s.printers_made, 1);
    EXPECT_EQ(s.events, std::string("[open A4 x2][role 1]HEAD\r\n[page][role 2]ONE\r\n"
                                    "[page unless it fits]TWO\r\n") +
                            (eject ? "\f" : "") + "[close]");
  }
}

TEST(PrinterWriter, AJobThatFailsIsDroppedWithItsWord) {
  const struct {
    const char* what;
    Script script;
    int code;
    const char* note;
    const char* events;
  } cases[] = {
      {"no job and no reason", {.gives_job = false}, code::kDeviceUnavailable, "", "[open A4 x2]"},
      {"no job, a reason", {.open_code = 24, .gives_job = false}, 24, "", "[open A4 x2]"},
      {"a job that only says why",
       {.open_code = 27},
       27,
       "the job's word",
       "[open A4 x2][abandon]"},
      {"a write that fails",
       {.failing_write = 4},
       code::kIoError,
       "the job's word",
       "[open A4 x2][role 1]HEAD\r\n[page][role 2]ONE[abandon]"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = PrintThreeLines(c.script, false);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.note, c.note);
    EXPECT_EQ(c.script.events, c.events);
  }
}

// A job done tells of its matches that got a page a sheet, once, in words.
TEST(PrinterWriter, AJobDoneSaysHowManyMatchesGotAPageASheet) {
  const struct {
    int apart;
    const char* notice;
  } cases[] = {
      {0, ""},
      {1,
       "1 match does not fit on one page even in 7-point type: each of its sheets has a page "
       "of its own"},
      {3,
       "3 matches do not fit on one page even in 7-point type: each of their sheets has a "
       "page of its own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.apart);
    Script s{.apart = c.apart};
    const Outcome outcome = PrintThreeLines(s, false);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.notice, c.notice);
  }
}

TEST(PdfWriter, TheTargetIsOpenedFirstAndNamedOnlyWhenWhole) {
  testing::TempDir dir;
  const OutputForm& pdf = file_output(FileForm::Pdf);
  const auto made = [&](const std::string& path, const std::string& paper) {
    std::unique_ptr<Writer> file = pdf.make_writer(pdf.characters, {.path = path, .job = {paper}});
    WriteTwoLines(*file);
    EXPECT_FALSE(file->failed());
    return file->finish();
  };
  // The unknown paper would fail in the print module: the folder fails before it.
  EXPECT_EQ(made("NO/W.pdf", "NO SUCH PAPER").code, code::kFileNotFound);
  const Outcome unknown = made("W.pdf", "NO SUCH PAPER");
  EXPECT_EQ(unknown.code, code::kDeviceFault);
  EXPECT_NE(unknown.note.find("NO SUCH PAPER"), std::string::npos) << unknown.note;
  EXPECT_TRUE(Folder().empty()) << "a PDF that could not be made leaves no file";

  EXPECT_EQ(made("W.pdf", "").code, 0);
  EXPECT_EQ(Contents("W.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(Folder(), std::set<std::string>{"W.pdf"});
}

}  // namespace
}  // namespace pt::output
