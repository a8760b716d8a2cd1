#include "toolkit/console/file_device.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

#include "toolkit/console/stream_output.h"
#include "toolkit/output/output_forms.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/fd_io.h"
#include "toolkit/text/host_files.h"
#include "toolkit/text/replacing_file.h"

namespace pt {

namespace {

class FileInput : public InputDevice {
 public:
  explicit FileInput(int fd)
      : InputDevice([fd](char* buf, std::size_t cap) { return read_some(fd, buf, cap); }),
        fd_(fd) {}
  ~FileInput() override { ::close(fd_); }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

 private:
  int fd_;
};

// Takes the target's place at the close: a run that fails or is cut short
// leaves the target as it was (see ReplacingFile). The bytes go out in the
// characters the output table gives the name's suffix (CP437 with CR LF
// unless a text row says otherwise).
class FileOutput : public StreamOutput {
 public:
  FileOutput(ReplacingFile file, output::CharacterForm characters, std::string shown_name)
      : file_(std::move(file)), characters_(characters), shown_name_(std::move(shown_name)) {
    // A run's sheets may make hundreds of MB a line at a time: the file's
    // writes go on beside the run.
    file_.write_in_background();
  }

  // The temporary file goes (the destructor removes it) and the target is as
  // it was; a device written in place gets what it was given.
  int close_unfinished() override { return file_.in_place() ? close() : 0; }
  std::string done_note() const override { return "WROTE " + shown_name_; }

 protected:
  int put(std::string_view bytes) override {
    return file_.write(output::encoded(characters_, bytes, room_));
  }
  int put_line_end() override { return file_.write(output::line_end(characters_)); }
  int hand_over() override { return file_.commit(); }
  void hand_over_quietly() override { file_.commit_quietly(); }

 private:
  ReplacingFile file_;
  output::CharacterForm characters_;
  std::string room_;        // a line's UTF-8
  std::string shown_name_;  // the folder's entry the file is written as
};

// An open that failed for something other than the target (the spool's
// folder): it only carries the note, and the channel stays closed.
class FailedOpen : public OutputDevice {
 public:
  explicit FailedOpen(std::string note) : note_(std::move(note)) {}
  int write(std::string_view) override { return code::kIoError; }
  int end_line() override { return code::kIoError; }
  int column() const override { return 1; }
  int close() override { return 0; }
  void finish() override {}
  std::string note() const override { return note_; }

 private:
  std::string note_;
};

std::unique_ptr<InputDevice> input_on(int fd) {
  if (fd < 0) return nullptr;
  return std::make_unique<FileInput>(fd);
}

}  // namespace

std::unique_ptr<InputDevice> open_file_input(std::string_view name, int& code) {
  return input_on(open_for_input(name, code));
}

std::unique_ptr<OutputDevice> open_file_output(const DeviceHost&, std::string_view name,
                                               int& code) {
  // The entry that stands for the name now is the one the file replaces,
  // in the case of letters it has.
  std::string shown = find_entry(".", name).value_or(std::string(name));
  std::string note;
  std::optional<ReplacingFile> file = ReplacingFile::open_name(name, code, &note);
  if (!file) return note.empty() ? nullptr : std::make_unique<FailedOpen>(std::move(note));
  return std::make_unique<FileOutput>(std::move(*file), output::streamed_characters_of(name),
                                      std::move(shown));
}

std::unique_ptr<InputDevice> open_located_input(const std::string& path, int& code) {
  if (path.empty()) {
    code = code::kFileNotFound;
    return nullptr;
  }
  return input_on(open_regular_for_input(path, code));
}

}  // namespace pt
