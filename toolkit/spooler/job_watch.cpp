#include "toolkit/spooler/job_watch.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "toolkit/text/error_codes.h"

namespace pt {

namespace {

using Clock = std::chrono::steady_clock;

// The first looks come quickly (a raw queue prints at once), later ones less often.
constexpr std::chrono::milliseconds kFirstPause{50};
constexpr std::chrono::milliseconds kLongestPause{500};

struct JobStatus {
  bool known = false;  // the spooler answered
  bool gone = false;   // it no longer knows the job (kept no history of it)
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::vector<std::string> reasons;
  std::string message;  // job-printer-state-message
  int impressions = -1;
};

struct PrinterStatus {
  std::string message;
  std::vector<std::string> reasons;
};

using Response = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

std::vector<std::string> keywords(ipp_t* response, const char* name) {
  std::vector<std::string> words;
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_KEYWORD);
  for (int i = 0; attr && i < ippGetCount(attr); ++i) {
    const char* word = ippGetString(attr, i, nullptr);
    if (word && std::string_view(word) != "none") words.emplace_back(word);
  }
  return words;
}

std::string string_attribute(ipp_t* response, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* text = attr ? ippGetString(attr, 0, nullptr) : nullptr;
  return text ? text : "";
}

JobStatus ask_job(SpoolerLink& link, int job_id) {
  static const char* const kWanted[] = {"job-state", "job-state-reasons",
                                        "job-printer-state-message", "job-impressions-completed"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  JobStatus status;
  if (!link.http()) {
    ippDelete(request);
    return status;
  }
  const SpoolerLink::Request asking(link);
  const Response response(cupsDoRequest(link.http(), request, "/"), ippDelete);
  if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
    status.known = status.gone = true;
    return status;
  }
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return status;
  ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
  if (!state) return status;
  status.known = true;
  status.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0));
  status.reasons = keywords(response.get(), "job-state-reasons");
  status.message = string_attribute(response.get(), "job-printer-state-message");
  if (ipp_attribute_t* done =
          ippFindAttribute(response.get(), "job-impressions-completed", IPP_TAG_INTEGER))
    status.impressions = ippGetInteger(done, 0);
  return status;
}

PrinterStatus ask_printer(SpoolerLink& link, const std::string& destination) {
  PrinterStatus status;
  if (!link.http()) return status;
  static const char* const kWanted[] = {"printer-state-message", "printer-state-reasons"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", destination.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  const SpoolerLink::Request asking(link);
  const Response response(cupsDoRequest(link.http(), request, "/"), ippDelete);
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return status;
  status.message = string_attribute(response.get(), "printer-state-message");
  status.reasons = keywords(response.get(), "printer-state-reasons");
  return status;
}

bool has_any(const std::vector<std::string>& words, std::initializer_list<std::string_view> of) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
    return std::find(of.begin(), of.end(), w) != of.end();
  });
}

// A completed job that did not print: its reasons say so, or the printer
// printed no page of it and left a message (the document it would not take).
bool refused_at_printer(const JobStatus& job) {
  if (has_any(job.reasons, {"job-completed-with-errors", "document-format-error",
                            "document-unprintable-error", "unsupported-document-format",
                            "document-access-error", "aborted-by-system", "compression-error"}))
    return true;
  return job.impressions == 0 && !job.message.empty();
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : ", ") + w;
  return text;
}

// The spooler's own words: the job's printer message, else the printer's,
// else the reasons it gives.
std::string spooler_words(SpoolerLink& link, const std::string& destination, const JobStatus& job) {
  if (!job.message.empty()) return job.message;
  link.limit_to_within(kWithdrawLimit);
  const PrinterStatus printer = ask_printer(link, destination);
  if (!printer.message.empty()) return printer.message;
  if (!printer.reasons.empty()) return joined(printer.reasons);
  return joined(job.reasons);
}

// " (words)", or nothing when there are none.
std::string in_brackets(const std::string& words) {
  return words.empty() ? "" : " (" + words + ")";
}

const char* state_name(ipp_jstate_t state) {
  switch (state) {
    case IPP_JSTATE_ABORTED:
      return "aborted";
    case IPP_JSTATE_CANCELED:
      return "cancelled";
    default:
      return "not printed";
  }
}

JobEnd job_failed(SpoolerLink& link, const std::string& destination, const JobStatus& job) {
  const std::string words = spooler_words(link, destination, job);
  return {
      code::kDeviceFault,
      destination + ": " + (words.empty() ? std::string("job ") + state_name(job.state) : words)};
}

