#include "toolkit/spooler/cups_job.h"

#include <cups/cups.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/printer/print_wait_signals.h"
#include "toolkit/printer/run_lines.h"
#include "toolkit/spooler/job_watch.h"
#include "toolkit/spooler/pdf_spool.h"
#include "toolkit/spooler/spooler_link.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::chrono::milliseconds kProbeLimit{1000};

// A job the spooler did not take: refused (no such queue, not accepting
// jobs, not allowed) is a device fault; a spooler that cannot be reached any
// more failed to take the bytes. libcups reports both as an internal error,
// so the spooler is asked once more.
int code_for_failed_job() {
  const SpoolerLink probe(kProbeLimit);
  return probe.http() ? code::kDeviceFault : code::kIoError;
}

// Gives the spooler the document a chunk at a time: into, at most kChunk
// bytes; 0 at its end.
using ReadMore = std::function<std::size_t(char* into)>;

class CupsJob : public PrinterJob {
 public:
  explicit CupsJob(CupsJobPlan plan) : plan_(std::move(plan)) {}

  int write(std::string_view bytes) override {
    if (plan_.form == PrintForm::Raw) {
      bytes_.append(bytes);
    } else {
      lines_.write(bytes);
    }
    return 0;
  }

  void begin_page() override { lines_.begin_page(); }
  void begin_page_unless_it_fits() override { lines_.begin_page_unless_it_fits(); }
  void mark_line(pdf::LineRole role) override { lines_.mark_line(role); }

  int close() override { return hand_over(true, {}); }
  int close_or_stop(const StopWanted& stop_wanted) override { return hand_over(true, stop_wanted); }
  void close_unwatched() override { hand_over(false, {}); }

  void abandon() override {
    bytes_.clear();
    lines_.take();
    pdf_.clear();
  }

  std::string note() const override { return note_; }
  std::string destination() const override { return plan_.destination; }
  int job_number() const override { return job_number_; }
  int matches_apart() const override { return matches_apart_; }

 private:
  int hand_over(bool watched, const StopWanted& stop_wanted) {
    note_.clear();
    const std::string raw = std::exchange(bytes_, {});
    std::size_t at = 0;  // of the raw bytes given
    ReadMore read = [&raw, &at](char* into) {
      const std::size_t n = raw.copy(into, kChunk, at);
      at += n;
      return n;
    };
    const char* format = CUPS_FORMAT_RAW;
    if (plan_.form == PrintForm::Pdf) {
      if (lines_.empty()) return 0;  // nothing to print is no job
      lines_.take();                 // a last line without its end
      pdf_.start(plan_.layout);      // bytes without a line are a page all the same
      if (std::string error = pdf_.finish(); !error.empty()) {
        pdf_.clear();
        note_ = "PDF: " + error;
        return code::kDeviceFault;
      }
      matches_apart_ = pdf_.matches_apart();
      read = [this](char* into) { return pdf_.read(into, kChunk); };
      format = CUPS_FORMAT_PDF;
    } else if (raw.empty()) {
      return 0;  // nothing to print is no job
    }

    // A signal while the job is handed over and watched withdraws it before
    // the program ends by the signal.
    std::optional<PrintWaitSignals> signals;
    if (watched) signals.emplace();
    const auto stop = [&stop_wanted] {
      return PrintWaitSignals::caught() != 0 || (stop_wanted && stop_wanted());
    };
    const int code = send_and_follow(watched, read, format, stop);
    pdf_.clear();
    if (signals) signals->set_farewell(note_);
    return code;
  }

  int send_and_follow(bool watched, const ReadMore& document, const char* format,
                      const StopWanted& stop_wanted) {
    // The limit runs from the hand-over: every request from here on ends by it.
    const auto deadline = SpoolerLink::Clock::now() + plan_.limit;
    SpoolerLink link(std::min(plan_.limit, kProbeLimit), stop_wanted);
    if (!link.http()) {
      note_ = plan_.destination + ": " + cupsLastErrorString();
      return code::kIoError;
    }
    link.limit_to(deadline);
    int job_id = 0;
    {
      const SpoolerLink::Request asking(link);
      job_id = submit(link, document, format);
    }
    if (job_id <= 0) return -job_id;
    job_number_ = job_id;
    if (plan_.sent) plan_.sent(plan_.destination + "-" + std::to_string(job_id));
    if (!watched) return 0;
    JobEnd end = follow_job(link, plan_.destination, job_id, deadline, plan_.limit);
    note_ = std::move(end.note);
    return end.code;
  }

