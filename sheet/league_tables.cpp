/*
 * Keeps each table row as one string of length-prefixed cells, so reaching a cell means walking
 * over the lengths of those before it. PackedRows does the packing, and BowlerTable sends the
 * taken mark to a byte vector beside it instead. Setting and trimming keep that vector as long as
 * the packed rows. A view returned from a packed cell points into the row's own string, so it must
 * not be used after that row changes or the table grows.
 */
#include "sheet/league_tables.h"

#include <cassert>

namespace pt::sheet {

namespace {

// Reads the length at row[pos] and moves pos past it.
std::size_t DecodeLength(std::string_view row, std::size_t& pos) {
  std::size_t length = 0;
  // Relies on a last byte with the high bit clear, as AppendLength writes it: 0xAC 0x02 gives 44 +
  // (2 << 7) = 300.
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(row[pos++]);
    length |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return length;
  }
}

void AppendLength(std::string& out, std::size_t length) {
  while (length >= 0x80) {
    out.push_back(static_cast<char>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  out.push_back(static_cast<char>(length));
}

// The position of cell col's length in a packed row.
std::size_t CellStart(std::string_view row, int col) {
  std::size_t pos = 0;
  // The right side runs first, so the size is added to a pos already past the length bytes.
  for (int c = 0; c < col; ++c) pos += DecodeLength(row, pos);
  return pos;
}

// A short text may lie inside the string object itself, which bytes_held has already counted
// through the vector's capacity.
bool OnHeap(const std::string& s) {
  const char* self = reinterpret_cast<const char*>(&s);
  return s.data() < self || s.data() >= self + sizeof s;
}

}  // namespace

std::string_view PackedRows::get(std::size_t row, int col) const {
  if (row >= rows_.size() || col < 0 || col >= columns_) return {};
  const std::string_view packed = rows_[row];
  std::size_t pos = CellStart(packed, col);
  const std::size_t length = DecodeLength(packed, pos);
  return packed.substr(pos, length);
}

void PackedRows::set(std::size_t row, int col, std::string_view value) {
  assert(col >= 0 && col < columns_);
  // A fresh row is a zero length for every cell.
  if (row >= rows_.size())
    rows_.resize(row + 1, std::string(static_cast<std::size_t>(columns_), '\0'));
  std::string& packed = rows_[row];
  const std::size_t start = CellStart(packed, col);
  std::size_t end = start;
  end += DecodeLength(packed, end);
  // Built apart from the row, so value may be a view into this same row: it is copied before
  // replace moves the bytes.
  std::string cell;
  cell.reserve(value.size() + 2);
  AppendLength(cell, value.size());
  cell.append(value);
  packed.replace(start, end - start, cell);
}

void PackedRows::trim(std::size_t keep) {
  if (rows_.size() > keep) rows_.resize(keep);
  for (std::string& row : rows_) row.shrink_to_fit();
  rows_.shrink_to_fit();
}

std::size_t PackedRows::bytes_held() const {
  std::size_t bytes = sizeof *this + rows_.capacity() * sizeof(std::string);
  for (const std::string& row : rows_)
    if (OnHeap(row)) bytes += row.capacity() + 1;
  return bytes;
}

std::string_view BowlerTable::get(std::size_t row, int col) const {
  if (col != kTakenMark) return cells_.get(row, col);
  return row < taken_.size() && taken_[row] ? "*" : "";
}

void BowlerTable::cover_rows() {
  if (taken_.size() < cells_.rows()) {
    taken_.resize(cells_.rows(), 0);
  }
}

void BowlerTable::set(std::size_t row, int col, std::string_view value) {
  if (col == kTakenMark) {
    assert(value.empty() || value == "*");
    // Only a missing row gets the empty surname; an existing one keeps its own.
    if (row >= cells_.rows()) cells_.set(row, kSurname, "");  // the row exists from now on
    cover_rows();
    taken_[row] = value == "*" ? 1 : 0;
    return;
  }
  cells_.set(row, col, value);
  cover_rows();
}

void BowlerTable::trim(std::size_t keep) {
  cells_.trim(keep);
  // Must follow the trim of the cells, whose row count it copies.
  taken_.resize(cells_.rows());
  taken_.shrink_to_fit();
}

}  // namespace pt::sheet
