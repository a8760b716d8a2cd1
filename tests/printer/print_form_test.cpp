// What a spooler destination is sent: the form each kind of queue gets, the
// settings that change it, and the lines a PDF is made of.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "toolkit/printer/printer_settings.h"
#include "toolkit/printer/run_lines.h"

namespace pt {
namespace {

// With ByDestination, the make-and-model string alone decides: an exact match with "Local Raw
// Printer" gives Raw, and everything else gives Pdf, including an empty string and the same words
// in lower case. A Raw or Pdf choice overrides the string, so Raw on an IPP Everywhere queue stays
// Raw.
TEST(PrintFormTest, QueuesWithoutADriverGetRawBytesAndEveryOtherAPdfUnlessForced) {
  struct Case {
    FormChoice choice;
    const char* make_and_model;
    PrintForm expected;
  };
  const Case cases[] = {
      {FormChoice::ByDestination, "Local Raw Printer", PrintForm::Raw},
      {FormChoice::ByDestination, "Printer - IPP Everywhere", PrintForm::Pdf},
      {FormChoice::ByDestination, "HP LaserJet 4 Plus, driverless, cups-filters 1.28",
       PrintForm::Pdf},
      {FormChoice::ByDestination, "", PrintForm::Pdf},
      {FormChoice::ByDestination, "local raw printer",
       PrintForm::Pdf},  // the spooler's exact words
      {FormChoice::Raw, "Printer - IPP Everywhere", PrintForm::Raw},
      {FormChoice::Pdf, "Local Raw Printer", PrintForm::Pdf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.make_and_model);
    EXPECT_EQ(form_for(c.choice, c.make_and_model), c.expected);
  }
}

// Each variable falls back on its own, so one bad value does not discard the others: "PDF", "2.5"
// and an empty font give Pdf and 2500 ms with the default font.
TEST(PrintFormTest, SettingsComeFromTheEnvironmentAndUnreadableOnesKeepTheirDefaults) {
  struct Case {
    // In these three fields null leaves the variable unset, while "" sets it to an empty value;
    // both must end in the default.
    const char* form;
    const char* timeout;
    const char* font;
    FormChoice expected_form;
    long expected_ms;
    const char* expected_font;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, FormChoice::ByDestination, 60000, "DejaVu Sans Mono"},
      {"raw", "5", "Liberation Mono", FormChoice::Raw, 5000, "Liberation Mono"},
      {"PDF", "2.5", "", FormChoice::Pdf, 2500, "DejaVu Sans Mono"},
      {"postscript", "soon", nullptr, FormChoice::ByDestination, 60000, "DejaVu Sans Mono"},
      {"", "-3", nullptr, FormChoice::ByDestination, 60000, "DejaVu Sans Mono"},
      {nullptr, "10s", nullptr, FormChoice::ByDestination, 60000, "DejaVu Sans Mono"},
  };
  // setenv needs a real string, so null becomes unsetenv, which also clears what the row before
  // left behind.
  const auto set = [](const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form ? c.form : "-") + " / " + (c.timeout ? c.timeout : "-"));
    set(kPrinterFormVariable, c.form);
    set(kPrinterTimeoutVariable, c.timeout);
    set(kPdfFontVariable, c.font);
    const SpoolerSettings settings = spooler_settings_from_environment();
    EXPECT_EQ(settings.form, c.expected_form);
    EXPECT_EQ(settings.job_limit.count(), c.expected_ms);
    EXPECT_EQ(settings.font, c.expected_font);
  }
  // The environment belongs to the whole process: without this, later tests in the same binary
  // would read the last row's "10s". The checks in the loop are EXPECTs, so a failed one still
  // gets here.
  for (const char* name : {kPrinterFormVariable, kPrinterTimeoutVariable, kPdfFontVariable})
    ::unsetenv(name);
}

