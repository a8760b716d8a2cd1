#include "toolkit/output/paged_writers.h"

#include <optional>
#include <string>
#include <utility>

#include "toolkit/output/line_spool.h"
#include "toolkit/printer/module_pdf.h"
#include "toolkit/printer/printer_settings.h"
#include "toolkit/services/page_choice.h"
#include "toolkit/services/pdf_document.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/replacing_file.h"
#include "toolkit/text/unfinished_file.h"

namespace pt::output {

namespace {

pdf::TextLine LineOf(std::string_view text, pdf::PageStart start, pdf::LineRole role) {
  return {std::string(text), start != pdf::PageStart::None, role,
          start == pdf::PageStart::UnlessItFits};
}

// Each page written to the file as soon as it is set.
class PdfFileWriter : public Writer {
 public:
  PdfFileWriter(std::string path, std::string paper)
      : path_(std::move(path)), paper_(std::move(paper)) {}

  void line(std::string_view text, pdf::PageStart start, pdf::LineRole role) override {
    if (open() && !failed()) pdf_->line(LineOf(text, start, role));
  }
  // A file that cannot be opened is told at the finish.
  bool failed() const override { return write_code_ != 0; }

  Outcome finish() override {
    if (!open()) return refused_;
    const pdf::PdfResult pdf = pdf_->finish();
    pdf_.reset();
    if (failed()) return {write_code_, {}};
    if (!pdf.error.empty()) return {code::kDeviceFault, pdf.error};
    Outcome done{file_->commit(), {}};
    file_.reset();
    if (done.code == 0) done.notice = MatchesApartNotice(pdf.matches_apart);
    return done;
  }

  void abandon() override {
    dropping_ = true;
    pdf_.reset();
    file_.reset();
  }

 private:
  // The file first, so that one that may not be written is told as such
  // before the print module is loaded; then the document on it. At the
  // first line, or at the finish of a run without lines.
  bool open() {
    if (std::exchange(opening_, false)) {
      int code = 0;
      std::string note;
      if (std::optional<ReplacingFile> opened = ReplacingFile::open_path(path_, code, &note))
        file_.emplace(std::move(*opened));
      if (!file_) {
        refused_ = {code, note};
        return false;
      }
      pdf::PageChoice page;
      page.font = pdf_font_from_environment();
      page.title = "Captain sheets";
      page.paper = paper_;
      std::string error;
      pdf_ = open_pdf_document(
          page, [this](std::string_view bytes) { return put(bytes); }, error);
      if (!pdf_) {
        refused_ = {code::kDeviceFault, error};
        file_.reset();
      }
    }
    return pdf_ != nullptr;
  }

  bool put(std::string_view bytes) {
    if (dropping_ || failed()) return !failed();
    write_code_ = file_->write(bytes);
    return !failed();
  }

  std::string path_;
  std::string paper_;
  // Declared before the file: the handlers stay until the unfinished file has gone.
  unfinished_file::RemovedBySignals signals_;
  std::optional<ReplacingFile> file_;
  std::unique_ptr<pdf::PdfDocument> pdf_;  // after the file, which it writes to at its end
  bool opening_ = true;
  bool dropping_ = false;  // abandoned: the document's last bytes go nowhere
  int write_code_ = 0;
  Outcome refused_;  // why the file or the document could not be opened
};

// The lines kept in a temporary file until the finish, when the printer is
// made and its job given them.
class PrinterWriter : public Writer {
 public:
  explicit PrinterWriter(const WriterTarget& target)
      : make_printer_(target.make_printer), choices_(target.job), eject_(target.eject_page) {}

  void line(std::string_view text, pdf::PageStart start, pdf::LineRole role) override {
    spool_.add(text, start, role);
  }
  bool failed() const override { return spool_.failed(); }
  void abandon() override { spool_.clear(); }

  Outcome finish() override {
    if (spool_.failed()) return {code::kIoError, spool_.failure()};
    const std::unique_ptr<Printer> printer = make_printer_();
    int code = 0;
    std::unique_ptr<PrinterJob> job = printer->open_job(choices_, code);
    if (!job) return {code != 0 ? code : code::kDeviceUnavailable, {}};
    if (code == 0) code = print(*job);
    if (code == 0) code = job->close();
    if (code == 0) return {0, {}, MatchesApartNotice(job->matches_apart())};
    // A job that only says why the open failed, or one that failed on the way.
    Outcome failed{code,
                   code == code::kIoError && spool_.failed() ? spool_.failure() : job->note()};
    job->abandon();
    return failed;
  }

 private:
  int print(PrinterJob& job) {
    const int code =
        spool_.replay([&job](std::string_view text, pdf::PageStart start, pdf::LineRole role) {
          if (start == pdf::PageStart::UnlessItFits) {
            job.begin_page_unless_it_fits();
          } else if (start == pdf::PageStart::Always) {
            job.begin_page();
          }
          job.mark_line(role);
          int failure = job.write(text);
          return failure != 0 ? failure : job.write("\r\n");
        });
    if (code != 0) return code;
    return eject_ ? job.write("\f") : 0;
  }

  std::function<std::unique_ptr<Printer>()> make_printer_;
  JobChoices choices_;
  bool eject_;
  LineSpool spool_;
};

}  // namespace

std::string MatchesApartNotice(int matches) {
  if (matches <= 0) return {};
  const bool one = matches == 1;
  return std::to_string(matches) + (one ? " match does" : " matches do") +
         " not fit on one page even in " + std::to_string(int(pdf::kSmallestMatchSize)) +
         "-point type: each of " + (one ? "its" : "their") + " sheets has a page of its own";
}

std::unique_ptr<Writer> make_pdf_file_writer(CharacterForm, const WriterTarget& target) {
  return std::make_unique<PdfFileWriter>(target.path, target.job.paper);
}

std::unique_ptr<Writer> make_printer_writer(CharacterForm, const WriterTarget& target) {
  return std::make_unique<PrinterWriter>(target);
}

}  // namespace pt::output
