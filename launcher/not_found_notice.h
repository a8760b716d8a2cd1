// The rows that go with "UNABLE TO FIND ... - PRESS RETURN": the folders the
// launcher looked in and, for a program of the suite that this package does
// not hold, that it is a program of its own to put there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pt::launcher {

struct NotFoundNotice {
  std::string_view program;          // the bare name, "PTYEARS"
  bool separate_program = false;     // a program of the suite this package lacks
  std::vector<std::string> folders;  // as the user knows them (no "."), UTF-8
  bool on_path = false;              // the folders of PATH were searched too
};

// The notice as CP437 rows of at most width columns, at most max_rows of
// them: the folders, broken between folders (a folder longer than a row
// goes on in the next), then the program's two rows.
std::vector<std::string> NotFoundRows(const NotFoundNotice& notice, std::size_t width,
                                      std::size_t max_rows);

}  // namespace pt::launcher
