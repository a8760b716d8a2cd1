/*
 * Polls the local spooler over IPP until a submitted job ends or the time limit runs out, and
 * turns the outcome into a code and a readable note. FollowJob drives the loop: each AskJob gives
 * a fresh JobStatus, whose state decides between returning, failing and another pause. A completed
 * job must pass RefusedAtPrinter before it counts as printed. Failure notes take their words from
 * the job or, through a further request, from its printer. A job that stopped or is unfinished at
 * the limit is cancelled before its note is put together.
 */
#include "toolkit/printer/job_watch.h"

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

// The other fields mean something only when known is set and gone is not; a default JobStatus
// stands for "no usable answer, ask again".
struct JobStatus {
  bool known = false;  // the spooler answered
  bool gone = false;   // it no longer knows the job (kept no history of it)
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::vector<std::string> reasons;
  std::string message;  // job-printer-state-message
  // Stays -1 when the spooler reports no count, which RefusedAtPrinter must tell apart from a
  // reported 0.
  int impressions = -1;
};

struct PrinterStatus {
  std::string message;
  std::vector<std::string> reasons;
};

using Response = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

// IPP sends the keyword "none" where there is nothing to report; dropping it lets callers take an
// empty list as "no reasons". A missing attribute gives the same empty list.
std::vector<std::string> Keywords(ipp_t* response, const char* name) {
  std::vector<std::string> words;
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_KEYWORD);
  for (int i = 0; attr && i < ippGetCount(attr); ++i) {
    const char* word = ippGetString(attr, i, nullptr);
    if (word && std::string_view(word) != "none") words.emplace_back(word);
  }
  return words;
}

// IPP_TAG_ZERO matches a value of whatever type, so text is found with or without a language tag.
std::string Text(ipp_t* response, const char* name) {
  ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* text = attr ? ippGetString(attr, 0, nullptr) : nullptr;
  return text ? text : "";
}

JobStatus AskJob(int job_id) {
  static const char* const kWanted[] = {"job-state", "job-state-reasons",
                                        "job-printer-state-message", "job-impressions-completed"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  // cupsDoRequest frees the request itself, so only the response needs an owner here.
  const Response response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), ippDelete);
  JobStatus status;
  // Looked at before the general error test below: "not found" is a real answer about the job,
  // while other errors leave known false and make FollowJob ask again.
  if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
    status.known = status.gone = true;
    return status;
  }
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return status;
  ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
  if (!state) return status;
  status.known = true;
  status.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0));
  status.reasons = Keywords(response.get(), "job-state-reasons");
  status.message = Text(response.get(), "job-printer-state-message");
  if (ipp_attribute_t* done =
          ippFindAttribute(response.get(), "job-impressions-completed", IPP_TAG_INTEGER))
    status.impressions = ippGetInteger(done, 0);
  return status;
}

PrinterStatus AskPrinter(const std::string& destination) {
  static const char* const kWanted[] = {"printer-state-message", "printer-state-reasons"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  char uri[HTTP_MAX_URI];
  // Builds the URI with escaping, since a queue name may hold characters that a URI cannot carry
  // as they are.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", destination.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  const Response response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), ippDelete);
  PrinterStatus status;
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return status;
  status.message = Text(response.get(), "printer-state-message");
  status.reasons = Keywords(response.get(), "printer-state-reasons");
  return status;
}

bool HasAny(const std::vector<std::string>& words, std::initializer_list<std::string_view> of) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
    return std::find(of.begin(), of.end(), w) != of.end();
  });
}

// A completed job that did not print: its reasons say so, or the printer
// printed no page of it and left a message (the document it would not take).
bool RefusedAtPrinter(const JobStatus& job) {
  if (HasAny(job.reasons, {"job-completed-with-errors", "document-format-error",
                           "document-unprintable-error", "unsupported-document-format",
                           "document-access-error", "aborted-by-system", "compression-error"}))
    return true;
  // With a message present, 0 impressions means refused, but 3 or the unreported -1 means printed.
  // With 0 impressions and no message the job also counts as printed.
  return job.impressions == 0 && !job.message.empty();
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : ", ") + w;
  return text;
}

// The spooler's own words: the job's printer message, else the printer's,
// else the reasons it gives.
std::string SpoolerWords(const std::string& destination, const JobStatus& job) {
  if (!job.message.empty()) return job.message;
  // A second round trip to the spooler, made only when the job has no message of its own.
  const PrinterStatus printer = AskPrinter(destination);
  if (!printer.message.empty()) return printer.message;
  if (!printer.reasons.empty()) return Joined(printer.reasons);
  return Joined(job.reasons);
}

const char* StateName(ipp_jstate_t state) {
  switch (state) {
    case IPP_JSTATE_ABORTED:
      return "aborted";
    case IPP_JSTATE_CANCELED:
      return "cancelled";
    case IPP_JSTATE_STOPPED:
      return "stopped";
    default:
      return "not printed";
  }
}

// The final 0 cancels the job without purging it. The result is not looked at, so the code
// FollowJob returns does not depend on it.
void Withdraw(const std::string& destination, int job_id) {
  cupsCancelJob2(CUPS_HTTP_DEFAULT, destination.c_str(), job_id, 0);
}

// When neither job nor printer offers words, the state fills in: an aborted job on queue "office"
// gives "office: job aborted".
JobEnd Failed(const std::string& destination, const JobStatus& job) {
  const std::string words = SpoolerWords(destination, job);
  return {
      code::kDeviceFault,
      destination + ": " + (words.empty() ? std::string("job ") + StateName(job.state) : words)};
}

}  // namespace

JobEnd FollowJob(const std::string& destination, int job_id, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  auto pause = kFirstPause;
  JobStatus job;
  for (;;) {
    // The first look comes before any waiting, so even a limit of zero asks once. An unanswered
    // look falls through to the deadline test, just as a pending job does.
    job = AskJob(job_id);
    if (job.known) {
      // Without a job history the spooler forgets a job once it is done.
      if (job.gone) return {};
      switch (job.state) {
        case IPP_JSTATE_COMPLETED:
          if (RefusedAtPrinter(job)) return Failed(destination, job);
          return {};
        case IPP_JSTATE_STOPPED:
          Withdraw(destination, job_id);  // else it prints once the printer is started again
          return Failed(destination, job);
        case IPP_JSTATE_ABORTED:
        case IPP_JSTATE_CANCELED:
          return Failed(destination, job);
        default:
          break;  // pending, held or printing
      }
    }
    const auto now = Clock::now();
    if (now >= deadline) break;
    // Sleeping no longer than the time left puts one last look at the deadline: with 30 ms left
    // and a pause of 500 ms it sleeps 30 ms, asks again, then gives up.
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    // Grows by half in whole milliseconds up to the cap: 50, 75, 112, 168, 252, 378, then 500.
    pause = std::min(kLongestPause, pause * 3 / 2);
  }
  Withdraw(destination, job_id);
  char waited[32];
  // Three significant digits keep the text short: a limit of 30000 ms reads "30 s", 2500 ms reads
  // "2.5 s".
  std::snprintf(waited, sizeof waited, "%.3g s", limit.count() / 1000.0);
  std::string note = destination + ": not printed within " + waited + ", withdrawn";
  // Here job holds the last look's answer; if that look failed it is empty, and the words can come
  // only from the printer.
  if (const std::string words = SpoolerWords(destination, job); !words.empty())
    note += " (" + words + ")";
  return {code::kDeviceTimeout, note};
}

}  // namespace pt
