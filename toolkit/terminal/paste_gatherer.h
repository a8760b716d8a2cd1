// Gathers what the escape filter reads between a paste's start and end marks
// into one paste key (keys::pasted): a pasted line end would answer a
// question and a pasted digit pick a menu item, so a paste is never keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace pt::terminal {

class PasteGatherer {
 public:
  // key: what the filter gave for one input (maybe nothing); pasting: the
  // filter's state after it. The key to hand on: key itself outside a paste,
  // nothing inside one, and the paste key once it has ended.
  std::optional<std::string> take(std::optional<std::string> key, bool pasting);

 private:
  static constexpr std::size_t kLongest = 4096;  // the rest of a longer paste is dropped

  bool open_ = false;
  std::string text_;
};

}  // namespace pt::terminal