  // The new job's id, or minus the failure code.
  int submit(SpoolerLink& link, const ReadMore& document, const char* format) {
    http_t* http = link.http();
    const char* dest = plan_.destination.c_str();
    const char* title = plan_.title.c_str();
    cups_option_t* options = nullptr;
    int count = 0;
    if (!plan_.media.empty()) count = cupsAddOption("media", plan_.media.c_str(), count, &options);
    if (plan_.copies > 1)
      count = cupsAddOption("copies", std::to_string(plan_.copies).c_str(), count, &options);
    const int job_id = cupsCreateJob(http, dest, title, count, options);
    cupsFreeOptions(count, options);
    if (job_id <= 0) {
      // Unanswered, a job may have been made: without a document it never prints.
      if (const int code = given_up(link, 0)) return -code;
      note_ = plan_.destination + ": " + cupsLastErrorString();
      return -code_for_failed_job();
    }
    if (cupsStartDocument(http, dest, job_id, title, format, 1) != HTTP_STATUS_CONTINUE) {
      if (const int code = given_up(link, job_id)) return -code;
      note_ = plan_.destination + ": " + cupsLastErrorString();
      return -cancel(link, job_id, code_for_failed_job());
    }
    std::vector<char> chunk(kChunk);
    for (std::size_t n = 0; (n = document(chunk.data())) > 0;) {
      if (cupsWriteRequestData(http, chunk.data(), n) != HTTP_STATUS_CONTINUE) {
        if (const int code = given_up(link, job_id)) return -code;
        cupsFinishDocument(http, dest);  // ends the broken request
        return -cancel(link, job_id, code::kIoError);
      }
    }
    const ipp_status_t status = cupsFinishDocument(http, dest);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      if (const int code = given_up(link, job_id)) return -code;
      note_ = plan_.destination + ": " + cupsLastErrorString();
      return -cancel(link, job_id, code_for_failed_job());
    }
    return job_id;
  }

  // A request the link gave up (its time was over, or a stop was wanted):
  // the job, if there is one, withdrawn; its code, else 0 for a request the
  // spooler failed.
  int given_up(SpoolerLink& link, int job_id) {
    if (!link.timed_out() && !link.stop_wanted()) return 0;
    const std::string why =
        link.stop_wanted() ? std::string("printing stopped")
                           : "the spooler did not take the job within " + seconds_text(plan_.limit);
    if (job_id <= 0) {
      note_ = plan_.destination + ": " + why + ", nothing sent";
      return code::kDeviceTimeout;
    }
    JobEnd end = withdraw_job(link, plan_.destination, job_id, why);
    note_ = std::move(end.note);
    return end.code != 0 ? end.code : code::kDeviceTimeout;
  }

  // A job the spooler created but did not get whole is taken back, so it
  // neither waits for a document nor prints a part.
  int cancel(SpoolerLink& link, int job_id, int code) {
    link.heed_time_only();
    link.limit_to_within(kWithdrawLimit);
    const SpoolerLink::Request asking(link);
    cupsCancelJob2(link.http(), plan_.destination.c_str(), job_id, 0);
    return code;
  }

  CupsJobPlan plan_;
  int job_number_ = 0;  // the spooler's, once it has the job
  std::string bytes_;   // the raw form's run
  PdfSpool pdf_;        // the PDF form's run, made as its lines come
  RunLines lines_{[this](pdf::TextLine line) { pdf_.line(line, plan_.layout); }};
  std::string note_;
  int matches_apart_ = 0;  // of the PDF handed over
};

}  // namespace

std::unique_ptr<PrinterJob> make_cups_job(CupsJobPlan plan) {
  return std::make_unique<CupsJob>(std::move(plan));
}

}  // namespace pt
