// One job for a spooler destination: the run is collected while it is
// written (its PDF made page by page into a temporary file) and handed over
// whole at the close, raw or as a PDF of its lines, then followed until it
// has printed.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "toolkit/printer/printer_settings.h"
#include "toolkit/services/host_services.h"
#include "toolkit/services/page_layout.h"

namespace pt {

struct CupsJobPlan {
  std::string destination;
  std::string title;  // the job's name in the queue, and the PDF's title
  PrintForm form = PrintForm::Raw;
  pdf::PageLayout layout;  // the PDF's pages
  std::chrono::milliseconds limit{60000};
  JobSent sent;       // told the job's request id once the spooler created it
  std::string media;  // the job's paper by name; "" for the destination's own
  int copies = 1;
};

std::unique_ptr<PrinterJob> make_cups_job(CupsJobPlan plan);

}  // namespace pt
