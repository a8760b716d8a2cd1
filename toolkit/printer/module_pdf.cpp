#include "toolkit/printer/module_pdf.h"

#include "toolkit/printer/module_loader.h"

namespace pt {

pdf::PdfResult write_pdf_document(std::span<const pdf::TextLine> lines, const pdf::PageChoice& page,
                                  const std::string& module_path) {
  const PrintModuleLoad load = load_print_module(module_path);
  if (!load.module) {
    pdf::PdfResult failed;
    failed.error = load.fault;
    return failed;
  }
  return load.module->write_pdf(lines, page);
}

pdf::PdfResult write_pdf_document(std::span<const pdf::TextLine> lines,
                                  const pdf::PageChoice& page) {
  return write_pdf_document(lines, page, print_module_path());
}

}  // namespace pt
