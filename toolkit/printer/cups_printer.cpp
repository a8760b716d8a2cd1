#include "toolkit/printer/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "toolkit/pdf/page_setup.h"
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
std::optional<pdf::PrinterPaper> DestinationPaper(cups_dest_t* dest) {
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (!info) return std::nullopt;
  cups_size_t size{};
  const bool known = cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) != 0;
  cupsFreeDestInfo(info);
  if (!known || size.width <= 0 || size.length <= 0) return std::nullopt;
  const int widest = std::max({size.left, size.right, size.top, size.bottom});
  return pdf::PrinterPaper{{PointsOf(size.width), PointsOf(size.length)}, PointsOf(widest)};
}

// The queue and instance libcups is asked for. A destination given takes the
// place the PRINTER variable has among the spooler's conventions: LPDEST
// still comes before it, "lp" names no queue, and "QUEUE/INSTANCE" names an
// instance. Null: the spooler's own choice.
struct QueueName {
  std::string name, instance;
};
std::optional<QueueName> QueueFor(const std::string& destination) {
  if (destination.empty() || destination == "lp" || std::getenv("LPDEST")) return std::nullopt;
  const std::size_t slash = destination.find('/');
  if (slash == std::string::npos) return QueueName{destination, ""};
  return QueueName{destination.substr(0, slash), destination.substr(slash + 1)};
}

}  // namespace

CupsPrinter::CupsPrinter(std::string job_title, SpoolerSettings settings, std::string destination)
    : job_title_(std::move(job_title)),
      settings_(std::move(settings)),
      destination_(std::move(destination)) {
  cupsSetPasswordCB2(no_password, nullptr);
}

std::unique_ptr<PrinterJob> CupsPrinter::open(int& code) {
  // Asking for the destination also asks the spooler: no answer, no such
  // destination and no default destination all come back as null.
  const std::optional<QueueName> queue = QueueFor(destination_);
  cups_dest_t* dest =
      queue ? cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue->name.c_str(),
                               queue->instance.empty() ? nullptr : queue->instance.c_str())
            : cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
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
    plan.layout = pdf::PageSetUp({job_title_, settings_.font, DestinationPaper(dest)});
  }
  cupsFreeDests(1, dest);
  code = 0;
  return MakeCupsJob(std::move(plan));
}

}  // namespace pt
