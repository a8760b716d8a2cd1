// The leagues a folder holds: a league is NAME.LDA with its NAME.BDA beside
// it, each found in any case of letters, as the programs look them up.
#pragma once

#include <string>
#include <vector>

namespace pt::sheet {

// The base names of the folder's leagues as its .LDA files spell them, in
// byte order; none when the folder cannot be listed.
std::vector<std::string> LeaguesIn(const std::string& folder);

}  // namespace pt::sheet
