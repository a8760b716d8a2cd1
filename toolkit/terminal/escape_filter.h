// Escape sequences the key table does not know. Curses turns the sequences
// of known keys into key codes; any other sequence (a paste of "ESC [ 2 J",
// a mouse report, an OSC string, Alt+key) arrives as ESC and its bytes. Taken
// as keys, the ESC would back out of the screen and the bytes would land in
// the next field, so a whole sequence is read and dropped. A bare ESC is a
// key when nothing follows it at once. Text pasted between the bracketed-paste
// markers is taken as typed. The numeric keypad's application-mode keys
// (ESC O q for 1) are the keys they type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/terminal/key_decoder.h"

namespace pt::terminal {

// How the terminal starts a mouse report, which curses turns into its mouse
// key code and leaves the rest of the report to follow: "ESC [ <" and
// parameters up to M or m (SGR), or "ESC [ M" and three bytes (X10).
enum class MouseReport { Sgr, X10 };

class EscapeFilter {
 public:
  explicit EscapeFilter(MouseReport mouse = MouseReport::X10) : mouse_(mouse) {}

  // The key for what arrived, or nothing (part of a sequence, or dropped).
  std::optional<std::string> feed(RawKey raw);
  // True after an ESC that may begin a sequence: the caller looks whether
  // more input is there at once, and calls nothing_follows() when not.
  bool escape_pending() const { return state_ == State::Escape; }
  // True inside any sequence. Its bytes come in one burst; when the input
  // pauses inside one (Alt+Shift+X sends ESC X, which opens a string that
  // no typing ends), the caller calls nothing_follows() and the keys after
  // the pause are keys.
  bool sequence_pending() const { return state_ != State::Ground; }
  // The ESC was a key after all; a sequence cut short is dropped.
  std::optional<std::string> nothing_follows();
  bool pasting() const { return pasting_; }

 private:
  enum class State { Ground, Escape, Csi, Ss3, String, StringEscape, MouseX10 };
  static constexpr std::size_t kLongest = 4096;  // a sequence longer than this is over

  std::optional<std::string> ground(RawKey raw);
  void end_csi();

  MouseReport mouse_;
  State state_ = State::Ground;
  std::string sequence_;          // the bytes of a sequence after ESC [ or ESC O
  int mouse_bytes_ = 0;           // left of an X10 mouse report
  std::size_t string_bytes_ = 0;  // of an OSC or DCS string so far
  bool pasting_ = false;
};

}  // namespace pt::terminal
