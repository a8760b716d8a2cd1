#include "sheet/cli/batch_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sheet/cli/command_forms.h"
#include "sheet/cli/league_files.h"
#include "sheet/cli/run_settings.h"
#include "sheet/cli/schedule.h"
#include "sheet/cli/team_names.h"
#include "sheet/core/league_load.h"
#include "sheet/core/league_records.h"
#include "sheet/core/league_settings.h"
#include "sheet/core/page_marks.h"
#include "sheet/core/sheet_text.h"
#include "toolkit/pdf/page_setup.h"
#include "toolkit/pdf/pdf_writer.h"
#include "toolkit/printer/module_pdf.h"
#include "toolkit/printer/printer_settings.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/replacing_file.h"
#include "toolkit/text/unfinished_file.h"

namespace pt::sheet {

namespace {

std::string Message(int code, Location where) { return error_message_for(code, where); }

// The lines of the runs as a printer or a PDF takes them, each marked where
// PageMarks begins a page. The writer blanks the control bytes of the
// league's texts for it.
class PageLines : public PagedSink {
 public:
  void line(SheetPart part, std::string_view text, pdf::PageStart start) override {
    lines.push_back({std::string(text), start != pdf::PageStart::None, RoleOnPages(part),
                     start == pdf::PageStart::UnlessItFits});
  }
  std::vector<pdf::TextLine> lines;
};

enum class TextForm {
  Cap,   // code page 437, CR LF after every line, as the print menu writes a .CAP
  Utf8,  // the same text in UTF-8 with LF line ends
};

// The lines of the runs handed to write as they are made. The first write
// that fails ends the writing; the rest of the lines are dropped.
class StreamedText : public SheetSink {
 public:
  StreamedText(TextForm form, std::function<bool(std::string_view)> write)
      : form_(form), write_(std::move(write)) {}
  void line(SheetPart, std::string_view text) override {
    if (failed_) return;
    if (form_ == TextForm::Cap) {
      line_.assign(text);
      line_ += "\r\n";
    } else {
      line_ = cp437_lines_to_utf8(text);
      line_ += '\n';
    }
    failed_ = !write_(line_);
  }
  bool failed() const { return failed_; }

