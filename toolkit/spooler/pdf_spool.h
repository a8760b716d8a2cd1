// A print job's PDF made page by page as the run's lines come and kept in an
// unnamed temporary file, not in memory, until the job is handed over; then
// read back a chunk at a time for the spooler.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "toolkit/services/page_layout.h"
#include "toolkit/services/pdf_document.h"

namespace pt {

class PdfSpool {
 public:
  PdfSpool() = default;
  ~PdfSpool();
  PdfSpool(const PdfSpool&) = delete;
  PdfSpool& operator=(const PdfSpool&) = delete;

  // Begins the document, unless it has begun.
  void start(const pdf::PageLayout& layout);
  // The document begins at the first line.
  void line(const pdf::TextLine& line, const pdf::PageLayout& layout);
  // Ends the document: "" once it is whole, else why there is none. Then
  // read gives it from its start.
  std::string finish();
  // Of the document finished: its matches that got a page a sheet.
  int matches_apart() const { return matches_apart_; }
  // Up to most bytes of the document into into; 0 at its end.
  std::size_t read(char* into, std::size_t most);
  // Was the whole document read?
  bool read_whole() const;
  // Drops the document.
  void clear();

 private:
  bool put(std::string_view bytes);

  bool started_ = false;
  std::FILE* file_ = nullptr;
  std::unique_ptr<pdf::PdfDocument> pdf_;  // after the file, which it writes to at its end
  std::string error_;
  int matches_apart_ = 0;
};

}  // namespace pt
