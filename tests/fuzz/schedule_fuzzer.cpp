// Reads a night's schedule from arbitrary bytes. The records must begin on
// later and later lines that the bytes hold, every message must quote the
// bytes escaped (no control byte in it), the matches alone must be the
// records up to the first mistake and end with that mistake, and a reader
// told to stop after the first record must stop there. A single match read
// as --match reads it must not fail either, and the bytes given a few at a
// time, as a pipe gives them, must read as the bytes held whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sheet/cli/schedule.h"

namespace {

using pt::sheet::ScheduledMatch;
using pt::sheet::ScheduleError;
using pt::sheet::ScheduleRecord;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Lines as the schedule counts them: CR LF, LF or a CR alone ends one.
int LinesIn(std::string_view bytes) {
  int lines = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
      ++lines;
  return lines;
}

bool HoldsControlByte(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

bool Same(const ScheduledMatch& a, const ScheduledMatch& b) {
  return a.line == b.line && a.team1 == b.team1 && a.team2 == b.team2 && a.lane == b.lane &&
         a.date == b.date && a.text == b.text;
}

int LineOf(const ScheduleRecord& record) {
  if (const auto* match = std::get_if<ScheduledMatch>(&record)) return match->line;
  return std::get<ScheduleError>(record).line;
}

void CheckRecords(std::string_view bytes, const std::vector<ScheduleRecord>& records) {
  const int lines = LinesIn(bytes);
  int last = 0;
  for (const ScheduleRecord& record : records) {
    const int line = LineOf(record);
    if (line <= last || line > lines) Fail("a record on a line out of order or past the bytes");
    last = line;
    if (const auto* error = std::get_if<ScheduleError>(&record))
      if (error->message.empty() || HoldsControlByte(error->message))
        Fail("a message that is empty or holds a control byte");
  }
}

// The matches alone: the records up to the first mistake, then that mistake.
void CheckMatchesAlone(std::string_view bytes, const std::vector<ScheduleRecord>& records) {
  std::vector<ScheduledMatch> matches;
  const std::optional<ScheduleError> error =
      pt::sheet::ForEachScheduledMatch(bytes, [&](ScheduledMatch&& m) {
        matches.push_back(std::move(m));
        return true;
      });
  std::size_t i = 0;
  for (; i < records.size() && std::holds_alternative<ScheduledMatch>(records[i]); ++i)
    if (i >= matches.size() || !Same(matches[i], std::get<ScheduledMatch>(records[i])))
      Fail("the matches alone differ from the records");
  if (matches.size() != i) Fail("the matches alone go past the first mistake");
  if ((i < records.size()) != error.has_value()) Fail("the first mistake is not the one returned");
  if (error && (error->line != std::get<ScheduleError>(records[i]).line ||
                error->message != std::get<ScheduleError>(records[i]).message))
    Fail("the mistake returned is another one");
}

// The records of the bytes read a piece at a time: those read whole.
void CheckReadInPieces(std::string_view bytes, const std::vector<ScheduleRecord>& records) {
  const std::size_t piece = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 7;
  std::size_t at = 0;
  std::size_t i = 0;
  const int err = pt::sheet::ForEachScheduleRecord(
      [&](char* buf, std::size_t cap) {
        const std::size_t n = std::min({piece, cap, bytes.size() - at});
        std::copy_n(bytes.data() + at, n, buf);
        at += n;
        return static_cast<long>(n);
      },
      [&](ScheduleRecord&& record) {
        if (i >= records.size()) Fail("a record more read in pieces");
        const ScheduleRecord& whole = records[i++];
        const auto* match = std::get_if<ScheduledMatch>(&record);
        const auto* whole_match = std::get_if<ScheduledMatch>(&whole);
        if ((match == nullptr) != (whole_match == nullptr) ||
            (match ? !Same(*match, *whole_match)
                   : std::get<ScheduleError>(record).message !=
                             std::get<ScheduleError>(whole).message ||
                         LineOf(record) != LineOf(whole)))
          Fail("a record read in pieces differs from the one read whole");
        return true;
      });
  if (err != 0 || i != records.size()) Fail("the pieces read fewer records than the whole");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<ScheduleRecord> records;
  pt::sheet::ForEachScheduleRecord(bytes, [&](ScheduleRecord&& r) {
    records.push_back(std::move(r));
    return true;
  });
  CheckRecords(bytes, records);
  CheckMatchesAlone(bytes, records);
  CheckReadInPieces(bytes, records);

  int calls = 0;
  pt::sheet::ForEachScheduleRecord(bytes, [&](ScheduleRecord&&) { return ++calls > 1; });
  if (calls != (records.empty() ? 0 : 1)) Fail("the reading went on after it was told to stop");

  const ScheduleRecord one = pt::sheet::ParseMatch(bytes);
  if (const auto* error = std::get_if<ScheduleError>(&one))
    if (error->message.empty() || HoldsControlByte(error->message))
      Fail("a --match message that is empty or holds a control byte");
  if (HoldsControlByte(pt::sheet::Escaped(bytes))) Fail("an escaped text holds a control byte");
  return 0;
}
