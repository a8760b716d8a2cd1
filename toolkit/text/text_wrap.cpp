#include "toolkit/text/text_wrap.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pt {

namespace {

bool is_blank_line(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Fills words into lines of at most width characters.
class Filler {
 public:
  Filler(std::string& out, std::size_t width) : out_(out), width_(width) {}

  void add(std::string_view word) {
    if (!line_.empty() && line_.size() + 1 + word.size() <= width_) {
      line_ += ' ';
      line_.append(word);
      return;
    }
    finish();
    while (word.size() > width_) {
      out_.append(word.substr(0, width_));
      out_ += '\n';
      word.remove_prefix(width_);
    }
    line_.assign(word);
  }

  void finish() {
    if (line_.empty()) return;
    out_.append(line_);
    out_ += '\n';
    line_.clear();
  }

 private:
  std::string& out_;
  std::size_t width_;
  std::string line_;
};

void add_words(Filler& filler, std::string_view line) {
  for (;;) {
    const std::size_t begin = line.find_first_not_of(' ');
    if (begin == std::string_view::npos) return;
    line.remove_prefix(begin);
    const std::size_t end = std::min(line.find(' '), line.size());
    filler.add(line.substr(0, end));
    line.remove_prefix(end);
  }
}

// A laid-out line: as it is when it fits, else broken at blanks, each piece
// after the first eight columns further in than the line (at most half the
// width, so that every piece still carries some of the text).
void add_laid_out(std::string& out, std::string_view line, std::size_t width) {
  const std::size_t indent = line.find_first_not_of(' ');
  const std::string hang(std::min(indent + 8, width / 2), ' ');
  std::string rest(line.substr(0, line.find_last_not_of(' ') + 1));
  std::size_t text_start = indent;
  while (rest.size() > width) {
    const std::size_t blank = rest.rfind(' ', width);
    std::size_t piece = width;  // no blank to break at: the word is cut
    if (blank != std::string::npos && blank > text_start)
      piece = rest.find_last_not_of(' ', blank) + 1;
    const std::size_t next = rest.find_first_not_of(' ', piece);
    out.append(rest, 0, piece);
    out += '\n';
    rest = hang + rest.substr(next);
    text_start = hang.size();
  }
  out += rest;
  out += '\n';
}

}  // namespace

std::string wrap_text(std::string_view text, std::size_t width) {
  std::string out;
  Filler paragraph(out, std::max<std::size_t>(width, 1));
  for (const std::string_view line : lines_of(text)) {
    if (is_blank_line(line)) {
      paragraph.finish();
      out += '\n';
    } else if (line.front() == ' ') {
      paragraph.finish();
      add_laid_out(out, line, std::max<std::size_t>(width, 2));
    } else {
      add_words(paragraph, line);
    }
  }
  paragraph.finish();
  return out;
}

std::string list_that_fits(std::string_view lead, const std::vector<std::string>& names,
                           std::size_t width) {
  std::string list(lead);
  const auto more = [&list](std::size_t left) {
    const bool blank = list.empty() || list.back() == ' ';
    return (blank ? "" : " ") + ("and " + std::to_string(left) + " more");
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string next = (i == 0 ? "" : ", ") + names[i];
    const std::size_t left = names.size() - i - 1;
    // Room for this name and, when some follow it, for saying how many.
    if (list.size() + next.size() + (left == 0 ? 0 : more(left).size()) > width)
      return list + more(left + 1);
    list += next;
  }
  return list;
}

}  // namespace pt