// Both bounds are included: 1 and 3600 pass, 0.999 and 3600.5 do not. A refused value leaves the
// limit at 60000 ms and is reported in fault. "nan" has its own row because it compares false with
// either bound, so a test for "below 1 or above 3600" alone would let it through.
TEST(PrintFormTest, ATimeLimitOutsideOneToThreeThousandSixHundredSecondsIsTheSettingsFault) {
  struct Case {
    const char* timeout;
    long expected_ms;
    bool refused;
  };
  const Case cases[] = {
      {"1", 1000, false},     {"3600", 3600000, false}, {"2.5", 2500, false},
      {"0.999", 60000, true}, {"3600.5", 60000, true},  {"0", 60000, true},
      {"-5", 60000, true},    {"0.05", 60000, true},    {"1e9", 60000, true},
      {"inf", 60000, true},   {"nan", 60000, true},     {"junk", 60000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout);
    ::setenv(kPrinterTimeoutVariable, c.timeout, 1);
    const SpoolerSettings settings = spooler_settings_from_environment();
    EXPECT_EQ(settings.job_limit.count(), c.expected_ms);
    // The fault quotes the value as it was typed, and must be empty when the value is accepted.
    // The variable's name is spelled out here, so changing the constant's text fails this check.
    EXPECT_EQ(settings.fault, c.refused ? std::string("PT_PRINTER_TIMEOUT=") + c.timeout +
                                              " is not a number of seconds from 1 to 3600"
                                        : "");
  }
  ::unsetenv(kPrinterTimeoutVariable);
}

// RunLines carries state from one write to the next: "ONE\r" then "\nTW" then "O\r\n" gives ONE
// and TWO, with no empty line between. A page mark waits for the next line, so a form feed with
// nothing after it leaves no trace.
TEST(RunLinesTest, TheBytesOfARunBecomeItsLinesAndPages) {
  struct Case {
    const char* what;
    // "<page>" stands for begin_page(), "<head>" and "<rule>" for mark_line()
    // of a running head and of a separator.
    std::vector<std::string> pieces;
    // Rows that leave out the third member expect the default role.
    std::vector<pdf::TextLine> expected;
  };
  // In the last row the separator mark arrives between "R" and "OW" and still applies to the whole
  // line ROW; X after it is back to the default role.
  const std::vector<Case> cases = {
      {"CR LF ends a line, wherever the pieces are cut",
       {"ONE\r", "\nTW", "O\r\n", "\r\n"},
       {{"ONE", false}, {"TWO", false}, {"", false}}},
      {"a page begins at the line after the mark",
       {"A\r\n", "<page>", "B\r\n", "C\r\n"},
       {{"A", false}, {"B", true}, {"C", false}}},
      {"the form feed at the end adds nothing", {"A\r\n", "\f"}, {{"A", false}}},
      {"a form feed between lines begins a page", {"A\r\n\fB\r\n"}, {{"A", false}, {"B", true}}},
      {"a last line without its end is kept", {"A\r\nB"}, {{"A", false}, {"B", false}}},
      {"box bytes pass unchanged", {"\xC9\xCD\xBB\r\n"}, {{"\xC9\xCD\xBB", false}}},
      {"a line's role is the next line's only",
       {"<page>", "<head>", "T\r\n", "R", "<rule>", "OW\r\n", "X\r\n"},
       {{"T", true, pdf::LineRole::RunningHead},
        {"ROW", false, pdf::LineRole::Separator},
        {"X", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case keeps a pending page mark or role from reaching the next one.
    RunLines lines;
    EXPECT_TRUE(lines.empty());
    for (const std::string& piece : c.pieces) {
      // A marker counts only when it is the entire piece; any other piece is written as text.
      if (piece == "<page>") {
        lines.begin_page();
      } else if (piece == "<head>" || piece == "<rule>") {
        lines.mark_line(piece == "<head>" ? pdf::LineRole::RunningHead : pdf::LineRole::Separator);
      } else {
        lines.write(piece);
      }
    }
    EXPECT_FALSE(lines.empty());
    const std::vector<pdf::TextLine> got = lines.take();
    // This must be an ASSERT: the loop indexes expected by the size of got, and would read past
    // its end if got were longer.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.expected[i].text) << "line " << i;
      EXPECT_EQ(got[i].starts_page, c.expected[i].starts_page) << "line " << i;
      EXPECT_EQ(got[i].role, c.expected[i].role) << "line " << i;
    }
    // take() also empties the object, even when the last line had no line end.
    EXPECT_TRUE(lines.empty());
  }
}

}  // namespace
}  // namespace pt