 private:
  TextForm form_;
  std::function<bool(std::string_view)> write_;
  std::string line_;  // kept, so that its room is made once
  bool failed_ = false;
};

// A match of the schedule as the print menu would be asked for it, with the
// run's handicap rule; --date is the user's word for every match of the run,
// over the schedule's.
MatchRequest RunOf(const ScheduledMatch& m, const BatchRequest& request,
                   const LeagueSettings& effective) {
  MatchRequest match;
  match.team1 = m.team1;
  match.team2 = m.team2.empty() ? std::string(kNoTeam) : m.team2;
  match.lane = m.lane;
  match.options = request.options;
  match.handicap = effective.handicap;
  match.date = request.date.value_or(m.date);
  return match;
}

// paper: a paper name for the pages ("" for the system's); one that is not
// known makes no file.
int WritePdfFile(const std::string& path, const std::vector<pdf::TextLine>& lines,
                 const std::string& paper, std::string& error) {
  pdf::PageChoice page;
  page.font = PdfFontFromEnvironment();
  page.title = "Captain sheets";
  page.paper = paper;
  // The target first: a file that may not be written is told as such, and
  // the print module is loaded only for one that may. The file takes its
  // name only once it is whole; until then (a PDF that could not be made
  // included) the old one stays.
  const unfinished_file::RemovedBySignals signals;
  int code = 0;
  std::optional<ReplacingFile> file = ReplacingFile::open_path(path, code);
  if (!file) return code;
  const pdf::PdfResult pdf = WritePdfDocument(lines, page);
  if (pdf.bytes.empty()) {
    error = pdf.error;
    return code::kDeviceFault;
  }
  if ((code = file->write(pdf.bytes)) != 0) return code;
  return file->commit();
}

// One job on the paper and in the copies chosen: every line, the pages
// marked, the form feed at the end when asked.
int Print(Printer& printer, const JobChoices& choices, const std::vector<pdf::TextLine>& lines,
          bool eject, std::string& note) {
  int code = 0;
  std::unique_ptr<PrinterJob> job = printer.open_job(choices, code);
  if (!job) return code != 0 ? code : code::kDeviceUnavailable;
  if (code != 0) {  // a job that only says why the open failed
    note = job->note();
    job->abandon();
    return code;
  }
  for (const pdf::TextLine& line : lines) {
    if (line.unless_it_fits) {
      job->begin_page_unless_it_fits();
    } else if (line.starts_page) {
      job->begin_page();
    }
    job->mark_line(line.role);
    if ((code = job->write(line.text)) != 0 || (code = job->write("\r\n")) != 0) break;
  }
  if (code == 0 && eject) code = job->write("\f");
  if (code == 0) code = job->close();
  if (code != 0) {
    note = job->note();
    job->abandon();
  }
  return code;
}

int Run(const BatchRequest& request, std::FILE* out, std::FILE* err,
        const BatchPrinterMaker& make_printer) {
  // The league's own settings, which the options override for this run; they
  // may say how the files' characters are read. A broken settings file is
  // told once the league has loaded, as a league file's faults come first.
  const SettingsResult settings = LeagueSettingsFor(FilesOf(request.league).league_file);
  const LeagueFiles files = FilesOf(request.league, EncodingOf(settings));
  LoadResult loaded = LoadLeague(files.source);
  if (!loaded.ok()) {
    const LoadFailure& failure = loaded.failure;
    if (failure.where == LoadStep::LeagueOpen || failure.where == LoadStep::BowlerOpen) {
      std::fprintf(
          err, "ptsheet: %s: %s\n",
          (failure.file == LeagueFile::Bowlers ? files.bowler_file : files.league_file).c_str(),
          Message(failure.code, failure.where).c_str());
    } else {  // a bad record: which one, and how to find every other
      std::fprintf(
          err, "%s\n",
          LoadFailureNote(failure, files.league_file, files.bowler_file, request.league).c_str());
    }
    return kBatchFailed;
  }
  const League& league = *loaded.league;
  if (const auto* error = std::get_if<SettingsError>(&settings)) {
    std::fprintf(err, "ptsheet: %s\n", Escaped(SettingsErrorText(*error)).c_str());
    return kBatchBadInput;
  }
  const LeagueSettings effective = EffectiveSettings(std::get<LeagueSettings>(settings), request);

  // Every match read and checked before anything is written. A schedule is
  // read again as its sheets are written, so that no match is kept.
  std::string bytes;                  // the schedule's
  std::vector<ScheduledMatch> given;  // or the matches of --match
  if (request.schedule) {
    ScheduleBytes read = ReadSchedule(*request.schedule);
    if (read.code != 0 || read.too_long) {
      std::fprintf(err, "ptsheet: %s: %s\n", request.schedule->c_str(),
                   read.too_long ? "the schedule is longer than 64 MiB"
                                 : Message(read.code, Location::None).c_str());
      return kBatchBadInput;
    }
    bytes = std::move(read.bytes);
  } else {
    for (const std::string& text : request.matches) {
      ParsedSchedule parsed = ParseMatch(text);
      if (auto* error = std::get_if<ScheduleError>(&parsed)) {
        std::fprintf(err, "--match: %s\n", error->message.c_str());
        return kBatchBadInput;
      }
      given.push_back(std::move(std::get<std::vector<ScheduledMatch>>(parsed).front()));
    }
  }
  // The teams of a match by the league's own names, as far as they are
  // found; the first that is not, as typed, with why.
  struct Unnamed {
    std::string typed;
    NamedTeam named;
  };
  const auto name_teams = [&](ScheduledMatch& m) -> std::optional<Unnamed> {
    std::optional<Unnamed> unnamed;
    for (std::string* team : {&m.team1, &m.team2}) {
      if (team == &m.team2 && (team->empty() || *team == kNoTeam)) continue;
      NamedTeam named = FindNamedTeam(league, *team);
      if (named.team)
        *team = std::move(*named.team);
      else if (!unnamed)
        unnamed = Unnamed{*team, std::move(named)};
    }
    return unnamed;
  };
  // Each match in order to take, its teams named as the league names them,
  // until take returns false.
  std::optional<Unnamed> unnamed;  // of the last match taken
  const auto each_match =
      [&](const std::function<bool(ScheduledMatch &&)>& take) -> std::optional<ScheduleError> {
    const auto named_take = [&](ScheduledMatch&& m) {
      unnamed = name_teams(m);
      return take(std::move(m));
    };
    if (request.schedule) return ForEachScheduledMatch(bytes, named_take);
    for (ScheduledMatch m : given)
      if (!named_take(std::move(m))) break;
    return std::nullopt;
  };
  // A mistake anywhere in the schedule is told before a team the league lacks.
  std::size_t count = 0;
  std::optional<ScheduledMatch> stranger;  // the first match with such a team
  Unnamed stranger_team;
  // Where each team plays first, and each team's second match: a team twice
  // in one night is most likely a typing slip, told once a team.
  std::unordered_map<std::string, std::string> first_match_of;
  std::vector<std::string> played_again;  // the warnings
  const auto where = [&](const ScheduledMatch& m) {
    return request.schedule ? *request.schedule + ":" + std::to_string(m.line)
                            : "--match " + Escaped(m.text);
  };
  if (const std::optional<ScheduleError> error = each_match([&](ScheduledMatch&& m) {
        ++count;
        if (unnamed && !stranger) {
          stranger_team = std::move(*unnamed);
          stranger = std::move(m);
          return true;
        }
        for (const std::string* team : {&m.team1, &m.team2}) {
          if (team == &m.team2 && (team->empty() || *team == kNoTeam)) continue;
          const auto [first, is_new] = first_match_of.try_emplace(*team);
          if (is_new) {
            first->second = where(m);  // made only for a team's first match
          } else if (!first->second.empty()) {
            played_again.push_back(where(m) + ": warning: team \"" + Escaped(cp437_to_utf8(*team)) +
                                   "\" plays twice, also at " + first->second);
            first->second.clear();  // told once
          }
        }
        return true;
      })) {
    std::fprintf(err, "%s:%d: %s\n", request.schedule->c_str(), error->line,
                 error->message.c_str());
    return kBatchBadInput;
  }
  if (count == 0) {
    std::fprintf(err, "%s: no match in the schedule\n", request.schedule->c_str());
    return kBatchBadInput;
  }
  if (stranger) {
    const std::string place = where(*stranger);
    const std::string typed = Escaped(stranger_team.typed);
    if (!stranger_team.named.lacking.empty()) {
      std::fprintf(err,
                   "%s: the team \"%s\" has \"%s\", which the league's characters (CP437) "
                   "lack\n",
                   place.c_str(), typed.c_str(), Escaped(stranger_team.named.lacking).c_str());
      return kBatchBadInput;
    }
    std::string nearest;
    for (const std::string& team : NearestTeams(league, stranger_team.typed))
      nearest += std::string(nearest.empty() ? "; did you mean \"" : "\" or \"") +
                 Escaped(cp437_to_utf8(team));
    if (!nearest.empty()) nearest += "\"?";
    std::fprintf(err, "%s: no team \"%s\" in league %s%s\n", place.c_str(), typed.c_str(),
                 request.league.c_str(), nearest.c_str());
    return kBatchBadInput;
  }
  for (const std::string& warning : played_again) std::fprintf(err, "%s\n", warning.c_str());

  // The runs one after another, each as the print menu makes it.
  const TeamRowIndex index(league);
  const bool pdf_file = request.output == BatchOutput::File && request.file_form == FileForm::Pdf;
  if (pdf_file || request.output == BatchOutput::Printer) {
    // A PDF and a print job are made of every page at once.
    PageLines pages;
    PageMarks marks(pages, effective.pages);
    each_match([&](ScheduledMatch&& m) {
      marks.next_run();
      MakeMatchSheets(league, RunOf(m, request, effective), marks, &index);
      return true;
    });
    std::string note;
    if (pdf_file) {
      if (const int code =
              WritePdfFile(request.output_path, pages.lines, effective.paper.value_or(""), note)) {
        std::fprintf(err, "ptsheet: %s: %s%s%s\n", request.output_path.c_str(),
                     Message(code, Location::None).c_str(), note.empty() ? "" : ": ", note.c_str());
        return kBatchFailed;
      }
      return kBatchDone;
    }
    // Said at once, as lp says it; the wait that follows shown only to
    // someone watching.
    const bool watched = ::isatty(::fileno(err)) == 1;
    bool waiting = false;
    const auto sent = [err, watched, &waiting](const std::string& request_id) {
      std::fprintf(err, "request id is %s (1 file(s))\n", request_id.c_str());
      if (watched) std::fputs("waiting for the printer...", err);
      waiting = watched;
      std::fflush(err);
    };
    std::unique_ptr<Printer> printer =
        make_printer ? make_printer(request.destination, sent) : std::make_unique<NoPrinter>();
    const JobChoices choices{effective.paper.value_or(""), effective.copies};
    const int code = Print(*printer, choices, pages.lines, request.options.eject_page, note);
    if (waiting) std::fputs(code == 0 ? " printed\n" : "\n", err);
    if (code != 0) {
      std::fprintf(err, "ptsheet: printer%s%s: %s%s%s\n", request.destination.empty() ? "" : " ",
                   request.destination.c_str(), Message(code, Location::None).c_str(),
                   note.empty() ? "" : ": ", note.c_str());
      return kBatchFailed;
    }
    return kBatchDone;
  }

  // The text goes out line by line as it is made: the run's memory is that
  // of one sheet, however long the schedule.
  const auto write_runs = [&](StreamedText& text) {
    each_match([&](ScheduledMatch&& m) {
      MakeMatchSheets(league, RunOf(m, request, effective), text, &index);
      return !text.failed();
    });
  };
  switch (request.output) {
    case BatchOutput::StandardOutput: {
      StreamedText text(TextForm::Cap, [out](std::string_view bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
      });
      write_runs(text);
      if (text.failed() || std::fflush(out) != 0) {
        std::fprintf(err, "ptsheet: standard output: %s\n", std::strerror(errno));
        return kBatchFailed;
      }
      return kBatchDone;
    }
    case BatchOutput::File: {
      // The file takes its name only once it is whole (see ReplacingFile); a
      // signal that ends the run meanwhile removes what was written.
      const unfinished_file::RemovedBySignals signals;
      int code = 0;
      std::optional<ReplacingFile> file = ReplacingFile::open_path(request.output_path, code);
      if (file) {
        // A .txt file is the same text for a UTF-8 system, read without iconv.
        StreamedText text(request.file_form == FileForm::Text ? TextForm::Utf8 : TextForm::Cap,
                          [&](std::string_view bytes) { return (code = file->write(bytes)) == 0; });
        write_runs(text);
        if (code == 0) code = file->commit();
      }
      if (code != 0) {
        std::fprintf(err, "ptsheet: %s: %s\n", request.output_path.c_str(),
                     Message(code, Location::None).c_str());
        return kBatchFailed;
      }
      return kBatchDone;
    }
    case BatchOutput::Printer:
    case BatchOutput::None:
      break;
  }
  return kBatchBadInput;  // ParseBatchArgs gives every request an output
}

}  // namespace

int RunBatch(const BatchRequest& request, std::FILE* out, std::FILE* err,
             const BatchPrinterMaker& make_printer) {
  try {
    return Run(request, out, err, make_printer);
  } catch (const std::bad_alloc&) {
    // Whatever was being written is gone again: a file keeps what it held.
    std::fprintf(err, "ptsheet: out of memory\n");
    return kBatchFailed;
  }
}

int RunBatchCommand(const std::vector<std::string>& args, const BatchPrinterMaker& make_printer) {
  auto parsed = ParseBatchArgs(args);
  if (auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "ptsheet: %s\nUsage: ptsheet [--help | --version]\n%s",
                 error->message.c_str(), CommandLineUsage().c_str());
    return kBatchBadInput;
  }
  return RunBatch(std::get<BatchRequest>(parsed), stdout, stderr, make_printer);
}

}  // namespace pt::sheet
