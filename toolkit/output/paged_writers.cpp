#include "toolkit/output/paged_writers.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/printer/module_pdf.h"
#include "toolkit/printer/printer_settings.h"
#include "toolkit/services/page_choice.h"
#include "toolkit/services/pdf_result.h"
#include "toolkit/text/error_codes.h"
#include "toolkit/text/replacing_file.h"
#include "toolkit/text/unfinished_file.h"

namespace pt::output {

namespace {

// Every line kept, with the page it begins and its role, for the finish.
class WholeDocument : public Writer {
 public:
  void line(std::string_view text, pdf::PageStart start, pdf::LineRole role) override {
    lines_.push_back({std::string(text), start != pdf::PageStart::None, role,
                      start == pdf::PageStart::UnlessItFits});
  }
  bool failed() const override { return false; }
  void abandon() override { lines_.clear(); }

 protected:
  std::vector<pdf::TextLine> lines_;
};

class PdfFileWriter : public WholeDocument {
 public:
  PdfFileWriter(std::string path, std::string paper)
      : path_(std::move(path)), paper_(std::move(paper)) {}

  Outcome finish() override {
    pdf::PageChoice page;
    page.font = pdf_font_from_environment();
    page.title = "Captain sheets";
    page.paper = paper_;
    const unfinished_file::RemovedBySignals signals;
    int code = 0;
    std::string note;
    std::optional<ReplacingFile> file = ReplacingFile::open_path(path_, code, &note);
    if (!file) return {code, note};
    const pdf::PdfResult pdf = write_pdf_document(lines_, page);
    if (pdf.bytes.empty()) return {code::kDeviceFault, pdf.error};
    if ((code = file->write(pdf.bytes)) != 0) return {code, {}};
    return {file->commit(), {}};
  }

 private:
  std::string path_;
  std::string paper_;
};

class PrinterWriter : public WholeDocument {
 public:
  explicit PrinterWriter(const WriterTarget& target)
      : make_printer_(target.make_printer), choices_(target.job), eject_(target.eject_page) {}

  Outcome finish() override {
    const std::unique_ptr<Printer> printer = make_printer_();
    int code = 0;
    std::unique_ptr<PrinterJob> job = printer->open_job(choices_, code);
    if (!job) return {code != 0 ? code : code::kDeviceUnavailable, {}};
    if (code == 0) code = print(*job);
    if (code == 0) code = job->close();
    if (code == 0) return {};
    // A job that only says why the open failed, or one that failed on the way.
    Outcome failed{code, job->note()};
    job->abandon();
    return failed;
  }

 private:
  int print(PrinterJob& job) const {
    int code = 0;
    for (const pdf::TextLine& line : lines_) {
      if (line.unless_it_fits) {
        job.begin_page_unless_it_fits();
      } else if (line.starts_page) {
        job.begin_page();
      }
      job.mark_line(line.role);
      if ((code = job.write(line.text)) != 0 || (code = job.write("\r\n")) != 0) return code;
    }
    return eject_ ? job.write("\f") : 0;
  }

  std::function<std::unique_ptr<Printer>()> make_printer_;
  JobChoices choices_;
  bool eject_;
};

}  // namespace

std::unique_ptr<Writer> make_pdf_file_writer(CharacterForm, const WriterTarget& target) {
  return std::make_unique<PdfFileWriter>(target.path, target.job.paper);
}

std::unique_ptr<Writer> make_printer_writer(CharacterForm, const WriterTarget& target) {
  return std::make_unique<PrinterWriter>(target);
}

}  // namespace pt::output
