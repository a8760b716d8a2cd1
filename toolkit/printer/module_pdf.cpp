/*
 * Passes PDF requests to the print module's table, loading the module if needed; a failed load
 * comes back as the result's error.
 */
#include "toolkit/printer/module_pdf.h"

#include "toolkit/printer/module_loader.h"

namespace pt {

pdf::PdfResult WritePdfDocument(std::span<const pdf::TextLine> lines, const pdf::PageChoice& page,
                                const std::string& module_path) {
  const PrintModuleLoad load = LoadPrintModule(module_path);
  if (!load.module) {
    pdf::PdfResult failed;
    failed.error = load.fault;
    return failed;
  }
  // The table outlives load: the loader never closes a module it accepted.
  return load.module->write_pdf(lines, page);
}

pdf::PdfResult WritePdfDocument(std::span<const pdf::TextLine> lines, const pdf::PageChoice& page) {
  return WritePdfDocument(lines, page, PrintModulePath());
}

}  // namespace pt
