#include "sheet/sheet_state.h"

#include "toolkit/numbers.h"

namespace pt::sheet {

int SheetProgram::BowlerCount() const {
  // The product is taken in single precision, like the counts themselves.
  const float product = TeamCount * BowlersPerTeam;
  return to_integer(product);
}

}  // namespace pt::sheet
