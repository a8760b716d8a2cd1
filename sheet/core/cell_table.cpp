/*
 * Packs the cells of all rows into one byte buffer and finds them again through the offset at
 * which each row starts. Cells are written at the buffer's end, after begin_row has noted its size
 * there: whole, as a run, or in place between begin_cell and end_cell. Reading walks the length
 * prefixes from the row's start, so the views handed out point into the buffer and last only until
 * it next changes.
 */
#include "sheet/core/cell_table.h"

#include "sheet/core/large_pages.h"

namespace pt::sheet {

void CellTable::reserve_bytes(std::size_t bytes) {
  bytes_.reserve(bytes);
  AskForLargePages(bytes_.data(), bytes_.capacity());
}

void CellTable::reserve_rows(std::size_t rows) {
  row_starts_.reserve(rows);
  AskForLargePages(row_starts_.data(), row_starts_.capacity() * sizeof(std::uint64_t));
}

void CellTable::add_cell(std::string_view value) {
  std::size_t length = value.size();
  // Seven bits go out a round, low ones first: 300 becomes 0xAC, then 0x02.
  while (length >= 0x80) {
    bytes_.push_back(static_cast<char>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  bytes_.push_back(static_cast<char>(length));
  bytes_.append(value);
}

void CellTable::add_cells(const std::string_view* cells, int count) {
  if (count <= 0) return;
  const char* first = cells[0].data();
  const std::string_view& last = cells[count - 1];
  const std::size_t at = bytes_.size();
  bytes_.push_back('\0');
  bytes_.append(first, static_cast<std::size_t>(last.data() + last.size() - first));
  // Each cell's length goes where the separator before the next one was.
  char* run = bytes_.data() + at;
  const char* next = first;
  for (int c = 0; c < count; ++c) {
    const std::size_t length = cells[c].size();
    if (cells[c].data() != next || length >= 0x80) {  // not one run: cell by cell
      // Cutting back to the old size drops the block copy and its placeholder, so the cells are
      // not stored twice.
      bytes_.resize(at);
      for (int k = 0; k < count; ++k) add_cell(cells[k]);
      return;
    }
    // For "AB,C" the first round sets run[0] to 2; next then stands 3 on, so run[3], the copied
    // comma, becomes 1.
    run[next - first] = static_cast<char>(length);
    next += length + 1;
  }
}

std::string& CellTable::begin_cell() {
  open_cell_ = bytes_.size();
  bytes_.push_back('\0');  // its length, when the cell fits in one byte (most do)
  return bytes_;
}

void CellTable::end_cell() {
  std::size_t length = bytes_.size() - open_cell_ - 1;
  if (length < 0x80) {
    bytes_[open_cell_] = static_cast<char>(length);
    return;
  }
  std::string encoded;
  while (length >= 0x80) {
    encoded.push_back(static_cast<char>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  encoded.push_back(static_cast<char>(length));
  // Only one byte was held for the length, so a longer one moves the cell's text along to make
  // room.
  bytes_.replace(open_cell_, 1, encoded);
}

void CellTable::first_cells(std::size_t row, std::string_view* out, int count) const {
  if (row >= row_starts_.size()) {
    for (int c = 0; c < count; ++c) out[c] = {};
    return;
  }
  // The last row has no row after it, so it ends where the buffer does.
  const std::size_t end = row + 1 < row_starts_.size() ? row_starts_[row + 1] : bytes_.size();
  std::size_t pos = row_starts_[row];
  for (int c = 0; c < count; ++c) {
    if (c >= columns_ || pos >= end) {  // the row ended before this column
      out[c] = {};
      continue;
    }
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(bytes_[pos++]);
      length |= static_cast<std::size_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    out[c] = std::string_view(bytes_).substr(pos, length);
    pos += length;
  }
}

std::string_view CellTable::cell(std::size_t row, int col) const {
  if (col < 0 || col >= columns_) return {};
  // The constructor caps columns_ at kMostColumns, so col + 1 views fit here.
  std::string_view cells[kMostColumns];
  first_cells(row, cells, col + 1);
  return cells[col];
}

void CellTable::shrink() {
  // A copy for a few spare bytes would cost more than it saves.
  if (bytes_.capacity() - bytes_.size() > bytes_.size() / 16) bytes_.shrink_to_fit();
  if (row_starts_.capacity() - row_starts_.size() > row_starts_.size() / 16)
    row_starts_.shrink_to_fit();
}

std::size_t CellTable::bytes_held() const {
  return bytes_.capacity() + row_starts_.capacity() * sizeof(std::uint64_t);
}

}  // namespace pt::sheet
