/*
 * Carries a failure known beforehand through the normal job interface: writes report success while
 * their bytes are dropped, so the caller first meets the code at close, beside the note.
 */
#include "toolkit/printer/fault_job.h"

#include <utility>

namespace pt {

namespace {

class FaultJob : public PrinterJob {
 public:
  FaultJob(int code, std::string note) : code_(code), note_(std::move(note)) {}
  int write(std::string_view) override { return 0; }
  int close() override { return code_; }
  void close_unwatched() override {}
  std::string note() const override { return note_; }

 private:
  int code_;
  std::string note_;
};

}  // namespace

std::unique_ptr<PrinterJob> make_fault_job(int code, std::string note) {
  return std::make_unique<FaultJob>(code, std::move(note));
}

}  // namespace pt
