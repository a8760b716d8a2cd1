// What the spooler's jobs are made of, and the settings that change it: the
// form a destination gets, how long a job may take to print, and the font
// of the PDF.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "toolkit/pdf/page_layout.h"

namespace pt {

enum class PrintForm {
  Raw,  // the run's bytes as written: code page 437, CR LF, the form feed
  Pdf,  // a PDF the program makes of the run's lines
};

enum class FormChoice {
  ByDestination,  // raw for a queue without a driver, PDF for every other one
  Raw,
  Pdf,
};

// "raw" or "pdf": forces that form on every spooler destination.
inline constexpr const char* kPrinterFormVariable = "PT_PRINTER_FORM";
// Seconds a job may take from its hand-over to the spooler until it has printed.
inline constexpr const char* kPrinterTimeoutVariable = "PT_PRINTER_TIMEOUT";
// The monospace font family of the PDF.
inline constexpr const char* kPdfFontVariable = "PT_PDF_FONT";

// How the spooler names a queue that has no driver: the bytes go to the
// printer unchanged.
inline constexpr std::string_view kRawMakeAndModel = "Local Raw Printer";

struct SpoolerSettings {
  FormChoice form = FormChoice::ByDestination;
  std::chrono::milliseconds job_limit{60000};
  std::string font = pdf::kDefaultFont;
};

// The settings of the environment; an unset, empty or unreadable value keeps
// its default.
SpoolerSettings SpoolerSettingsFromEnvironment();

// The PDF's font as the environment names it (PT_PDF_FONT), else the default.
std::string PdfFontFromEnvironment();

// make_and_model: the destination's printer-make-and-model ("" when it has none).
PrintForm FormFor(FormChoice choice, std::string_view make_and_model);

}  // namespace pt
