#include "toolkit/terminal/escape_filter.h"

namespace pt::terminal {

namespace {
constexpr std::uint32_t kEsc = 27;
constexpr std::uint32_t kBell = 7;
}  // namespace

std::optional<std::string> EscapeFilter::ground(RawKey raw) {
  if (!raw.is_key_code && raw.value == kEsc) {
    state_ = State::Escape;
    return std::nullopt;
  }
  return decode_key(raw);
}

void EscapeFilter::end_csi() {
  if (sequence_ == "200~") pasting_ = true;
  if (sequence_ == "201~") pasting_ = false;
  if (sequence_ == "M") {  // an X10 mouse report: three bytes follow
    state_ = State::MouseX10;
    mouse_bytes_ = 3;
    return;
  }
  state_ = State::Ground;
}

std::optional<std::string> EscapeFilter::feed(RawKey raw) {
  // The start of a mouse report: the rest of it follows as bytes.
  if (raw.is_key_code && static_cast<int>(raw.value) == curses_key_codes().mouse) {
    if (mouse_ == MouseReport::Sgr) {
      state_ = State::Csi;
      sequence_ = "<";
    } else {
      state_ = State::MouseX10;
      mouse_bytes_ = 3;
    }
    return std::nullopt;
  }
  // A key code in the middle of a sequence: the sequence is over, the key counts.
  if (raw.is_key_code && state_ != State::Ground) {
    state_ = State::Ground;
    return decode_key(raw);
  }
  const std::uint32_t c = raw.value;
  // A sequence cut short by a control byte is over: an ESC begins the next
  // one, any other control byte (RETURN) is the key it is.
  if ((state_ == State::Csi || state_ == State::Ss3) && c < 0x20) {
    state_ = State::Ground;
    return ground(raw);
  }
  switch (state_) {
    case State::Ground:
      return ground(raw);
    case State::Escape:
      sequence_.clear();
      string_bytes_ = 0;
      if (c == '[') {
        state_ = State::Csi;
      } else if (c == 'O') {
        state_ = State::Ss3;
      } else if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
        state_ = State::String;  // OSC, DCS, SOS, PM, APC: to BEL or ESC backslash
      } else if (c == kEsc) {
        state_ = State::Escape;  // Alt+ESC: the first one goes
      } else {
        state_ = State::Ground;  // Alt+key: dropped
      }
      return std::nullopt;
    case State::Csi:
      if (c >= 0x40 && c <= 0x7E) {  // the final byte
        sequence_.push_back(static_cast<char>(c));
        end_csi();
      } else if (c >= 0x20 && c <= 0x3F && sequence_.size() < kLongest) {
        sequence_.push_back(static_cast<char>(c));  // parameters and intermediates
      } else {
        state_ = State::Ground;  // not a sequence after all: dropped with its byte
      }
      return std::nullopt;
    case State::Ss3:
      // Parameters (a modifier, as in ESC O 5 P) go with the sequence; a
      // modified key is dropped, a plain one may be the keypad's.
      if (c >= 0x20 && c <= 0x3F && sequence_.size() < kLongest) {
        sequence_.push_back(static_cast<char>(c));
        return std::nullopt;
      }
      state_ = State::Ground;
      if (sequence_.empty()) return keypad_key(c);
      return std::nullopt;
    case State::String:
      if (c == kBell) {
        state_ = State::Ground;
      } else if (c == kEsc) {
        state_ = State::StringEscape;
      } else if (++string_bytes_ > kLongest) {
        state_ = State::Ground;
      }
      return std::nullopt;
    case State::StringEscape:
      state_ = c == '\\' ? State::Ground : State::String;
      return std::nullopt;
    case State::MouseX10:
      if (--mouse_bytes_ <= 0) state_ = State::Ground;
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> EscapeFilter::nothing_follows() {
  const bool bare_escape = state_ == State::Escape;
  state_ = State::Ground;
  if (bare_escape) return decode_key({false, kEsc});
  return std::nullopt;
}

}  // namespace pt::terminal
