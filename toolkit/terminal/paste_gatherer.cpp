#include "toolkit/terminal/paste_gatherer.h"

#include <utility>

#include "toolkit/console/keys.h"

namespace pt::terminal {
namespace {

// Line ends, tabs, control bytes and extended keys have no place in a field.
bool is_character(const std::string& key) {
  if (key.size() != 1) return false;
  const auto byte = static_cast<unsigned char>(key[0]);
  return byte >= 0x20 && byte != 0x7f;
}

}  // namespace

std::optional<std::string> PasteGatherer::take(std::optional<std::string> key, bool pasting) {
  if (pasting) {
    open_ = true;
    if (key && is_character(*key) && text_.size() < kLongest) text_ += *key;
    return std::nullopt;
  }
  if (!open_) return key;
  open_ = false;
  return keys::pasted(std::exchange(text_, std::string()));
}

}  // namespace pt::terminal
