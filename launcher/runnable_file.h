// Whether a file is a program this host can start: an executable ELF image
// or an executable script with "#!". A folder, a DOS image ("MZ"), a file
// without the execute permission or one that cannot be read is not, however
// it is named.
#pragma once

#include <string>

namespace pt::launcher {

bool RunsOnThisHost(const std::string& path);

}  // namespace pt::launcher
