// One PDF made of several cairo documents ("parts") joined as each one
// finishes: cairo keeps a record of every page and object of a document
// until its end, so a long document is made a part at a time and only a
// part's record is ever held. The first part keeps its object numbers, its
// catalog and its document information (its pages went to the sink as cairo
// made them); the objects of each later part are numbered after those
// written, its catalog and information dropped. Each part's page tree is
// hung under one root page tree. The whole's cross-reference lines and the
// list of its parts wait in unnamed temporary files, not in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/services/pdf_document.h"

namespace pt::pdf {

// An unnamed temporary file that lines are added to and that is copied out
// at the end.
class Spill {
 public:
  Spill();
  ~Spill();
  Spill(const Spill&) = delete;
  Spill& operator=(const Spill&) = delete;

  // False once the file could not be made or written.
  bool add(std::string_view bytes);
  // The bytes at offset replaced by these.
  bool replace(std::uint64_t offset, std::string_view bytes);
  // Everything added, in order, to put; false when a read or a put fails.
  bool copy_to(const ByteSink& put);

 private:
  std::FILE* file_;
  bool failed_ = false;
};

// Where a part's objects lie, by its cross-reference table.
struct PartTable {
  std::vector<std::uint64_t> offsets;  // of each object by its number; 0 for none
  std::uint64_t xref = 0;              // where the table begins
  std::uint32_t root = 0;              // the catalog
  std::uint32_t info = 0;              // the document information; 0 for none
};

// The table of a part whose bytes from skipped on are in the file (error
// empty), or why it cannot be read: a table cairo did not write as a classic
// one.
PartTable ReadPartTable(std::FILE* part, std::uint64_t skipped, std::string& error);

// The object text with each of its references (N G R) and its own number
// (N G obj) as number[N]; the data of a stream is copied as it is. False
// when a number is not in number (0 there: the part has no such object).
bool Renumber(std::string_view object, const std::vector<std::uint32_t>& number, std::string& out);

// The integer after the key in object text ("/Count 4", or the number of a
// reference "/Pages 1 0 R"); 0 when there is none.
std::uint64_t NumberAfter(std::string_view object, std::string_view key);

class PdfJoin {
 public:
  // sent: the bytes of the first part the sink already has (its header and
  // its pages so far).
  PdfJoin(ByteSink sink, std::uint64_t sent);

  // A finished part, its bytes in file from its start (the first part's
  // from sent on). Empty, or why it could not be joined: a part cairo wrote
  // in a form this does not read fails the document rather than break it.
  std::string add(std::FILE* part);
  // The root page tree, the cross-reference table and the trailer.
  std::string finish();

 private:
  bool put(std::string_view bytes);
  std::string add_objects(std::FILE* part, const PartTable& table, std::uint64_t skipped);
  std::string put_object(std::string_view object, std::uint32_t old, const PartTable& table,
                         std::uint32_t pages);
  std::vector<std::uint32_t> numbers_of(const PartTable& table) const;
  bool put_xref_lines(const PartTable& table);

  ByteSink sink_;
  std::uint64_t written_;   // bytes the sink has
  bool first_ = true;       // the next part is the first
  std::uint32_t next_ = 0;  // the next free number of the whole
  std::uint32_t root_ = 0;  // of the root page tree, written at the end
  std::uint32_t catalog_ = 0;
  std::uint32_t info_ = 0;
  std::uint64_t pages_ = 0;            // of the parts so far
  std::vector<std::uint32_t> number_;  // of the part being added: its numbers in the whole
  std::vector<std::uint64_t> placed_;  // of the part being added: where its objects went
  std::string chunk_, text_;           // an object read and the same renumbered
  Spill xref_lines_;
  Spill kids_;
};

}  // namespace pt::pdf
