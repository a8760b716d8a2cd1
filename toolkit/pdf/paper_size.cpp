#include "toolkit/pdf/paper_size.h"

#include <paper.h>

#include <cstdlib>

namespace pt::pdf {

std::optional<PageSize> SystemPaperSize() {
  paperinit();
  std::optional<PageSize> size;
  // systempapername gives a copy the caller frees; paperinfo's entry is the library's.
  if (char* name = systempapername()) {
    if (const paper* info = paperinfo(name)) {
      const double width = paperpswidth(info), height = paperpsheight(info);
      if (width > 0 && height > 0) size = PageSize{width, height};
    }
    std::free(name);
  }
  paperdone();
  return size;
}

}  // namespace pt::pdf
