#include "launcher/not_found_notice.h"

#include <algorithm>

#include "toolkit/text/ascii_fold.h"
#include "toolkit/text/cp437.h"

namespace pt::launcher {

namespace {

// Pieces joined by blanks into rows of width; a piece that fits no row is
// cut into rows of its own, so that no byte of a folder is lost.
std::vector<std::string> FillRows(const std::vector<std::string>& pieces, std::size_t width) {
  std::vector<std::string> rows;
  std::string row;
  for (std::string piece : pieces) {
    if (!row.empty() && row.size() + 1 + piece.size() <= width) {
      row += ' ' + piece;
      continue;
    }
    if (!row.empty()) rows.push_back(row);
    while (piece.size() > width) {
      rows.push_back(piece.substr(0, width));
      piece.erase(0, width);
    }
    row = piece;
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

std::vector<std::string> Words(std::string_view sentence) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < sentence.size()) {
    const std::size_t end = std::min(sentence.find(' ', at), sentence.size());
    if (end > at) words.emplace_back(sentence.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

std::vector<std::string> NotFoundRows(const NotFoundNotice& notice, std::size_t width,
                                      std::size_t max_rows) {
  std::vector<std::string> pieces{"LOOKED IN"};
  for (std::size_t i = 0; i < notice.folders.size(); ++i) {
    const bool last = i + 1 == notice.folders.size();
    pieces.push_back(utf8_to_cp437(notice.folders[i]) + (last && !notice.on_path ? "" : ","));
  }
  if (notice.on_path) pieces.insert(pieces.end(), {"THEN", "ON", "PATH"});
  std::vector<std::string> rows = FillRows(pieces, width);

  std::vector<std::string> program_rows;
  if (notice.separate_program) {
    const std::string name(notice.program);
    const std::string sentences[] = {
        name + " IS A SEPARATE PROGRAM OF THE SUITE, NOT PART OF THIS PACKAGE.",
        std::string("PUT IT IN ONE OF THESE FOLDERS") + (notice.on_path ? " OR ON PATH" : "") +
            ", AS " + ascii_lower(name) + " OR " + name + ".EXE."};
    for (const std::string& sentence : sentences)
      for (std::string& row : FillRows(Words(sentence), width))
        program_rows.push_back(std::move(row));
  }
  // The program's rows stay whole; a list of folders too long is cut short,
  // but one row of it is always there.
  const std::size_t room = max_rows > program_rows.size() + 1 ? max_rows - program_rows.size() : 1;
  if (rows.size() > room) {
    rows.resize(room);
    if (!rows.empty()) {
      std::string& end = rows.back();
      end = end.substr(0, width >= 3 ? width - 3 : 0) + "...";
    }
  }
  rows.insert(rows.end(), program_rows.begin(), program_rows.end());
  return rows;
}

}  // namespace pt::launcher
