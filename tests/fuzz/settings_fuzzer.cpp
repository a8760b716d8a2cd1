// Reads a league's settings file made of the fuzzer's bytes. Whatever they
// hold, the read must end with settings whose every value is in its range,
// or with an error whose one line names the file and holds no control
// character: the message reaches a terminal as it is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "sheet/core/league_settings.h"

namespace {

void Require(bool holds, const char* what, const std::string& text) {
  if (holds) return;
  std::fprintf(stderr, "%s: %s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pt::sheet::SettingsResult result = pt::sheet::ParseLeagueSettings(text, "FUZZ.toml");
  if (const auto* error = std::get_if<pt::sheet::SettingsError>(&result)) {
    const std::string line = pt::sheet::SettingsErrorText(*error);
    Require(line.rfind("FUZZ.toml", 0) == 0, "the error does not name the file", line);
    Require(error->line >= 1, "a file's text with an error on no line", line);
    for (const char c : line)
      Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control byte", line);
    return 0;
  }
  const auto& settings = std::get<pt::sheet::LeagueSettings>(result);
  if (const auto& rule = settings.handicap) {
    Require(rule->percent >= 1 && rule->percent <= 100, "percent out of range", "");
    Require(rule->basis >= 1 && rule->basis <= 300, "basis out of range", "");
    Require(!rule->maximum || (*rule->maximum >= 0 && *rule->maximum <= 300),
            "maximum out of range", "");
  }
  Require(settings.copies >= 1 && settings.copies <= 100, "copies out of range", "");
  Require(!settings.paper || (!settings.paper->empty() && settings.paper->size() <= 32),
          "a paper name out of range", settings.paper.value_or(""));
  return 0;
}
