// The system's paper size: /etc/papersize or PAPERSIZE, through libpaper.
#pragma once

#include <optional>

#include "toolkit/pdf/page_layout.h"

namespace pt::pdf {

// The size of the system's paper, or nothing when libpaper names none it knows.
std::optional<PageSize> SystemPaperSize();

}  // namespace pt::pdf
