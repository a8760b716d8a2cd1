/*
 * Holds a document in a temporary file between its writer and its reader: the writer's bytes
 * arrive through put, finish flushes and rewinds, then read takes them. The first error is kept
 * until clear, which also readies the object for another document.
 */
#include "toolkit/spooler/pdf_spool.h"

#include <cerrno>
#include <utility>

#include "toolkit/pdf/pdf_writer.h"
#include "toolkit/text/host_files.h"

namespace pt {

PdfSpool::~PdfSpool() { clear(); }

void PdfSpool::start(const pdf::PageLayout& layout) {
  // Stays set when the file cannot be made, so later lines do not try again.
  if (std::exchange(started_, true)) return;
  file_ = std::tmpfile();
  if (file_ == nullptr) {
    error_ = temporary_file_failure(errno);
    return;
  }
  pdf_ = pdf::OpenPdf(
      layout, [this](std::string_view bytes) { return put(bytes); }, error_);
}

void PdfSpool::line(const pdf::TextLine& line, const pdf::PageLayout& layout) {
  start(layout);
  if (pdf_) pdf_->line(line);
}

bool PdfSpool::put(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
  if (error_.empty()) error_ = temporary_file_failure(errno);
  return false;
}

std::string PdfSpool::finish() {
  if (pdf_) {
    const pdf::PdfResult done = pdf_->finish();
    pdf_.reset();
    if (error_.empty()) error_ = done.error;
    matches_apart_ = done.matches_apart;
  }
  if (error_.empty() && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0))
    error_ = temporary_file_failure(errno);
  return error_;
}

std::size_t PdfSpool::read(char* into, std::size_t most) {
  return file_ != nullptr ? std::fread(into, 1, most, file_) : 0;
}

// A read that takes exactly the last bytes does not set this yet; the next one, returning 0, does.
bool PdfSpool::read_whole() const { return file_ != nullptr && std::feof(file_) != 0; }

void PdfSpool::clear() {
  pdf_.reset();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  started_ = false;
  error_.clear();
  matches_apart_ = 0;
}

}  // namespace pt
