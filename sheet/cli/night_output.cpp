#include "sheet/cli/night_output.h"

#include <unistd.h>

#include <string>
#include <utility>

#include "sheet/cli/run_messages.h"
#include "sheet/core/page_marks.h"
#include "sheet/core/sheet_text.h"
#include "toolkit/output/output_forms.h"
#include "toolkit/text/error_codes.h"

namespace pt::sheet {

namespace {

// The lines of a sheet to an output without pages.
class WriterLines : public SheetSink {
 public:
  explicit WriterLines(output::Writer& writer) : writer_(writer) {}
  void line(SheetPart, std::string_view text) override {
    writer_.line(text, pdf::PageStart::None, pdf::LineRole::Body);
  }

 private:
  output::Writer& writer_;
};

// The lines to an output with pages, each marked where PageMarks begins a
// page and with its role there. The writer blanks the control bytes of the
// league's texts for it.
class WriterPages : public PagedSink {
 public:
  explicit WriterPages(output::Writer& writer) : writer_(writer) {}
  void line(SheetPart part, std::string_view text, pdf::PageStart start) override {
    writer_.line(text, start, RoleOnPages(part));
  }

 private:
  output::Writer& writer_;
};

const output::OutputForm& FormOf(const NightOutput& output) {
  if (output.output == BatchOutput::StandardOutput) return output::kStandardOutput;
  if (output.output == BatchOutput::Printer) return output::kPrinterJob;
  return output::file_output(output.file_form);
}

// Every run's sheets to the writer, until a line fails to reach it. A text
// goes out line by line as it is made: the run's memory is that of one
// sheet, however long the schedule.
void FeedRuns(const League& league, const NightRuns& runs, const output::OutputForm& form,
              SheetPages pages, output::Writer& writer, const TeamRowIndex* index) {
  if (writer.failed()) return;
  if (!form.has_pages) {
    WriterLines lines(writer);
    runs([&](const MatchRequest& match) {
      MakeMatchSheets(league, match, lines, index);
      return !writer.failed();
    });
    return;
  }
  WriterPages paged(writer);
  PageMarks marks(paged, pages);
  runs([&](const MatchRequest& match) {
    marks.next_run();
    MakeMatchSheets(league, match, marks, index);
    return !writer.failed();
  });
}

// What err is told of the printer: the request id at once, as lp says it;
// the wait that follows shown only to someone watching.
struct PrinterWatch {
  std::FILE* err;
  bool watched = ::isatty(::fileno(err)) == 1;
  bool waiting = false;
  void sent(const std::string& request_id) {
    std::fprintf(err, "request id is %s (1 file(s))\n", request_id.c_str());
    if (watched) std::fputs("waiting for the printer...", err);
    waiting = watched;
    std::fflush(err);
  }
};

output::WriterTarget TargetOf(const NightOutput& output, std::FILE* out,
                              const BatchPrinterMaker& make_printer, PrinterWatch& watch) {
  output::WriterTarget target;
  target.path = output.path;
  target.stream = out;
  target.make_printer = [&output, &make_printer, &watch]() -> std::unique_ptr<Printer> {
    if (!make_printer) return std::make_unique<NoPrinter>();
    return make_printer(output.destination,
                        [&watch](const std::string& request_id) { watch.sent(request_id); });
  };
  target.job = JobChoices{output.paper, output.copies};
  target.eject_page = output.eject_page;
  return target;
}

std::string WhereOf(const NightOutput& output) {
  return output.output == BatchOutput::Printer
             ? "printer" + (output.destination.empty() ? "" : " " + output.destination)
             : output.path;
}

// "ptsheet: WHERE: WHY" for an output that failed.
void ReportFailure(const NightOutput& output, const output::Outcome& outcome, std::FILE* err) {
  if (output.output == BatchOutput::StandardOutput) {
    std::fprintf(err, "ptsheet: standard output: %s\n", outcome.note.c_str());
    return;
  }
  std::fprintf(err, "ptsheet: %s: %s\n", WhereOf(output).c_str(),
               CodeText(outcome.code, outcome.note).c_str());
}

}  // namespace

int WriteNight(const League& league, const NightRuns& runs, const NightOutput& output,
               std::FILE* out, std::FILE* err, const BatchPrinterMaker& make_printer,
               const TeamRowIndex* index) {
  if (output.output == BatchOutput::None) return kBatchBadInput;  // ParseBatchArgs gives one
  const output::OutputForm& form = FormOf(output);
  PrinterWatch watch{err};
  const std::unique_ptr<output::Writer> writer =
      form.make_writer(form.characters, TargetOf(output, out, make_printer, watch));
  FeedRuns(league, runs, form, output.pages, *writer, index);
  const output::Outcome outcome = writer->finish();
  if (watch.waiting) std::fputs(outcome.code == 0 ? " printed\n" : "\n", err);
  if (outcome.code == 0) {
    if (!outcome.notice.empty())
      std::fprintf(err, "ptsheet: %s: %s\n", WhereOf(output).c_str(), outcome.notice.c_str());
    return kBatchDone;
  }
  ReportFailure(output, outcome, err);
  return kBatchFailed;
}

}  // namespace pt::sheet
