#include "toolkit/spooler/cups_printer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "toolkit/pdf/page_setup.h"
#include "toolkit/pdf/paper_size.h"
#include "toolkit/printer/fault_job.h"
#include "toolkit/spooler/cups_job.h"
#include "toolkit/spooler/destination_state.h"
#include "toolkit/spooler/spooler_link.h"
#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

// A spooler asking for a password must not prompt on the program's terminal:
// the job is refused instead.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

double points_of(int hundredths_of_mm) { return hundredths_of_mm / 2540.0 * 72.0; }

// The destination's default paper and the margins its printer needs, when
// the spooler knows them.
std::optional<pdf::PrinterPaper> destination_paper(http_t* http, cups_dest_t* dest) {
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  if (!info) return std::nullopt;
  cups_size_t size{};
  const bool known = cupsGetDestMediaDefault(http, dest, info, 0, &size) != 0;
  cupsFreeDestInfo(info);
  if (!known || size.width <= 0 || size.length <= 0) return std::nullopt;
  const int widest = std::max({size.left, size.right, size.top, size.bottom});
  return pdf::PrinterPaper{{points_of(size.width), points_of(size.length)}, points_of(widest)};
}

// Each request of the open may take this long at most.
constexpr std::chrono::milliseconds kOpenRequestLimit{5000};

// The queue and instance a destination given names: "QUEUE/INSTANCE" names
// an instance.
struct QueueName {
  std::string name, instance;
};
QueueName queue_for(const std::string& destination) {
  const std::size_t slash = destination.find('/');
  if (slash == std::string::npos) return {destination, ""};
  return {destination.substr(0, slash), destination.substr(slash + 1)};
}

// The destinations the spooler has ("QUEUE/INSTANCE" for an instance).
std::vector<std::string> destinations_there(http_t* http) {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back(std::string(dests[i].name) +
                    (dests[i].instance ? std::string("/") + dests[i].instance : ""));
  cupsFreeDests(count, dests);
  return names;
}

// The name asked for and where it came from, for a note.
std::string shown_name(const std::string& name, const std::string& source) {
  return source.empty() ? name : name + " (" + source + ")";
}

// A name the spooler does not have: the ones nearest to it, else all it has.
std::string no_destination(const std::string& name, const std::string& source, http_t* http) {
  const std::vector<std::string> names = destinations_there(http);
  std::string why = "no destination \"" + name + "\"" +
                    (source.empty() ? "" : " (named by " + source + ")") + "; ";
  if (const std::string nearest = nearest_names(name, names); !nearest.empty())
    return why + "did you mean " + nearest + "?";
  if (names.empty()) return why + "the spooler has none";
  why += "the spooler has ";
  for (std::size_t i = 0; i < names.size(); ++i) why += (i ? ", " : "") + names[i];
  return why;
}

// The destination LPDEST or PRINTER names, in the spooler's order ("" for none).
std::string named_by_environment() {
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

// The reasons a destination is not there, each with its way out; a row of
// the screen holds each.
constexpr const char* kNoSpooler = "the print spooler (CUPS) is not running";
constexpr const char* kNoDefault =
    "no default printer: lpoptions -d NAME or --printer=NAME; lpstat -e lists them";

}  // namespace

CupsPrinter::CupsPrinter(std::string job_title, SpoolerSettings settings, std::string destination)
    : job_title_(std::move(job_title)),
      settings_(std::move(settings)),
      destination_(std::move(destination)) {
  cupsSetPasswordCB2(no_password, nullptr);
}

std::unique_ptr<PrinterJob> CupsPrinter::open(int& code) { return open_job({}, code); }

std::unique_ptr<PrinterJob> CupsPrinter::open_job(const JobChoices& choices, int& code) {
  // Like a setting that cannot be used, a paper that is not known fails the
  // job at its close, before the spooler is asked.
  std::string fault = settings_.fault;
  if (fault.empty()) fault = pdf::UnknownPaper(choices.paper);
  if (!fault.empty()) {
    code = 0;
    return make_fault_job(code::kDeviceFault, fault);
  }
  SpoolerLink link(std::min(settings_.job_limit, kOpenRequestLimit));
  link.limit_to_within(std::min(settings_.job_limit, kOpenRequestLimit));
  const SpoolerLink::Request asking(link);
  // Asking for the destination also asks the spooler: no answer, no such
  // destination and no default destination all come back as null. A
  // destination given is the one asked for, whatever LPDEST or PRINTER say;
  // without one the spooler's own order chooses.
  const QueueName queue = queue_for(destination_);
  cups_dest_t* dest =
      !link.http() ? nullptr
      : destination_.empty()
          ? cupsGetNamedDest(link.http(), nullptr, nullptr)
          : cupsGetNamedDest(link.http(), queue.name.c_str(),
                             queue.instance.empty() ? nullptr : queue.instance.c_str());
  if (!dest) {
    // Nothing is sent: the open fails, its job only there to say why.
    code = code::kDeviceUnavailable;
    if (!link.http()) return make_fault_job(code, kNoSpooler);
    if (link.timed_out()) return make_fault_job(code, "the print spooler did not answer");
    if (destination_.empty()) {
      const std::string named = named_by_environment();
      if (named.empty()) return make_fault_job(code, kNoDefault);
      link.limit_to_within(std::min(settings_.job_limit, kOpenRequestLimit));
      return make_fault_job(code, no_destination(named, destination_source(""), link.http()));
    }
    // A destination given fails at the close, like a job it refuses.
    link.limit_to_within(std::min(settings_.job_limit, kOpenRequestLimit));
    code = 0;
    return make_fault_job(code::kDeviceUnavailable, no_destination(destination_, "", link.http()));
  }
  // A stopped queue would hold the job until the limit, one that rejects
  // jobs refuse it: either is said at once, nothing sent.
  if (std::string refusal =
          destination_refusal(*dest, shown_name(dest->name, destination_source(destination_)));
      !refusal.empty()) {
    cupsFreeDests(1, dest);
    code = code::kDeviceUnavailable;
    return make_fault_job(code, std::move(refusal));
  }
  const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
  CupsJobPlan plan;
  plan.destination = dest->name;
  plan.title = job_title_;
  plan.form = form_for(settings_.form, model ? model : "");
  plan.limit = settings_.job_limit;
  plan.sent = settings_.sent;
  plan.media = choices.paper;
  plan.copies = choices.copies;
  if (plan.form == PrintForm::Pdf) {
    link.limit_to_within(std::min(settings_.job_limit, kOpenRequestLimit));
    plan.layout = pdf::PageSetUp(
        {job_title_, settings_.font, destination_paper(link.http(), dest), choices.paper});
  }
  cupsFreeDests(1, dest);
  code = 0;
  return make_cups_job(std::move(plan));
}

}  // namespace pt
