// The location numbers shown in composed error messages are listed for
// readers in docs/locations.md; this keeps the list and the code's table equal.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "toolkit/locations.h"

namespace pt {
namespace {

std::string expected_doc() {
  std::ostringstream out;
  out << "# Location numbers\n\n"
      << "A failure without a message of its own is shown as `ERROR <code> @ LINE  <number>`.\n"
      << "The number names the step that failed:\n\n"
      << "| Number | Program | Step |\n|---|---|---|\n";
  for (const auto& l : kLocations) {
    if (l.loc == Loc::None) continue;
    out << "| " << l.number << " | " << l.program << " | " << l.what << " |\n";
  }
  return out.str();
}

TEST(Locations, NumbersAreUnique) {
  std::set<int> seen;
  for (const auto& l : kLocations) EXPECT_TRUE(seen.insert(l.number).second) << l.number;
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
