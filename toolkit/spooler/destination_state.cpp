/*
 * Turns the options of a CUPS destination and the environment into the text of a note, asking the
 * spooler nothing itself. A refusal is worked out from the options the destination already
 * carries; for a name the spooler lacks, the edit distance to each candidate is taken and the
 * closest ones are joined.
 */
#include "toolkit/spooler/destination_state.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace pt {

namespace {

constexpr int kStopped = 5;  // IPP printer-state "stopped"
constexpr std::size_t kNearest = 2;

std::string option_of(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

// The spooler's words on the state, "none" left out.
std::string reasons_of(const cups_dest_t& dest) {
  std::string reasons = option_of(dest, "printer-state-reasons");
  if (reasons == "none") reasons.clear();
  return reasons.empty() ? "" : " (" + reasons + ")";
}

// Edits (a letter in, out, changed, or two swapped) from one name to the
// other, letters compared without their case.
std::size_t edits_between(const std::string& a, const std::string& b) {
  const auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  };
  // d[i][j] holds the edits between the first i letters of a and the first j of b, so the last
  // cell is the answer.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = same(a[i - 1], b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Two neighbours swapped cost one edit: "LASRE" to "LASER" gives 1, where changed letters
      // alone would give 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string destination_source(const std::string& given) {
  if (!given.empty()) return "";
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, so an empty LPDEST falls through to PRINTER.
    if (value && *value) return variable;
  }
  return "the spooler's default";
}

std::string destination_refusal(const cups_dest_t& dest, const std::string& shown) {
  const std::string name = dest.name;
  // A missing option reads as "", which is neither 5 nor "false", so a destination of unknown
  // state is not refused.
  const bool stopped = std::atoi(option_of(dest, "printer-state").c_str()) == kStopped;
  const bool refusing = option_of(dest, "printer-is-accepting-jobs") == "false";
  if (stopped && refusing)
    return shown + " is stopped and not accepting jobs" + reasons_of(dest) + "; cupsenable " +
           name + " and cupsaccept " + name + " start it";
  if (stopped)
    return shown + " is stopped" + reasons_of(dest) + "; cupsenable " + name + " starts it";
  if (refusing)
    return shown + " is not accepting jobs" + reasons_of(dest) + "; cupsaccept " + name +
           " takes them";
  return "";
}

std::string nearest_names(const std::string& name, const std::vector<std::string>& names) {
  std::size_t best = kNearest + 1;
  for (const std::string& other : names)
    if (other.size() > 1) best = std::min(best, edits_between(name, other));
  // As many edits as the name has letters is no likeness: "ab" to "xy" takes 2, so nothing is
  // suggested.
  if (best > kNearest || best >= name.size()) return "";
  std::string nearest;
  for (const std::string& other : names) {
    if (other.size() <= 1 || edits_between(name, other) != best) continue;
    nearest += nearest.empty() ? "" : " or ";
    nearest += other;
  }
  return nearest;
}

}  // namespace pt
