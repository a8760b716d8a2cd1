// What a PDF holds, as poppler-utils' tools (pdfinfo, pdftotext, pdffonts,
// pdftoppm) read it: for tests that look at a PDF from the outside.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pt::testing {

// The command's standard output, or nothing when it failed. The arguments
// are file names the test made, put in single quotes.
inline std::optional<std::string> CommandOutput(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

struct PdfFacts {
  int pages = 0;
  double width = 0, height = 0;  // of the first page, in points
};

inline std::optional<PdfFacts> PdfInfo(const std::string& path) {
  const auto out = CommandOutput("pdfinfo " + Quoted(path));
  if (!out) return std::nullopt;
  PdfFacts facts;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Pages:", 0) == 0) facts.pages = std::atoi(line.c_str() + 6);
    if (line.rfind("Page size:", 0) == 0)
      std::sscanf(line.c_str() + 10, " %lf x %lf", &facts.width, &facts.height);
  }
  return facts;
}

// A line with each run of blanks as one blank, none at either end: what
// stays of a line whatever room pdftotext -layout gives the blanks.
inline std::string Squeezed(const std::string& line) {
  std::string out;
  for (const char c : line) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The text of one page (from 1), its lines as pdftotext -layout places them,
// squeezed; empty lines at the end left out.
inline std::vector<std::string> PageText(const std::string& path, int page) {
  const std::string n = std::to_string(page);
  const auto out =
      CommandOutput("pdftotext -layout -f " + n + " -l " + n + " " + Quoted(path) + " -");
  std::vector<std::string> lines;
  if (!out) return lines;
  std::istringstream text(*out);
  for (std::string line; std::getline(text, line, '\n');) {
    if (!line.empty() && line.back() == '\f') line.pop_back();
    lines.push_back(Squeezed(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// pdffonts' table rows (after its two heading lines).
inline std::vector<std::string> FontRows(const std::string& path) {
  const auto out = CommandOutput("pdffonts " + Quoted(path));
  std::vector<std::string> rows;
  if (!out) return rows;
  std::istringstream lines(*out);
  int n = 0;
  for (std::string line; std::getline(lines, line);)
    if (++n > 2 && !line.empty()) rows.push_back(line);
  return rows;
}

// A page rendered in grey at dpi: rows of pixels, 0 black to 255 white.
struct GreyPage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline std::optional<GreyPage> RenderPage(const std::string& path, int page, int dpi) {
  const std::string n = std::to_string(page);
  const auto out = CommandOutput("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + n + " -l " +
                                 n + " " + Quoted(path));
  if (!out) return std::nullopt;
  // A binary PGM: "P5", width, height, the largest value, one blank, the pixels.
  GreyPage grey;
  int largest = 0, consumed = 0;
  if (std::sscanf(out->c_str(), "P5 %d %d %d%n", &grey.width, &grey.height, &largest, &consumed) !=
          3 ||
      largest != 255)
    return std::nullopt;
  const std::size_t start = static_cast<std::size_t>(consumed) + 1;
  const std::size_t size = static_cast<std::size_t>(grey.width) * grey.height;
  if (out->size() < start + size) return std::nullopt;
  grey.pixels.assign(out->begin() + static_cast<long>(start),
                     out->begin() + static_cast<long>(start + size));
  return grey;
}

}  // namespace pt::testing
