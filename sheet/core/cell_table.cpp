#include "sheet/core/cell_table.h"

namespace pt::sheet {

void CellTable::add_cell(std::string_view value) {
  std::size_t length = value.size();
  while (length >= 0x80) {
    bytes_.push_back(static_cast<char>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  bytes_.push_back(static_cast<char>(length));
  bytes_.append(value);
}

std::string_view CellTable::cell(std::size_t row, int col) const {
  if (row >= row_starts_.size() || col < 0 || col >= columns_) return {};
  const std::size_t end = row + 1 < row_starts_.size() ? row_starts_[row + 1] : bytes_.size();
  std::size_t pos = row_starts_[row];
  for (int c = 0;; ++c) {
    if (pos >= end) return {};  // the row ended before this column
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(bytes_[pos++]);
      length |= static_cast<std::size_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    if (c == col) return std::string_view(bytes_).substr(pos, length);
    pos += length;
  }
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
