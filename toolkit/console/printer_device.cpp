#include "toolkit/console/printer_device.h"

#include <utility>

#include "toolkit/console/stream_output.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

class PrinterOutput : public StreamOutput {
 public:
  PrinterOutput(std::unique_ptr<PrinterJob> job, PrinterJob::StopWanted stop_wanted)
      : job_(std::move(job)), stop_wanted_(std::move(stop_wanted)) {}
  ~PrinterOutput() override {
    if (job_) job_->abandon();
  }
  PrinterOutput(const PrinterOutput&) = delete;
  PrinterOutput& operator=(const PrinterOutput&) = delete;

 protected:
  int put(std::string_view bytes) override { return job_->write(bytes); }

  void begin_page(pdf::PageStart start) override {
    if (!job_) return;
    if (start == pdf::PageStart::Always) job_->begin_page();
    if (start == pdf::PageStart::UnlessItFits) job_->begin_page_unless_it_fits();
  }

  void mark_line(pdf::LineRole role) override {
    if (job_) job_->mark_line(role);
  }

  int hand_over() override {
    const int code = job_->close_or_stop(stop_wanted_);
    note_ = job_->note();
    job_.reset();
    return code;
  }

  void hand_over_quietly() override {
    if (!job_) return;
    job_->close_unwatched();
    job_.reset();
  }

  std::string note() const override { return job_ ? job_->note() : note_; }

 private:
  std::unique_ptr<PrinterJob> job_;     // empty once handed over
  PrinterJob::StopWanted stop_wanted_;  // ends the wait for the job to print
  std::string note_;                    // the job's last word, kept after the hand-over
};

}  // namespace

std::unique_ptr<OutputDevice> open_printer_output(const DeviceHost& host, std::string_view,
                                                  int& code) {
  std::unique_ptr<PrinterJob> job = host.printer.open_job(host.job_choices, code);
  if (!job) {
    if (code == 0) code = code::kDeviceUnavailable;
    return nullptr;
  }
  // Opened with a failure all the same: the channel stays closed and the job is dropped.
  return std::make_unique<PrinterOutput>(std::move(job), host.stop_wanted);
}

}  // namespace pt
