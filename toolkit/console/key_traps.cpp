/*
 * Splits incoming keys between trap handlers and a first-in, first-out queue: a function key whose
 * trap is both on and armed runs its handler at once, and whatever dispatch refuses is queued by
 * take until a poll removes it.
 */
#include "toolkit/console/key_traps.h"

#include <algorithm>
#include <utility>

#include "toolkit/console/keys.h"

namespace pt {

namespace {
bool is_function_key(int key) { return key >= 1 && key <= 10; }
}  // namespace

void KeyTraps::take(std::string key) {
  if (dispatch(key)) return;
  waiting_.push_back(std::move(key));
}

bool KeyTraps::dispatch(const std::string& key) {
  const int n = keys::function_key_number(key);
  // An ordinary key gives n = 0, so n > 0 must be tested before traps_ is indexed; F10 gives 10
  // and uses traps_[9].
  if (n > 0 && traps_[n - 1].on && traps_[n - 1].handler) {
    traps_[n - 1].handler();  // runs to its end; may itself be interrupted
    return true;
  }
  return false;
}

std::optional<std::string> KeyTraps::next_waiting() {
  if (waiting_.empty()) return std::nullopt;
  std::string key = std::move(waiting_.front());
  waiting_.pop_front();
  return key;
}

bool KeyTraps::take_waiting(const std::string& key) {
  const auto found = std::find(waiting_.begin(), waiting_.end(), key);
  if (found == waiting_.end()) return false;
  waiting_.erase(found);
  return true;
}

void KeyTraps::set_label(int key, std::string text) {
  if (is_function_key(key)) labels_[key - 1] = std::move(text);
}

void KeyTraps::arm(int key, std::function<void()> handler) {
  if (is_function_key(key)) traps_[key - 1].handler = std::move(handler);
}

void KeyTraps::set_on(int key, bool on) {
  if (is_function_key(key)) traps_[key - 1].on = on;
}

}  // namespace pt
