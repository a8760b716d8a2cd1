#include "toolkit/printer/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "toolkit/pdf/paper_size.h"
#include "toolkit/printer/cups_job.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

// A spooler asking for a password must not prompt on the program's terminal:
// the job is refused instead.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

double PointsOf(int hundredths_of_mm) { return hundredths_of_mm / 2540.0 * 72.0; }

// The destination's default paper and the margins its printer needs, when
// the spooler knows them.
std::optional<pdf::PageLayout> DestinationPaper(cups_dest_t* dest) {
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (!info) return std::nullopt;
  cups_size_t size{};
  const bool known = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) != 0;
  cupsFreeDestInfo(info);
  if (!known || size.width <= 0 || size.length <= 0) return std::nullopt;
  pdf::PageLayout layout;
  layout.paper = {PointsOf(size.width), PointsOf(size.length)};
  const int widest = std::max({size.left, size.right, size.top, size.bottom});
  layout.margin = std::max(layout.margin, PointsOf(widest));
  return layout;
}

// The destination's paper, else the system's, else A4.
pdf::PageLayout PaperFor(cups_dest_t* dest) {
  if (std::optional<pdf::PageLayout> layout = DestinationPaper(dest)) return *layout;
  pdf::PageLayout layout;
  if (std::optional<pdf::PageSize> paper = pdf::SystemPaperSize()) layout.paper = *paper;
  return layout;
}

}  // namespace

CupsPrinter::CupsPrinter(std::string job_title, SpoolerSettings settings)
    : job_title_(std::move(job_title)), settings_(std::move(settings)) {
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
  if (accepting && std::strcmp(accepting, "false") == 0) {
    cupsFreeDests(1, dest);
    code = code::kDeviceUnavailable;
    return nullptr;
  }
  const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
  CupsJobPlan plan;
  plan.destination = dest->name;
  plan.title = job_title_;
  plan.form = FormFor(settings_.form, model ? model : "");
  plan.limit = settings_.job_limit;
  if (plan.form == PrintForm::Pdf) {
    plan.layout = PaperFor(dest);
    plan.layout.font = settings_.font;
    plan.layout.title = job_title_;
  }
  cupsFreeDests(1, dest);
  code = 0;
  return MakeCupsJob(std::move(plan));
}

}  // namespace pt
