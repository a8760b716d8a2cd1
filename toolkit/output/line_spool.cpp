/*
 * Keeps lines in a temporary file as a Record header followed by the text's bytes, and replays
 * them in the order they were added. Once failure_ is set, add and replay return at once without
 * touching the file.
 */
#include "toolkit/output/line_spool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "toolkit/text/error_codes.h"
#include "toolkit/text/host_files.h"

namespace pt::output {

namespace {

// Each line: its page start, its role and its length, then its bytes.
struct Record {
  std::uint8_t start;
  std::uint8_t role;
  std::uint32_t length;
};

}  // namespace

LineSpool::LineSpool() : file_(std::tmpfile()) {
  // A failure_ of 0 means no failure, so EIO stands in when errno was left at 0.
  if (file_ == nullptr) failure_ = errno != 0 ? errno : EIO;
}

LineSpool::~LineSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

bool LineSpool::add(std::string_view text, pdf::PageStart start, pdf::LineRole role) {
  if (failed()) return false;
  const Record record{static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(role),
                      static_cast<std::uint32_t>(text.size())};
  if (std::fwrite(&record, sizeof record, 1, file_) != 1 ||
      std::fwrite(text.data(), 1, text.size(), file_) != text.size())
    failure_ = errno != 0 ? errno : EIO;
  return !failed();
}

std::string LineSpool::failure() const {
  return failed() ? temporary_file_failure(failure_) : std::string();
}

int LineSpool::replay(const Each& each) {
  if (failed()) return code::kIoError;
  // C requires a flush or a seek between writing and reading the same stream.
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    failure_ = errno != 0 ? errno : EIO;
    return code::kIoError;
  }
  Record record{};
  std::string text;
  while (std::fread(&record, sizeof record, 1, file_) == 1) {
    text.resize(record.length);
    if (std::fread(text.data(), 1, text.size(), file_) != text.size()) {
      failure_ = EIO;
      return code::kIoError;
    }
    const int code = each(text, static_cast<pdf::PageStart>(record.start),
                          static_cast<pdf::LineRole>(record.role));
    // The callback's code leaves failure_ alone, so the caller can tell its refusal from a spool
    // failure.
    if (code != 0) return code;
  }
  return std::ferror(file_) ? code::kIoError : 0;
}

void LineSpool::clear() {
  if (file_ == nullptr) return;
  // Truncating does not move the file position; without the rewind the next line would land after
  // a gap of zero bytes.
  std::rewind(file_);
  if (ftruncate(fileno(file_), 0) != 0) failure_ = errno;
}

}  // namespace pt::output
