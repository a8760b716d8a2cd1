/*
 * Reads the spooler's settings from the environment and picks the form a destination gets. A form
 * name it does not know is dropped without a word, while a bad time limit travels on as fault
 * text, which SpoolerPrinter::open_job looks at before it loads the module. In form_for a forced
 * choice wins, and only ByDestination looks at the make and model.
 */
#include "toolkit/printer/printer_settings.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "toolkit/text/ascii_fold.h"

namespace pt {

namespace {

const char* setting(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? value : nullptr;
}

std::optional<FormChoice> form_named(std::string_view name) {
  if (equals_folded(name, "raw")) return FormChoice::Raw;
  if (equals_folded(name, "pdf")) return FormChoice::Pdf;
  return std::nullopt;
}

// Seconds, a fraction allowed, from kShortestJobLimit to kLongestJobLimit.
std::optional<std::chrono::milliseconds> limit_named(const char* text) {
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // NaN would pass both range tests below, as its comparisons are false, so isfinite must refuse
  // it here. "60s" fails on the s left over.
  if (end == text || *end != '\0' || !std::isfinite(seconds)) return std::nullopt;
  if (seconds < kShortestJobLimit || seconds > kLongestJobLimit) return std::nullopt;
  // Rounded to the nearest millisecond: "2.5" gives 2500.
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

}  // namespace

SpoolerSettings spooler_settings_from_environment() {
  SpoolerSettings settings;
  if (const char* form = setting(kPrinterFormVariable)) {
    if (auto choice = form_named(form)) settings.form = *choice;
  }
  if (const char* limit = setting(kPrinterTimeoutVariable)) {
    if (auto value = limit_named(limit)) {
      settings.job_limit = *value;
    } else {
      settings.fault = std::string(kPrinterTimeoutVariable) + "=" + limit +
                       " is not a number of seconds from 1 to 3600";
    }
  }
  settings.font = pdf_font_from_environment();
  return settings;
}

std::string pdf_font_from_environment() {
  const char* font = setting(kPdfFontVariable);
  return font ? font : pdf::kDefaultFont;
}

PrintForm form_for(FormChoice choice, std::string_view make_and_model) {
  switch (choice) {
    case FormChoice::Raw:
      return PrintForm::Raw;
    case FormChoice::Pdf:
      return PrintForm::Pdf;
    case FormChoice::ByDestination:
      break;
  }
  // The match is exact, case included; an empty model gets PDF.
  return make_and_model == kRawMakeAndModel ? PrintForm::Raw : PrintForm::Pdf;
}

}  // namespace pt
