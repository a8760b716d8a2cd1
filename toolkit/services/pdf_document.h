// A PDF made as its lines come: each page is set and handed to the sink once
// it is full (a long document's later pages a part of them at a time), so a
// document's memory is that of a page (or of a match whose sheets share one)
// however long it is.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/services/pdf_result.h"
#include "toolkit/services/text_line.h"

namespace pt::pdf {

// Takes the document's bytes as they are made; false when they could not be
// kept, which fails the document.
using ByteSink = std::function<bool(std::string_view bytes)>;

class PdfDocument {
 public:
  virtual ~PdfDocument() = default;
  virtual void line(const TextLine& line) = 0;
  // Sets what is held and ends the document. Its bytes have gone to the
  // sink, so the result's are empty; error says why the document failed.
  virtual PdfResult finish() = 0;
};

// The PDF of these lines made whole in memory, by the document open(sink,
// error) gives (null, with error, for none).
template <class Open>
PdfResult WholePdf(std::span<const TextLine> lines, const Open& open) {
  PdfResult result;
  std::string bytes;
  const ByteSink keep = [&bytes](std::string_view more) {
    bytes.append(more);
    return true;
  };
  const std::unique_ptr<PdfDocument> pdf = open(keep, result.error);
  if (!pdf) return result;
  for (const TextLine& line : lines) pdf->line(line);
  result = pdf->finish();
  if (result.error.empty()) result.bytes = std::move(bytes);
  return result;
}

}  // namespace pt::pdf
