#include "toolkit/printer/printer_settings.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace pt {

namespace {

const char* Setting(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value ? value : nullptr;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<FormChoice> FormNamed(std::string_view name) {
  if (SameLetters(name, "raw")) return FormChoice::Raw;
  if (SameLetters(name, "pdf")) return FormChoice::Pdf;
  return std::nullopt;
}

// Seconds, a fraction allowed; at least a tenth of a second, at most a day.
std::optional<std::chrono::milliseconds> LimitNamed(const char* text) {
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(seconds)) return std::nullopt;
  if (seconds < 0.1 || seconds > 86400) return std::nullopt;
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

}  // namespace

SpoolerSettings SpoolerSettingsFromEnvironment() {
  SpoolerSettings settings;
  if (const char* form = Setting(kPrinterFormVariable)) {
    if (auto choice = FormNamed(form)) settings.form = *choice;
  }
  if (const char* limit = Setting(kPrinterTimeoutVariable)) {
    if (auto value = LimitNamed(limit)) settings.job_limit = *value;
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
  return make_and_model == kRawMakeAndModel ? PrintForm::Raw : PrintForm::Pdf;
}

}  // namespace pt
