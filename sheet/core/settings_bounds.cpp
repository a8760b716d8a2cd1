#include "sheet/core/settings_bounds.h"

namespace pt::sheet {

namespace {

// Where the text first leaves the bounds, and how.
struct OutOfBounds {
  int line;
  std::string reason;
};

// One pass over the text as TOML lays it out: keys (before "=", and inside
// inline tables), table headings, and the lists and inline tables of values.
// Strings and comments are passed over, since their dots and brackets are
// text; nothing else of the syntax is checked.
class BoundsScan {
 public:
  explicit BoundsScan(std::string_view text) : text_(text) {}

  std::optional<OutOfBounds> run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++at_;
      } else if (c == '\n') {
        ++at_;
        ++line_;
        if (open_.empty()) key_next_ = true;
      } else if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (key_next_ && open_.empty() && c == '[') {
        if (auto fault = Heading()) return fault;
      } else if (key_next_ && c != '}') {
        if (auto fault = Key()) return fault;
      } else if (auto fault = ValueByte(c)) {
        return fault;
      }
    }
    return std::nullopt;
  }

 private:
  // A key up to its "=": its parts are its dots, and one.
  std::optional<OutOfBounds> Key() {
    const int line = line_;
    std::size_t parts = 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"' || c == '\'') {
        SkipString();
        continue;
      }
      if (c == '\n' || c == '}' || c == ',') break;  // no "=": the parser tells
      ++at_;
      if (c == '=') break;
      if (c == '.') ++parts;
    }
    key_next_ = false;
    if (parts <= kMostKeyParts) return std::nullopt;
    return OutOfBounds{line, "has a key of more than " + std::to_string(kMostKeyParts) +
                                 " dotted parts, where a setting's key has at most two "
                                 "(handicap.percent); settings are lines such as percent = 90 "
                                 "under [handicap]"};
  }

  // "[a.b]" or "[[a.b]]": the parts of its name.
  std::optional<OutOfBounds> Heading() {
    std::size_t parts = 1;
    for (++at_; at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n';) {
      if (text_[at_] == '"' || text_[at_] == '\'') {
        SkipString();
        continue;
      }
      if (text_[at_++] == '.') ++parts;
    }
    key_next_ = false;
    if (parts <= kMostKeyParts) return std::nullopt;
    return OutOfBounds{line_, "has a table heading of more than " + std::to_string(kMostKeyParts) +
                                  " dotted parts, where the settings' tables are [handicap] and "
                                  "[sheets]"};
  }

  std::optional<OutOfBounds> ValueByte(char c) {
    if (c == '"' || c == '\'') {
      SkipString();
      return std::nullopt;
    }
    ++at_;
    if (c == '[' || c == '{') {
      open_ += c;
      key_next_ = c == '{';
      if (open_.size() > kDeepestNesting)
        return OutOfBounds{line_, "holds lists or tables nested more than " +
                                      std::to_string(kDeepestNesting) +
                                      " deep, where a setting is one value such as percent = 90"};
    } else if ((c == ']' || c == '}') && !open_.empty()) {
      open_.pop_back();
    } else if (c == ',' && !open_.empty() && open_.back() == '{') {
      key_next_ = true;
    }
    return std::nullopt;
  }

  // From a quote to past the string it opens: '...', "..." with its escapes,
  // or the same tripled, which may run over lines. One left open ends at
  // its line's end (single) or at the text's (tripled).
  void SkipString() {
    const char quote = text_[at_];
    const bool tripled = text_.substr(at_, 3) == std::string(3, quote);
    at_ += tripled ? 3 : 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        if (!tripled) return;
        ++line_;
      }
      if (c == '\\' && quote == '"' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n') {
        at_ += 2;
        continue;
      }
      if (c == quote && (!tripled || text_.substr(at_, 3) == std::string(3, quote))) {
        at_ += tripled ? 3 : 1;
        return;
      }
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::string open_;      // the lists ('[') and inline tables ('{') open, innermost last
  bool key_next_ = true;  // a key comes next: at a line's start, or in an inline table
};

}  // namespace

std::optional<SettingsError> SettingsOutOfBounds(std::string_view text,
                                                 const std::string& file_name) {
  const std::optional<OutOfBounds> fault = BoundsScan(text).run();
  if (!fault) return std::nullopt;
  return SettingsError{file_name, fault->line, "", fault->reason};
}

}  // namespace pt::sheet
