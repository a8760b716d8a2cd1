#include "sheet/cli/night_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheet/core/page_marks.h"
#include "sheet/core/sheet_text.h"
#include "toolkit/printer/module_pdf.h"
#include "toolkit/printer/printer_settings.h"
#include "toolkit/services/page_choice.h"
#include "toolkit/services/pdf_result.h"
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

// paper: a paper name for the pages ("" for the system's); one that is not
// known makes no file.
int WritePdfFile(const std::string& path, const std::vector<pdf::TextLine>& lines,
                 const std::string& paper, std::string& error) {
  pdf::PageChoice page;
  page.font = pdf_font_from_environment();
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
  const pdf::PdfResult pdf = write_pdf_document(lines, page);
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

}  // namespace

int WriteNight(const League& league, const NightRuns& runs, const NightOutput& output,
               std::FILE* out, std::FILE* err, const BatchPrinterMaker& make_printer,
               const TeamRowIndex* index) {
  const bool pdf_file = output.output == BatchOutput::File && output.file_form == FileForm::Pdf;
  if (pdf_file || output.output == BatchOutput::Printer) {
    // A PDF and a print job are made of every page at once.
    PageLines pages;
    PageMarks marks(pages, output.pages);
    runs([&](const MatchRequest& match) {
      marks.next_run();
      MakeMatchSheets(league, match, marks, index);
      return true;
    });
    std::string note;
    if (pdf_file) {
      if (const int code = WritePdfFile(output.path, pages.lines, output.paper, note)) {
        std::fprintf(err, "ptsheet: %s: %s%s%s\n", output.path.c_str(),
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
        make_printer ? make_printer(output.destination, sent) : std::make_unique<NoPrinter>();
    const JobChoices choices{output.paper, output.copies};
    const int code = Print(*printer, choices, pages.lines, output.eject_page, note);
    if (waiting) std::fputs(code == 0 ? " printed\n" : "\n", err);
    if (code != 0) {
      std::fprintf(err, "ptsheet: printer%s%s: %s%s%s\n", output.destination.empty() ? "" : " ",
                   output.destination.c_str(), Message(code, Location::None).c_str(),
                   note.empty() ? "" : ": ", note.c_str());
      return kBatchFailed;
    }
    return kBatchDone;
  }

  // The text goes out line by line as it is made: the run's memory is that
  // of one sheet, however long the schedule.
  const auto write_runs = [&](StreamedText& text) {
    runs([&](const MatchRequest& match) {
      MakeMatchSheets(league, match, text, index);
      return !text.failed();
    });
  };
  switch (output.output) {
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
      std::optional<ReplacingFile> file = ReplacingFile::open_path(output.path, code);
      if (file) {
        // A .txt file is the same text for a UTF-8 system, read without iconv.
        StreamedText text(output.file_form == FileForm::Text ? TextForm::Utf8 : TextForm::Cap,
                          [&](std::string_view bytes) { return (code = file->write(bytes)) == 0; });
        write_runs(text);
        if (code == 0) code = file->commit();
      }
      if (code != 0) {
        std::fprintf(err, "ptsheet: %s: %s\n", output.path.c_str(),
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

}  // namespace pt::sheet
