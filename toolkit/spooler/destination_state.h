// What the spooler says of a destination before a job is sent to it: where
// its name came from, whether it prints and takes jobs, and, for a name it
// does not have, the names nearest to it.
#pragma once

#include <cups/cups.h>

#include <string>
#include <vector>

namespace pt {

// Where the destination of a job comes from: the name given (a printer
// setting, --printer), else LPDEST or PRINTER, else the spooler's default.
std::string destination_source(const std::string& given);

// Why the destination cannot take a job now, with the command that mends it
// ("LANES is stopped (paused); cupsenable LANES starts it"), or "" when it
// prints and takes jobs; shown is the name the note begins with.
std::string destination_refusal(const cups_dest_t& dest, const std::string& shown);

// The names nearest to name (a letter or two off, case aside), joined with
// "or"; "" when none is near.
std::string nearest_names(const std::string& name, const std::vector<std::string>& names);

}  // namespace pt
