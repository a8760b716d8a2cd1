// The location numbers shown in composed error messages are listed for
// readers in docs/locations.md; this keeps the list and the programs' tables
// equal.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>

#include "launcher/locations.h"
#include "sheet/screens/locations.h"

namespace pt {
namespace {

// Both programs' tables, in the order the document lists them.
constexpr std::span<const LocationInfo> kTables[] = {sheet::kLocations, launcher::kLocations};

std::string expected_doc() {
  std::ostringstream out;
  out << "# Location numbers\n\n"
      << "A failure without a message of its own is shown as `ERROR <code> @ LINE  <number>`.\n"
      << "The number names the step that failed:\n\n"
      << "| Number | Program | Step |\n|---|---|---|\n";
  for (const auto& table : kTables) {
    for (const auto& l : table) {
      out << "| " << l.loc.number << " | " << l.program << " | " << l.what << " |\n";
    }
  }
  return out.str();
}

// A number names one step of one program; 0 is no step at all.
TEST(Locations, NumbersAreUniqueAcrossBothPrograms) {
  std::set<int> seen;
  for (const auto& table : kTables) {
    for (const auto& l : table) {
      EXPECT_NE(l.loc, Location::None) << l.what;
      EXPECT_TRUE(seen.insert(l.loc.number).second) << l.loc.number;
    }
  }
}

TEST(Locations, DocumentListsEveryStep) {
  std::ifstream in(std::string(PT_SOURCE_DIR) + "/docs/locations.md");
  std::stringstream doc;
  doc << in.rdbuf();
  const std::string want = expected_doc();
  if (doc.str() != want) {
    std::ofstream(std::string(PT_BINARY_DIR) + "/locations.md") << want;
    FAIL() << "docs/locations.md is out of date; the current table was written to " << PT_BINARY_DIR
           << "/locations.md:\n"
           << want;
  }
}

}  // namespace
}  // namespace pt
