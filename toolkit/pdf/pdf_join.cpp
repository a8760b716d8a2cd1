#include "toolkit/pdf/pdf_join.h"

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "toolkit/text/host_files.h"

namespace pt::pdf {

namespace {

// A cross-reference line: ten digits of offset, five of generation, the
// kind and a two-byte end of line.
constexpr std::size_t kXrefLine = 20;
constexpr std::string_view kFreeHead = "0000000000 65535 f \n";
constexpr std::string_view kFree = "0000000000 00000 f \n";
// The end of a part (from startxref on) is well within this.
constexpr long kTailBytes = 1024;

constexpr const char* kUnreadable = "a part of the PDF could not be read back";
constexpr const char* kWriteFailed = "the PDF could not be written";

bool IsSpace(char c) { return std::strchr(" \t\r\n\f", c) != nullptr || c == '\0'; }
bool IsDelimiter(char c) { return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr; }
bool IsRegular(char c) { return !IsSpace(c) && !IsDelimiter(c); }

bool IsNumber(std::string_view token) {
  return !token.empty() && token.size() <= 10 &&
         std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint64_t NumberOf(std::string_view token) {
  std::uint64_t n = 0;
  std::from_chars(token.data(), token.data() + token.size(), n);
  return n;
}

// The tokens of object text: names with their slash, keywords, numbers,
// strings whole (so that nothing in a string is taken for a reference) and
// lone delimiters; comments are stepped over.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}
  // Empty at the end.
  std::string_view next();

 private:
  void skip_while_regular() {
    while (at_ < text_.size() && IsRegular(text_[at_])) ++at_;
  }
  void skip_string();

  std::string_view text_;
  std::size_t at_ = 0;
};

std::string_view Tokens::next() {
  while (at_ < text_.size() && (IsSpace(text_[at_]) || text_[at_] == '%')) {
    if (text_[at_++] != '%') continue;
    while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
  }
  if (at_ == text_.size()) return {};
  const std::size_t start = at_++;
  const char c = text_[start];
  if (c == '/') {
    skip_while_regular();
  } else if (c == '(') {
    skip_string();
  } else if (c == '<' && at_ < text_.size() && text_[at_] != '<') {
    at_ = std::min(text_.size(), text_.find('>', at_) + 1);  // a hex string
  } else if ((c == '<' || c == '>') && at_ < text_.size() && text_[at_] == c) {
    ++at_;
  } else if (IsRegular(c)) {
    skip_while_regular();
  }
  return text_.substr(start, at_ - start);
}

// From just after the opening parenthesis to just after its closing one:
// parentheses nest, a backslash escapes the next byte.
void Tokens::skip_string() {
  for (int depth = 1; at_ < text_.size() && depth > 0; ++at_) {
    if (text_[at_] == '\\')
      ++at_;
    else if (text_[at_] == '(')
      ++depth;
    else if (text_[at_] == ')')
      --depth;
  }
  at_ = std::min(at_, text_.size());
}

// The cross-reference entries from at (after "xref") to "trailer", into
// offsets; false when they are not a classic table.
bool ReadEntries(std::string_view text, std::size_t at, std::vector<std::uint64_t>& offsets) {
  for (;;) {
    Tokens tokens(text.substr(at));
    const std::string_view first = tokens.next();
    if (first == "trailer") return true;
    const std::string_view count = tokens.next();
    if (!IsNumber(first) || !IsNumber(count)) return false;
    at = static_cast<std::size_t>(count.data() + count.size() - text.data());
    while (at < text.size() && IsSpace(text[at]) && text[at] != '\n') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    const std::uint64_t from = NumberOf(first), n = NumberOf(count);
    if (from > text.size() || text.size() - at < n * kXrefLine) return false;
    if (offsets.size() < from + n) offsets.resize(from + n);
    for (std::uint64_t i = 0; i < n; ++i, at += kXrefLine) {
      const std::string_view line = text.substr(at, kXrefLine);
      if (!IsNumber(line.substr(0, 10)) || (line[17] != 'n' && line[17] != 'f')) return false;
      offsets[from + i] = line[17] == 'n' ? NumberOf(line.substr(0, 10)) : 0;
    }
  }
}

bool ReadAt(std::FILE* file, std::uint64_t from, std::uint64_t to, std::string& into) {
  into.resize(to - from);
  return fseeko(file, static_cast<off_t>(from), SEEK_SET) == 0 &&
         std::fread(into.data(), 1, into.size(), file) == into.size();
}

std::string XrefLine(std::uint64_t offset) {
  std::array<char, kXrefLine + 1> line{};
  std::snprintf(line.data(), line.size(), "%010llu 00000 n \n",
                static_cast<unsigned long long>(offset));
  return std::string(line.data(), kXrefLine);
}

std::string Ref(std::uint32_t number) { return std::to_string(number) + " 0 R"; }

}  // namespace

Spill::Spill() : file_(std::tmpfile()) {}

Spill::~Spill() {
  if (file_ != nullptr) std::fclose(file_);
}

bool Spill::add(std::string_view bytes) {
  failed_ = failed_ || file_ == nullptr ||
            std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
  return !failed_;
}

bool Spill::replace(std::uint64_t offset, std::string_view bytes) {
  failed_ = failed_ || file_ == nullptr || std::fflush(file_) != 0 ||
            fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0;
  add(bytes);
  failed_ = failed_ || fseeko(file_, 0, SEEK_END) != 0;
  return !failed_;
}

bool Spill::copy_to(const ByteSink& put) {
  if (failed_ || std::fflush(file_) != 0 || fseeko(file_, 0, SEEK_SET) != 0) return false;
  std::array<char, 65536> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file_)) > 0;)
    if (!put(std::string_view(buffer.data(), n))) return false;
  return std::ferror(file_) == 0 && fseeko(file_, 0, SEEK_END) == 0;
}

