// The rows under "UNABLE TO FIND": the folders searched and, for the suite's
// programs this package does not hold, what to do about it.
#include "launcher/not_found_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pt::launcher {
namespace {

using Rows = std::vector<std::string>;

// Builds notices by hand and compares the rows NotFoundRows makes of them with the exact text, so
// no real folder or PATH is touched. The table goes from plain wording to line breaking, a list
// cut short and code page conversion; the loop at the end also holds each row to the width.
TEST(NotFoundRows, NameTheFoldersAndTheSeparatePrograms) {
  const struct {
    const char* what;
    // In braces: the program's name, whether it is a separate program, the folders searched, and
    // whether PATH was searched after them.
    NotFoundNotice notice;
    // At width 24, "LOOKED IN /aaaa/bbbb," takes 21 and the next folder no longer fits, so it
    // starts a new row. max_rows shortens the folder list only: with a limit of 2, a separate
    // program still gets one folder row and its two advice rows, three in all.
    std::size_t width, max_rows;
    Rows rows;
  } cases[] = {
      {"the sheet maker: only where it looked",
       {"PTSHEET", false, {"/home/ann/league", "/usr/bin"}, false},
       78,
       8,
       Rows{"LOOKED IN /home/ann/league, /usr/bin"}},
      {"a separate program, PATH searched",
       {"PTYEARS", true, {"/home/ann/league", "/usr/bin"}, true},
       78,
       8,
       Rows{"LOOKED IN /home/ann/league, /usr/bin, THEN ON PATH",
            "PTYEARS IS A SEPARATE PROGRAM OF THE SUITE, NOT PART OF THIS PACKAGE.",
            "PUT IT IN ONE OF THESE FOLDERS OR ON PATH, AS ptyears OR PTYEARS.EXE."}},
      {"no PATH: nothing said of it",
       {"PINTALLY", true, {"/l"}, false},
       78,
       8,
       Rows{"LOOKED IN /l",
            "PINTALLY IS A SEPARATE PROGRAM OF THE SUITE, NOT PART OF THIS PACKAGE.",
            "PUT IT IN ONE OF THESE FOLDERS, AS pintally OR PINTALLY.EXE."}},
      {"folders break between folders",
       {"PTSHEET", false, {"/aaaa/bbbb", "/cccc/dddd", "/eeee"}, true},
       24,
       8,
       Rows{"LOOKED IN /aaaa/bbbb,", "/cccc/dddd, /eeee, THEN", "ON PATH"}},
      {"a folder longer than a row goes on in the next",
       {"PTSHEET", false, {"/0123456789/0123456789"}, false},
       12,
       8,
       Rows{"LOOKED IN", "/0123456789/", "0123456789"}},
      {"too many folders: the list is cut short",
       {"PTSHEET", false, {"/aaaa", "/bbbb", "/cccc", "/dddd", "/eeee"}, false},
       16,
       2,
       Rows{"LOOKED IN /aaaa,", "/bbbb, /cccc,..."}},
      {"no room: one row of folders, the program's rows whole",
       {"PTYEARS", true, {"/aaaa", "/bbbb"}, true},
       78,
       2,
       Rows{"LOOKED IN /aaaa, /bbbb, THEN ON PATH",
            "PTYEARS IS A SEPARATE PROGRAM OF THE SUITE, NOT PART OF THIS PACKAGE.",
            "PUT IT IN ONE OF THESE FOLDERS OR ON PATH, AS ptyears OR PTYEARS.EXE."}},
      {"a folder in UTF-8 is shown in the code page",
       {"PTSHEET", false, {"/home/zoé"}, false},
       78,
       8,
       Rows{"LOOKED IN /home/zo\x82"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Rows rows = NotFoundRows(c.notice, c.width, c.max_rows);
    EXPECT_EQ(rows, c.rows);
    // Bytes equal screen cells here because the rows are already in the code page.
    for (const std::string& row : rows) EXPECT_LE(row.size(), c.width) << row;
  }
}

}  // namespace
}  // namespace pt::launcher
