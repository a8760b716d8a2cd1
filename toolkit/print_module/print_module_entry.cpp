// The print module's side of print_module.h: its entry point and table.
#include <string>
#include <utility>

#include "toolkit/pdf/page_setup.h"
#include "toolkit/pdf/paper_size.h"
#include "toolkit/pdf/pdf_writer.h"
#include "toolkit/printer/print_module.h"

#ifdef PT_WITH_CUPS
#include "toolkit/spooler/cups_printer.h"
#endif

namespace pt {
namespace {

std::unique_ptr<pdf::PdfDocument> open_pdf_on_pages(const pdf::PageChoice& page, pdf::ByteSink sink,
                                                    std::string& error) {
  // The assignment also clears an error left from before when the paper is known, and an unknown
  // one returns before PageSetUp sees it.
  if (error = pdf::UnknownPaper(page.paper); !error.empty()) return nullptr;
  return pdf::OpenPdf(pdf::PageSetUp(page), std::move(sink), error);
}

#ifdef PT_WITH_CUPS
std::unique_ptr<Printer> make_spooler_printer(const SpoolerPlan& plan) {
  return std::make_unique<CupsPrinter>(plan.job_title, plan.settings, plan.destination);
}
#else
// Same name as the function above, so the table's initializer compiles in both builds; without
// PT_WITH_CUPS its entry is null.
constexpr std::nullptr_t make_spooler_printer = nullptr;
#endif

constexpr PrintModule kTable{kPrintModuleVersion, open_pdf_on_pages, make_spooler_printer};

}  // namespace
}  // namespace pt

// C linkage keeps the symbol's name unmangled; the table is static, so callers must not free it.
extern "C" __attribute__((visibility("default"))) const pt::PrintModule* pt_print_module() {
  return &pt::kTable;
}