PartTable ReadPartTable(std::FILE* part, std::uint64_t skipped, std::string& error) {
  PartTable table;
  error = "a part of the PDF has no cross-reference table that can be read";
  std::string text;
  if (fseeko(part, 0, SEEK_END) != 0) return table;
  const std::uint64_t end = static_cast<std::uint64_t>(ftello(part));
  if (!ReadAt(part, end - std::min<std::uint64_t>(end, kTailBytes), end, text)) return table;
  const std::size_t start = text.rfind("startxref");
  if (start == std::string::npos) return table;
  Tokens tokens(std::string_view(text).substr(start + 9));
  const std::string_view at = tokens.next();
  if (!IsNumber(at) || NumberOf(at) < skipped || NumberOf(at) - skipped >= end) return table;
  table.xref = NumberOf(at);
  if (!ReadAt(part, table.xref - skipped, end, text) || text.rfind("xref", 0) != 0 ||
      !ReadEntries(text, 4, table.offsets))
    return table;
  const std::string_view trailer = std::string_view(text).substr(text.find("trailer"));
  table.root = static_cast<std::uint32_t>(NumberAfter(trailer, "/Root"));
  table.info = static_cast<std::uint32_t>(NumberAfter(trailer, "/Info"));
  if (table.root == 0 || table.root >= table.offsets.size() || table.info >= table.offsets.size())
    return table;
  error.clear();
  return table;
}

bool Renumber(std::string_view object, const std::vector<std::uint32_t>& number, std::string& out) {
  out.clear();
  Tokens tokens(object);
  std::size_t copied = 0;
  std::string_view last, before_last;
  for (std::string_view token; !(token = tokens.next()).empty();) {
    if (token == "stream") break;  // its data is copied as it is
    if ((token == "R" || token == "obj") && IsNumber(last) && IsNumber(before_last)) {
      const std::uint64_t old = NumberOf(before_last);
      if (old >= number.size() || number[old] == 0) return false;
      const auto at = static_cast<std::size_t>(before_last.data() - object.data());
      out.append(object.substr(copied, at - copied)).append(std::to_string(number[old]));
      copied = at + before_last.size();
    }
    before_last = last;
    last = token;
  }
  out.append(object.substr(copied));
  return true;
}

std::uint64_t NumberAfter(std::string_view object, std::string_view key) {
  Tokens tokens(object);
  for (std::string_view token; !(token = tokens.next()).empty() && token != "stream";) {
    if (token != key) continue;
    const std::string_view value = tokens.next();
    return IsNumber(value) ? NumberOf(value) : 0;
  }
  return 0;
}

PdfJoin::PdfJoin(ByteSink sink, std::uint64_t sent) : sink_(std::move(sink)), written_(sent) {}

bool PdfJoin::put(std::string_view bytes) {
  written_ += bytes.size();
  return sink_(bytes);
}

std::string PdfJoin::add(std::FILE* part) {
  // The first part's bytes before sent lie in the sink at the same offsets.
  const std::uint64_t skipped = first_ ? written_ : 0;
  std::string error;
  const PartTable table = ReadPartTable(part, skipped, error);
  if (!error.empty()) return error;
  if (first_) {
    catalog_ = table.root;
    info_ = table.info;
    root_ = static_cast<std::uint32_t>(table.offsets.size());
    next_ = root_ + 1;
  }
  number_ = numbers_of(table);
  error = add_objects(part, table, skipped);
  if (!error.empty()) return error;
  if (!put_xref_lines(table)) return temporary_file_failure(errno);
  first_ = false;
  return {};
}

