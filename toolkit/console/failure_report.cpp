/*
 * Passes failures to the sink and, under a fault plan, counts the failable operations and makes
 * the chosen one fail.
 */
#include "toolkit/console/failure_report.h"

#include <stdexcept>
#include <string>

namespace pt {

void FailureReport::set_plan(FaultPlan* plan) { plan_ = plan; }

std::optional<Failure> FailureReport::plan_fails(Location loc) {
  ++plan_->count;
  plan_->sites.push_back(loc);
  // The count is raised first, so with fail_at 3 just the third operation fails, and 0 never
  // matches.
  if (plan_->count != plan_->fail_at) return std::nullopt;
  return fail(plan_->code, loc);
}

Failure FailureReport::fail(int code, Location loc) {
  if (!sink_) throw std::runtime_error("console failure " + std::to_string(code));
  sink_->fail(code, loc);
  return Failure{code, loc};
}

}  // namespace pt
