#include "toolkit/pdf/paper_size.h"

#include <paper.h>

#include <cstdlib>

namespace pt::pdf {

namespace {

std::optional<PageSize> SizeOf(const paper* info) {
  if (!info) return std::nullopt;
  const double width = paperpswidth(info), height = paperpsheight(info);
  if (width <= 0 || height <= 0) return std::nullopt;
  return PageSize{width, height};
}

}  // namespace

std::optional<PageSize> SystemPaperSize() {
  paperinit();
  std::optional<PageSize> size;
  // systempapername gives a copy the caller frees; paperinfo's entry is the library's.
  if (char* name = systempapername()) {
    size = SizeOf(paperinfo(name));
    std::free(name);
  }
  paperdone();
  return size;
}

std::optional<PageSize> PaperSizeNamed(const std::string& name) {
  paperinit();
  std::optional<PageSize> size = SizeOf(paperinfo(name.c_str()));
  paperdone();
  return size;
}

std::string UnknownPaper(const std::string& name) {
  if (name.empty() || PaperSizeNamed(name)) return {};
  // The commonest papers; libpaper knows many more.
  return "unknown paper \"" + name + "\": try A4, letter, legal, A3 or A5";
}

}  // namespace pt::pdf
