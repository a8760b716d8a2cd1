#include "toolkit/printer/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>

#include "toolkit/error_codes.h"

namespace pt {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kProbeTimeoutMs = 5000;

// A spooler asking for a password must not prompt on the program's terminal:
// the job is refused instead.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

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
  CupsJob(std::string destination, const std::string& title)
      : destination_(std::move(destination)), title_(title) {}

  int write(std::string_view bytes) override {
    bytes_.append(bytes);
    return 0;
  }

  int close() override {
    std::string bytes = std::move(bytes_);
    bytes_.clear();
    if (bytes.empty()) return 0;  // nothing to print is no job

    const char* dest = destination_.c_str();
    int job_id = cupsCreateJob(CUPS_HTTP_DEFAULT, dest, title_.c_str(), 0, nullptr);
    if (job_id <= 0) return code_for_failed_job();

    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest, job_id, title_.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      return cancel(job_id, code_for_failed_job());
    }
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
      std::size_t n = std::min(kChunk, bytes.size() - at);
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data() + at, n) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, dest);  // ends the broken request
        return cancel(job_id, code::kIoError);
      }
    }
    ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, dest);
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return cancel(job_id, code_for_failed_job());
    return 0;
  }

  void abandon() override { bytes_.clear(); }

 private:
  // A job the spooler created but did not get whole is taken back, so it
  // neither waits for a document nor prints a part.
  int cancel(int job_id, int code) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, destination_.c_str(), job_id, 0);
    return code;
  }

  std::string destination_;
  std::string title_;
  std::string bytes_;
};

}  // namespace

CupsPrinter::CupsPrinter(std::string job_title) : job_title_(std::move(job_title)) {
  cupsSetPasswordCB2(no_password, nullptr);
}

std::unique_ptr<PrinterJob> CupsPrinter::open(int& code) {
  // Asking for the destination also asks the spooler: no answer, no such
  // destination and no default destination all come back as null.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) {
    code = code::kDeviceUnavailable;
    return nullptr;
  }
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  std::string name = dest->name;
  bool refuses = accepting && std::strcmp(accepting, "false") == 0;
  cupsFreeDests(1, dest);
  if (refuses) {
    code = code::kDeviceUnavailable;
    return nullptr;
  }
  code = 0;
  return std::make_unique<CupsJob>(std::move(name), job_title_);
}

}  // namespace pt
