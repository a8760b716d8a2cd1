/*
 * Stands in for the keyboard with a script, and turns the screen grid into text for test messages.
 * type() splits a script into keys and press() queues them with the step at which each falls due.
 * read_key() counts its own calls as steps and hands the keys out strictly in order, so a key that
 * is not yet due holds back those behind it.
 */
#include "tests/support/headless_backend.h"

#include <cstdio>
#include <map>

#include "toolkit/console/keys.h"
#include "toolkit/text/cp437.h"

namespace pt {

namespace {
// The map is built once and returned by reference, so iterators from separate calls can be
// compared.
const std::map<std::string, std::string, std::less<>>& named_keys() {
  static const std::map<std::string, std::string, std::less<>> names = [] {
    std::map<std::string, std::string, std::less<>> m = {
        {"ENTER", keys::kEnter},
        {"ESC", keys::kEsc},
        {"BACKSPACE", keys::kBackspace},
        {"SPACE", " "},
        {"TAB", "\t"},
        {"UP", keys::extended(keys::Up)},
        {"DOWN", keys::extended(keys::Down)},
        {"LEFT", keys::extended(keys::Left)},
        {"RIGHT", keys::extended(keys::Right)},
        {"HOME", keys::extended(keys::Home)},
        {"END", keys::extended(keys::End)},
        {"PGUP", keys::extended(keys::PgUp)},
        {"PGDN", keys::extended(keys::PgDn)},
        {"INS", keys::extended(keys::Ins)},
        {"DEL", keys::extended(keys::Del)},
    };
    for (int n = 1; n <= 10; ++n) m["F" + std::to_string(n)] = keys::function_key(n);
    return m;
  }();
  return names;
}
}  // namespace

// Step 0 means no set moment: the key is kept for a read that waits.
void HeadlessBackend::press(std::string key, std::uint64_t at_step) {
  keys_.push_back({std::move(key), at_step});
}

// For example, ENTER AB "F1" ESC@40 queues Enter, then A, B, F and 1 as single characters, then
// Esc for step 40. An unknown name is typed out letter by letter.
void HeadlessBackend::type(std::string_view script) {
  std::size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && script[i] == ' ') ++i;
    if (i >= script.size()) break;
    std::string token;
    bool quoted = script[i] == '"';
    if (quoted) {
      std::size_t end = script.find('"', i + 1);
      // Without a closing quote the text runs to the end of the script.
      if (end == std::string_view::npos) end = script.size();
      token = std::string(script.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      std::size_t end = script.find(' ', i);
      if (end == std::string_view::npos) end = script.size();
      token = std::string(script.substr(i, end - i));
      i = end;
    }
    std::uint64_t at = 0;
    if (!quoted) {
      std::size_t atpos = token.rfind('@');
      // An @ at either end of a token is an ordinary character.
      if (atpos != std::string::npos && atpos > 0 && atpos + 1 < token.size()) {
        at = std::stoull(token.substr(atpos + 1));
        token.resize(atpos);
      }
    }
    auto named = named_keys().find(token);
    if (!quoted && named != named_keys().end()) {
      press(named->second, at);
    } else {
      for (char c : token) press(std::string(1, c), at);
    }
  }
}

std::optional<std::string> HeadlessBackend::read_key(int wait_ms) {
  ++steps_;
  if (keys_.empty()) {
    // Waiting on an empty script would never end, so it throws; a poll just reports no key.
    if (wait_ms != 0) throw ScriptExhausted();
    return std::nullopt;
  }
  Key& next = keys_.front();
  if (next.at_step > 0) {
    if (steps_ < next.at_step) {
      if (wait_ms == 0) return std::nullopt;
      // A wait at step 12 for a key due at 40 moves the count straight to 40.
      steps_ = next.at_step;  // the program idles until the moment comes
    }
  } else if (wait_ms == 0) {
    // Polls leave undated keys in the queue, so a check for a keypress cannot swallow input meant
    // for a later prompt.
    return std::nullopt;
  }
  // The text is moved out first because next refers to the element that pop_front destroys.
  std::string text = std::move(next.text);
  keys_.pop_front();
  return text;
}

std::string row_utf8(const ScreenGrid& grid, int row) { return cp437_to_utf8(grid.row_text(row)); }

// The closing bar makes trailing blanks visible.
std::string dump_screen(const ScreenGrid& grid) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    out += num;
    out += row_utf8(grid, r);
    out += "|\n";
  }
  return out;
}

}  // namespace pt
