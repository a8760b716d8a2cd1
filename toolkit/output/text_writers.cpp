#include "toolkit/output/text_writers.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "toolkit/text/cp437.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/replacing_file.h"
#include "toolkit/text/unfinished_file.h"

namespace pt::output {

namespace {

// A line made whole in its characters and handed to put; the first put that
// fails ends the writing and the lines after it are dropped.
class TextWriter : public Writer {
 public:
  explicit TextWriter(CharacterForm characters) : characters_(characters) {}
  void line(std::string_view text, pdf::PageStart, pdf::LineRole) override {
    if (failed()) return;
    line_.assign(encoded(characters_, text, room_));
    line_ += line_end(characters_);
    failed_ = !put(line_);
  }
  bool failed() const override { return failed_; }

 protected:
  virtual bool put(std::string_view bytes) = 0;
  void fail() { failed_ = true; }

 private:
  CharacterForm characters_;
  std::string line_;  // kept, so that its room is made once
  std::string room_;
  bool failed_ = false;
};

class TextFileWriter : public TextWriter {
 public:
  TextFileWriter(CharacterForm characters, const std::string& path)
      : TextWriter(characters), file_(ReplacingFile::open_path(path, code_, &note_)) {
    if (!file_) fail();
  }
  Outcome finish() override {
    if (code_ == 0 && file_) code_ = file_->commit();
    file_.reset();
    return {code_, note_};
  }
  void abandon() override { file_.reset(); }

 protected:
  bool put(std::string_view bytes) override { return (code_ = file_->write(bytes)) == 0; }

 private:
  // Declared first: the handlers stay until the unfinished file has gone.
  unfinished_file::RemovedBySignals signals_;
  int code_ = 0;      // before file_, whose open sets it
  std::string note_;  // the same
  std::optional<ReplacingFile> file_;
};

class StreamWriter : public TextWriter {
 public:
  StreamWriter(CharacterForm characters, std::FILE* stream)
      : TextWriter(characters), stream_(stream) {}
  Outcome finish() override {
    if (!failed()) {
      if (std::fflush(stream_) == 0) return {};
      failure_ = errno;
    }
    const int code = code_for_errno(failure_);
    return {code != 0 ? code : code::kIoError, std::strerror(failure_)};
  }
  // What was written is out already.
  void abandon() override {}

 protected:
  bool put(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size()) return true;
    failure_ = errno;
    return false;
  }

 private:
  std::FILE* stream_;
  int failure_ = 0;  // errno of the write or the flush that failed
};

}  // namespace

std::string_view encoded(CharacterForm form, std::string_view cp437, std::string& room) {
  if (form == CharacterForm::Cp437CrLf) return cp437;
  room = cp437_lines_to_utf8(cp437);
  return room;
}

std::string_view line_end(CharacterForm form) {
  return form == CharacterForm::Cp437CrLf ? "\r\n" : "\n";
}

std::unique_ptr<Writer> make_text_file_writer(CharacterForm characters,
                                              const WriterTarget& target) {
  return std::make_unique<TextFileWriter>(characters, target.path);
}

std::unique_ptr<Writer> make_stream_writer(CharacterForm characters, const WriterTarget& target) {
  return std::make_unique<StreamWriter>(characters, target.stream);
}

}  // namespace pt::output
