// The print stack (the PDF writer with cairo, pango and fontconfig, the
// paper of libpaper, the CUPS client) lives in a module the program opens
// at its first print or PDF, so that a run that never prints neither loads
// nor links it. The module and the program are built together; the module's
// one C entry point gives this table, whose version the program checks
// before it uses anything else in it.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "toolkit/printer/printer_settings.h"
#include "toolkit/services/host_services.h"
#include "toolkit/services/page_choice.h"
#include "toolkit/services/pdf_document.h"
#include "toolkit/services/pdf_result.h"
#include "toolkit/services/text_line.h"

namespace pt {

// Changes whenever the table or a type it passes changes.
inline constexpr int kPrintModuleVersion = 6;
inline constexpr const char* kPrintModuleEntry = "pt_print_module";

// A spooler printer's making: the queue asked for ("" for the spooler's own
// choice), the job's name and the settings.
struct SpoolerPlan {
  std::string destination;
  std::string job_title;
  SpoolerSettings settings;
};

struct PrintModule {
  int version;  // kPrintModuleVersion of the module's build: the first member always
  // A PDF on the pages PageSetUp gives for page, made page by page as its
  // lines are given, its bytes handed to sink. Null, with error, for a paper
  // named that is not known or a font that is not installed.
  std::unique_ptr<pdf::PdfDocument> (*open_pdf)(const pdf::PageChoice& page, pdf::ByteSink sink,
                                                std::string& error);
  // A printer whose jobs go to the CUPS spooler; null in a build without it.
  std::unique_ptr<Printer> (*make_spooler_printer)(const SpoolerPlan& plan);
};

}  // namespace pt

// The module's entry point, named kPrintModuleEntry: its table, for the
// program's life.
extern "C" const pt::PrintModule* pt_print_module();
