// The function keys F1-F10 as the programs see them: a trap per key (a
// handler and whether it is on), the labels, and the keys that came while the
// program was busy, kept for the next poll.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace pt {

class KeyTraps {
 public:
  // A key read between two steps: a trapped key runs its handler now, any
  // other key waits for the next poll.
  void take(std::string key);
  // A key read while the program waits: true when its trap took it (the
  // handler has run to its end).
  bool dispatch(const std::string& key);

  std::optional<std::string> next_waiting();
  // Takes the first waiting key that is key; true when there was one.
  bool take_waiting(const std::string& key);
  // Keys typed while another program had the terminal were meant for it.
  void drop_waiting() { waiting_.clear(); }

  // Keys outside 1-10 are ignored.
  void hide_labels() { labels_hidden_ = true; }
  void set_label(int key, std::string text);
  void arm(int key, std::function<void()> handler);
  void set_on(int key, bool on);
  bool is_on(int key) const { return traps_.at(key - 1).on; }

 private:
  struct Trap {
    std::function<void()> handler;
    bool on = false;
  };

  std::array<Trap, 10> traps_{};
  std::array<std::string, 10> labels_{};
  bool labels_hidden_ = false;
  std::deque<std::string> waiting_;
};

}  // namespace pt
