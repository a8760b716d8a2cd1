/*
 * Reads the spooler's settings from the environment and picks the form a destination gets. A value
 * goes through Setting, which treats unset and empty alike, and form and limit then through a
 * parser that returns nothing for text it cannot use, so the defaults stand unless a parse
 * succeeds. A bad time limit also leaves a fault in the settings.
 */
#include "toolkit/printer/printer_settings.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "toolkit/text/ascii_fold.h"

namespace pt {

namespace {

const char* Setting(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? value : nullptr;
}

std::optional<FormChoice> FormNamed(std::string_view name) {
  if (equals_folded(name, "raw")) return FormChoice::Raw;
  if (equals_folded(name, "pdf")) return FormChoice::Pdf;
  return std::nullopt;
}

// Seconds, a fraction allowed, from kShortestJobLimit to kLongestJobLimit.
std::optional<std::chrono::milliseconds> LimitNamed(const char* text) {
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // A leftover character, like the s of "30s", refuses the whole text. strtod also reads "nan",
  // which would slip through both range comparisons below, so isfinite has to refuse it.
  if (end == text || *end != '\0' || !std::isfinite(seconds)) return std::nullopt;
  if (seconds < kShortestJobLimit || seconds > kLongestJobLimit) return std::nullopt;
  // Rounded to the nearest millisecond: "1.5" gives 1500, "2.0006" gives 2001.
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

}  // namespace

SpoolerSettings SpoolerSettingsFromEnvironment() {
  SpoolerSettings settings;
  if (const char* form = Setting(kPrinterFormVariable)) {
    if (auto choice = FormNamed(form)) settings.form = *choice;
  }
  if (const char* limit = Setting(kPrinterTimeoutVariable)) {
    if (auto value = LimitNamed(limit)) {
      settings.job_limit = *value;
    } else {
      settings.fault = std::string(kPrinterTimeoutVariable) + "=" + limit +
                       " is not a number of seconds from 1 to 3600";
    }
  }
  settings.font = PdfFontFromEnvironment();
  return settings;
}

std::string PdfFontFromEnvironment() {
  const char* font = Setting(kPdfFontVariable);
  return font ? font : pdf::kDefaultFont;
}

PrintForm FormFor(FormChoice choice, std::string_view make_and_model) {
  switch (choice) {
    case FormChoice::Raw:
      return PrintForm::Raw;
    case FormChoice::Pdf:
      return PrintForm::Pdf;
    case FormChoice::ByDestination:
      break;
  }
  // The match is exact, case included; an empty model gets the PDF.
  return make_and_model == kRawMakeAndModel ? PrintForm::Raw : PrintForm::Pdf;
}

}  // namespace pt