// Waits at most for until, a look at the one waiting every slice.
void pause_until(SpoolerLink& link, Clock::time_point until) {
  constexpr std::chrono::milliseconds kSlice{50};
  while (!link.stop_wanted()) {
    const auto now = Clock::now();
    if (now >= until) return;
    std::this_thread::sleep_for(std::min<Clock::duration>(kSlice, until - now));
  }
}

enum class Withdrawal {
  Withdrawn,    // the spooler confirms the job ended unprinted
  Printed,      // it had printed after all
  unconfirmed,  // no answer, or the job was already at the printer
};

Withdrawal withdraw(SpoolerLink& link, const std::string& destination, int job_id,
                    bool at_printer) {
  link.heed_time_only();
  link.limit_to_within(kWithdrawLimit);
  ipp_status_t cancelled = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  if (link.http()) {
    const SpoolerLink::Request asking(link);
    cancelled = cupsCancelJob2(link.http(), destination.c_str(), job_id, 0);
  }
  if (link.timed_out()) return Withdrawal::unconfirmed;
  // What the spooler says of the job now tells what the cancel did, within
  // the same time.
  const JobStatus job = ask_job(link, job_id);
  if (!job.known || job.gone) return Withdrawal::unconfirmed;
  if (job.state == IPP_JSTATE_COMPLETED && !refused_at_printer(job)) return Withdrawal::Printed;
  const bool ended = job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED;
  if (!ended || cancelled > IPP_STATUS_OK_EVENTS_COMPLETE) return Withdrawal::unconfirmed;
  // A printer that had the document may have printed some of it.
  return at_printer ? Withdrawal::unconfirmed : Withdrawal::Withdrawn;
}

std::string unconfirmed(int job_id) {
  return "; the printer did not confirm the end of job " + std::to_string(job_id) +
         ", it may still print";
}

// A job that did not reach its end in the wait: withdrawn, why says what
// happened ("not printed within 5 s").
JobEnd withdrawn_for(SpoolerLink& link, const std::string& destination, int job_id,
                     const JobStatus& last, bool at_printer, const std::string& why) {
  const Withdrawal done = withdraw(link, destination, job_id, at_printer);
  if (done == Withdrawal::Printed) return {};
  std::string note = destination + ": " + why;
  if (done == Withdrawal::unconfirmed) return {code::kDeviceTimeout, note + unconfirmed(job_id)};
  return {code::kDeviceTimeout,
          note + ", withdrawn" + in_brackets(spooler_words(link, destination, last))};
}

}  // namespace

std::string seconds_text(std::chrono::milliseconds span) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g s", span.count() / 1000.0);
  return text;
}

JobEnd withdraw_job(SpoolerLink& link, const std::string& destination, int job_id,
                    const std::string& why) {
  return withdrawn_for(link, destination, job_id, {}, false, why);
}

JobEnd follow_job(SpoolerLink& link, const std::string& destination, int job_id,
                  Clock::time_point deadline, std::chrono::milliseconds limit) {
  auto pause = kFirstPause;
  JobStatus job;
  bool at_printer = false;  // the spooler was seen sending it
  while (!link.stop_wanted()) {
    link.limit_to(deadline);
    job = ask_job(link, job_id);
    if (job.known) {
      // Without a job history the spooler forgets a job once it is done.
      if (job.gone) return {};
      switch (job.state) {
        case IPP_JSTATE_COMPLETED:
          if (refused_at_printer(job)) return job_failed(link, destination, job);
          return {};
        case IPP_JSTATE_STOPPED: {
          // Else it stays in the queue and prints whenever someone restarts
          // it. The spooler's words are asked first: the cancel replaces them.
          const std::string words = in_brackets(spooler_words(link, destination, job));
          switch (withdraw(link, destination, job_id, false)) {
            case Withdrawal::Printed:
              return {};
            case Withdrawal::unconfirmed:
              return {code::kDeviceFault,
                      destination + ": job stopped" + words + unconfirmed(job_id)};
            case Withdrawal::Withdrawn:
              break;
          }
          return {code::kDeviceFault, destination + ": job stopped, withdrawn" + words};
        }
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
          return job_failed(link, destination, job);
        case IPP_JSTATE_PROCESSING:
          at_printer = true;
          break;
        default:
          break;  // pending or held
      }
    }
    if (Clock::now() >= deadline) {
      return withdrawn_for(link, destination, job_id, job, at_printer,
                           "not printed within " + seconds_text(limit));
    }
    pause_until(link, std::min(deadline, Clock::now() + pause));
    pause = std::min(kLongestPause, pause * 3 / 2);
  }
  return withdrawn_for(link, destination, job_id, job, at_printer, "printing stopped");
}

}  // namespace pt
