// A job that cannot print, known before anything is sent: it takes the run
// and drops it, and its close gives the failure with the words that say why.
#pragma once

#include <memory>
#include <string>

#include "toolkit/services/host_services.h"

namespace pt {

std::unique_ptr<PrinterJob> make_fault_job(int code, std::string note);

}  // namespace pt
