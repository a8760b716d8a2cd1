// The PDF of a run's lines, made by the print module (see print_module.h).
#pragma once

#include <memory>
#include <span>
#include <string>

#include "toolkit/services/page_choice.h"
#include "toolkit/services/pdf_document.h"
#include "toolkit/services/pdf_result.h"
#include "toolkit/services/text_line.h"

namespace pt {

// A PDF on the pages PageSetUp gives for page, made page by page as its
// lines are given, its bytes handed to sink. A paper named that is not
// known gives no document, the error naming it and papers that are; a
// module that cannot be used neither, the error naming its file and what
// the loader said.
std::unique_ptr<pdf::PdfDocument> open_pdf_document(const pdf::PageChoice& page, pdf::ByteSink sink,
                                                    std::string& error,
                                                    const std::string& module_path);
std::unique_ptr<pdf::PdfDocument> open_pdf_document(const pdf::PageChoice& page, pdf::ByteSink sink,
                                                    std::string& error);

// The PDF of these lines, made whole in memory.
pdf::PdfResult write_pdf_document(std::span<const pdf::TextLine> lines, const pdf::PageChoice& page,
                                  const std::string& module_path);
pdf::PdfResult write_pdf_document(std::span<const pdf::TextLine> lines,
                                  const pdf::PageChoice& page);

}  // namespace pt
