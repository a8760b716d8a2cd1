// What the spooler's jobs are made of, and the settings that change it: the
// form a destination gets, how long a job may take to print, and the font
// of the PDF.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/services/page_layout.h"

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

// The time limit PT_PRINTER_TIMEOUT may set, in seconds.
inline constexpr double kShortestJobLimit = 1;
inline constexpr double kLongestJobLimit = 3600;

// Told a job's request id ("OFFICE-12") once the spooler has created it,
// before the job is followed to its end.
using JobSent = std::function<void(const std::string& request_id)>;

struct SpoolerSettings {
  FormChoice form = FormChoice::ByDestination;
  std::chrono::milliseconds job_limit{60000};
  std::string font = pdf::kDefaultFont;
  // A setting that cannot be used, said in words ("" when none): every job
  // fails with it rather than wait a limit nobody asked for.
  std::string fault;
  JobSent sent;  // told each job's request id; may be empty
};

// The settings of the environment; an unset or empty value keeps its
// default, an unreadable form too. A time limit that is not a number of
// seconds from 1 to 3600 keeps the default and is the settings' fault.
SpoolerSettings spooler_settings_from_environment();

// The PDF's font as the environment names it (PT_PDF_FONT), else the default.
std::string pdf_font_from_environment();

// make_and_model: the destination's printer-make-and-model ("" when it has none).
PrintForm form_for(FormChoice choice, std::string_view make_and_model);

}  // namespace pt
