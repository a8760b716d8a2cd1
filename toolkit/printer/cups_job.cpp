#include "toolkit/printer/cups_job.h"

#include <cups/cups.h>

#include <algorithm>
#include <utility>

#include "toolkit/pdf/pdf_writer.h"
#include "toolkit/printer/job_watch.h"
#include "toolkit/printer/run_lines.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kProbeTimeoutMs = 5000;

// A job the spooler did not take: refused (no such queue, not accepting
// jobs, not allowed) is a device fault; a spooler that cannot be reached any
// more failed to take the bytes. libcups reports both as an internal error,
// so the spooler is asked once more.
int code_for_failed_job() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kProbeTimeoutMs, nullptr);
  if (!http) return code::kIoError;
  httpClose(http);
  return code::kDeviceFault;
}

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
  void mark_line(pdf::LineRole role) override { lines_.mark_line(role); }

  int close() override { return hand_over(true); }
  void close_unwatched() override { hand_over(false); }

  void abandon() override {
    bytes_.clear();
    lines_.take();
  }

  std::string note() const override { return note_; }

 private:
  int hand_over(bool watched) {
    note_.clear();
    std::string document;
    const char* format = CUPS_FORMAT_RAW;
    if (plan_.form == PrintForm::Raw) {
      document = std::exchange(bytes_, {});
    } else if (!lines_.empty()) {
      pdf::PdfResult pdf = pdf::WritePdf(lines_.take(), plan_.layout);
      if (pdf.bytes.empty()) {
        note_ = "PDF: " + pdf.error;
        return code::kDeviceFault;
      }
      document = std::move(pdf.bytes);
      format = CUPS_FORMAT_PDF;
    }
    if (document.empty()) return 0;  // nothing to print is no job

    const int job_id = submit(document, format);
    if (job_id <= 0) return -job_id;
    if (!watched) return 0;
    JobEnd end = FollowJob(plan_.destination, job_id, plan_.limit);
    note_ = std::move(end.note);
    return end.code;
  }

  // The new job's id, or minus the failure code.
  int submit(const std::string& document, const char* format) {
    const char* dest = plan_.destination.c_str();
    const char* title = plan_.title.c_str();
    const int job_id = cupsCreateJob(CUPS_HTTP_DEFAULT, dest, title, 0, nullptr);
    if (job_id <= 0) {
      note_ = plan_.destination + ": " + cupsLastErrorString();
      return -code_for_failed_job();
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest, job_id, title, format, 1) !=
        HTTP_STATUS_CONTINUE) {
      note_ = plan_.destination + ": " + cupsLastErrorString();
      return -cancel(job_id, code_for_failed_job());
    }
    for (std::size_t at = 0; at < document.size(); at += kChunk) {
      const std::size_t n = std::min(kChunk, document.size() - at);
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data() + at, n) !=
          HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, dest);  // ends the broken request
        return -cancel(job_id, code::kIoError);
      }
    }
    const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, dest);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      note_ = plan_.destination + ": " + cupsLastErrorString();
      return -cancel(job_id, code_for_failed_job());
    }
    return job_id;
  }

  // A job the spooler created but did not get whole is taken back, so it
  // neither waits for a document nor prints a part.
  int cancel(int job_id, int code) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, plan_.destination.c_str(), job_id, 0);
    return code;
  }

  CupsJobPlan plan_;
  std::string bytes_;  // the raw form's run
  RunLines lines_;     // the PDF form's run
  std::string note_;
};

}  // namespace

std::unique_ptr<PrinterJob> MakeCupsJob(CupsJobPlan plan) {
  return std::make_unique<CupsJob>(std::move(plan));
}

}  // namespace pt