// The first part keeps its numbers; a later one's follow those written, in
// its own order, without its catalog and information.
std::vector<std::uint32_t> PdfJoin::numbers_of(const PartTable& table) const {
  std::vector<std::uint32_t> number(table.offsets.size(), 0);
  std::uint32_t next = next_;
  for (std::uint32_t old = 1; old < number.size(); ++old) {
    if (table.offsets[old] == 0) continue;
    if (first_)
      number[old] = old;
    else if (old != table.root && old != table.info)
      number[old] = next++;
  }
  return number;
}

// The part's objects in the order they lie in it, each from its offset to
// the next one's (the last to the table).
std::string PdfJoin::add_objects(std::FILE* part, const PartTable& table, std::uint64_t skipped) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  placed_.assign(table.offsets.size(), 0);
  for (std::uint32_t old = 1; old < table.offsets.size(); ++old) {
    const std::uint64_t at = table.offsets[old];
    if (at >= skipped && at != 0) order.emplace_back(at, old);
    placed_[old] = at;  // where an object of the first part that was sent lies
  }
  std::sort(order.begin(), order.end());
  const auto end_of = [&](std::size_t i) {
    return i + 1 < order.size() ? order[i + 1].first : table.xref;
  };
  const auto catalog = std::find_if(
      order.begin(), order.end(), [&](const auto& object) { return object.second == table.root; });
  if (catalog == order.end() ||
      !ReadAt(part, catalog->first - skipped,
              end_of(static_cast<std::size_t>(catalog - order.begin())) - skipped, chunk_))
    return kUnreadable;
  const auto pages = static_cast<std::uint32_t>(NumberAfter(chunk_, "/Pages"));
  if (pages == 0 || pages >= table.offsets.size() || table.offsets[pages] < skipped)
    return kUnreadable;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!ReadAt(part, order[i].first - skipped, end_of(i) - skipped, chunk_)) return kUnreadable;
    const std::string error = put_object(chunk_, order[i].second, table, pages);
    if (!error.empty()) return error;
  }
  return {};
}

// One object of the part as the whole has it: the part's page tree under
// the root, the first part's catalog the whole's, later catalogs and
// information left out.
std::string PdfJoin::put_object(std::string_view object, std::uint32_t old, const PartTable& table,
                                std::uint32_t pages) {
  if (number_[old] == 0) return {};
  placed_[old] = written_;
  if (old == table.root)
    return put(std::to_string(old) + " 0 obj\n<< /Type /Catalog\n   /Pages " + Ref(root_) +
               "\n>>\nendobj\n")
               ? ""
               : kWriteFailed;
  if (!Renumber(object, number_, text_)) return kUnreadable;
  if (old == pages) {
    const std::size_t end = text_.rfind(">>");
    if (end == std::string::npos) return kUnreadable;
    text_.insert(end, "   /Parent " + Ref(root_) + "\n");
    pages_ += NumberAfter(text_, "/Count");
    if (!kids_.add(" " + Ref(number_[old]))) return temporary_file_failure(errno);
  }
  return put(text_) ? "" : kWriteFailed;
}

// The part's lines of the whole's cross-reference table, in number order:
// for the first part, from the table's free head on, and a line kept for
// the root page tree.
bool PdfJoin::put_xref_lines(const PartTable& table) {
  bool ok = true;
  if (first_) {
    ok = xref_lines_.add(kFreeHead);
    for (std::uint32_t old = 1; old < table.offsets.size() && ok; ++old)
      ok = xref_lines_.add(number_[old] != 0 ? XrefLine(placed_[old]) : std::string(kFree));
    return ok && xref_lines_.add(kFree);
  }
  for (std::uint32_t old = 1; old < table.offsets.size() && ok; ++old)
    if (number_[old] != 0) ok = xref_lines_.add(XrefLine(placed_[old]));
  next_ += static_cast<std::uint32_t>(
      std::count_if(number_.begin(), number_.end(), [](std::uint32_t n) { return n != 0; }));
  return ok;
}

std::string PdfJoin::finish() {
  if (!xref_lines_.replace(std::uint64_t{root_} * kXrefLine, XrefLine(written_)))
    return temporary_file_failure(errno);
  const ByteSink put = [this](std::string_view bytes) { return this->put(bytes); };
  if (!put(std::to_string(root_) + " 0 obj\n<< /Type /Pages\n   /Kids [") || !kids_.copy_to(put) ||
      !put(" ]\n   /Count " + std::to_string(pages_) + "\n>>\nendobj\n"))
    return kWriteFailed;
  const std::uint64_t xref = written_;
  std::string trailer =
      "trailer\n<< /Size " + std::to_string(next_) + "\n   /Root " + Ref(catalog_) + "\n";
  if (info_ != 0) trailer += "   /Info " + Ref(info_) + "\n";
  trailer += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  if (!put("xref\n0 " + std::to_string(next_) + "\n") || !xref_lines_.copy_to(put) || !put(trailer))
    return kWriteFailed;
  return {};
}

}  // namespace pt::pdf
