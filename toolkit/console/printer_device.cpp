#include "toolkit/console/printer_device.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "toolkit/console/stream_output.h"
#include "toolkit/output/paged_writers.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

class PrinterOutput : public StreamOutput {
 public:
  PrinterOutput(std::unique_ptr<PrinterJob> job, const DeviceHost& host)
      : job_(std::move(job)), stop_wanted_(host.stop_wanted), show_wait_(host.show_wait) {}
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
    const int code = job_->close_or_stop(watched(std::chrono::steady_clock::now()));
    if (show_wait_) show_wait_("");
    note_ = job_->note();
    const std::string where = job_->destination();
    if (code == 0 && !where.empty() && job_->job_number() > 0)
      done_ = "PRINTED ON " + where + " (JOB " + std::to_string(job_->job_number()) + ")";
    // A match too long for one page even in the smallest type is said
    // beside it, so the page a sheet is no surprise.
    if (const std::string apart = output::MatchesApartNotice(code == 0 ? job_->matches_apart() : 0);
        !apart.empty())
      done_ += (done_.empty() ? "" : "\n") + apart;
    job_.reset();
    return code;
  }

  void hand_over_quietly() override {
    if (!job_) return;
    job_->close_unwatched();
    job_.reset();
  }

  std::string note() const override { return job_ ? job_->note() : note_; }
  std::string done_note() const override { return done_; }

 private:
  // The stop asked while the job is waited for, which also shows the wait
  // in whole seconds from the hand-over.
  PrinterJob::StopWanted watched(std::chrono::steady_clock::time_point start) {
    return [this, start, shown = -1]() mutable {
      const std::string where = job_->destination();
      const auto waited = std::chrono::steady_clock::now() - start;
      const int seconds =
          static_cast<int>(std::chrono::floor<std::chrono::seconds>(waited).count());
      if (show_wait_ && !where.empty() && seconds != shown) {
        shown = seconds;
        show_wait_("WAITING FOR " + where + " " + std::to_string(seconds) + " S - ESC STOPS");
      }
      return stop_wanted_ && stop_wanted_();
    };
  }

  std::unique_ptr<PrinterJob> job_;     // empty once handed over
  PrinterJob::StopWanted stop_wanted_;  // ends the wait for the job to print
  std::function<void(const std::string&)> show_wait_;
  std::string note_;  // the job's last word, kept after the hand-over
  std::string done_;  // what the job did, once printed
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
  return std::make_unique<PrinterOutput>(std::move(job), host);
}

}  // namespace pt
