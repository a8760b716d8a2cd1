// Paper sizes: the system's (/etc/papersize or PAPERSIZE) and those known by
// name, through libpaper.
#pragma once

#include <optional>
#include <string>

#include "toolkit/services/page_layout.h"

namespace pt::pdf {

// The size of the system's paper, or nothing when libpaper names none it knows.
std::optional<PageSize> SystemPaperSize();

// The size of the paper of this name ("A4", "letter"; any case), or nothing
// when libpaper does not know it.
std::optional<PageSize> PaperSizeNamed(const std::string& name);

// Why a paper name cannot be used, with names that can: "" for a name
// libpaper knows, and for none ("").
std::string UnknownPaper(const std::string& name);

}  // namespace pt::pdf
