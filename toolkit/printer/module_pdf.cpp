/*
 * Makes PDFs through the print module's table, so this code needs no PDF library itself. The
 * whole-document functions hand pdf::WholePdf a callback that opens a document by way of
 * open_pdf_document, where the module is loaded; the overloads without a path use
 * print_module_path.
 */
#include "toolkit/printer/module_pdf.h"

#include <utility>

#include "toolkit/printer/module_loader.h"

namespace pt {

std::unique_ptr<pdf::PdfDocument> open_pdf_document(const pdf::PageChoice& page, pdf::ByteSink sink,
                                                    std::string& error,
                                                    const std::string& module_path) {
  const PrintModuleLoad load = load_print_module(module_path);
  if (!load.module) {
    error = load.fault;
    return nullptr;
  }
  // The document's code lives in the module; load_print_module does not close a module it has
  // returned, so the document may outlive this call.
  return load.module->open_pdf(page, std::move(sink), error);
}

std::unique_ptr<pdf::PdfDocument> open_pdf_document(const pdf::PageChoice& page, pdf::ByteSink sink,
                                                    std::string& error) {
  return open_pdf_document(page, std::move(sink), error, print_module_path());
}

pdf::PdfResult write_pdf_document(std::span<const pdf::TextLine> lines, const pdf::PageChoice& page,
                                  const std::string& module_path) {
  return pdf::WholePdf(lines, [&](const pdf::ByteSink& sink, std::string& error) {
    return open_pdf_document(page, sink, error, module_path);
  });
}

pdf::PdfResult write_pdf_document(std::span<const pdf::TextLine> lines,
                                  const pdf::PageChoice& page) {
  return write_pdf_document(lines, page, print_module_path());
}

}  // namespace pt
