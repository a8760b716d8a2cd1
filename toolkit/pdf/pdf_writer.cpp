#include "toolkit/pdf/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/pdf/page_flow.h"
#include "toolkit/pdf/pdf_join.h"
#include "toolkit/text/cp437.h"
#include "toolkit/text/host_files.h"

namespace pt::pdf {

namespace {

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using OwnedObject = std::unique_ptr<T, Unref>;

using Surface = Owned<cairo_surface_t, cairo_surface_destroy>;
using Cairo = Owned<cairo_t, cairo_destroy>;
using FontOptions = Owned<cairo_font_options_t, cairo_font_options_destroy>;
using FontDescription = Owned<PangoFontDescription, pango_font_description_free>;
using FontMetrics = Owned<PangoFontMetrics, pango_font_metrics_unref>;

// One font map for the program's life, so the fonts fontconfig found and
// loaded serve every later PDF. Held here rather than as pango's default of
// the thread, whose end nobody sees; the program writes PDFs on one thread.
PangoFontMap* FontMap() {
  static PangoFontMap* const map = pango_cairo_font_map_new();
  return map;
}

// Unhinted metrics and glyph positions that are not rounded to whole points:
// at 80 columns a rounding of each advance would add up to columns of error.
void SetExactLayout(PangoContext* context) {
  const FontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options.get());
  pango_context_set_round_glyph_positions(context, FALSE);
}

FontDescription FontOfSize(const std::string& family, double size) {
  FontDescription font(pango_font_description_new());
  pango_font_description_set_family(font.get(), family.c_str());
  pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
  return font;
}

// Fontconfig always finds some font; only a monospace one keeps the columns.
bool IsMonospace(PangoContext* context, const PangoFontDescription* font) {
  const OwnedObject<PangoFont> loaded(
      pango_font_map_load_font(pango_context_get_font_map(context), context, font));
  if (!loaded) return false;
  PangoFontFace* face = pango_font_get_face(loaded.get());
  return face && pango_font_family_is_monospace(pango_font_face_get_family(face));
}

Grid GridOf(PangoContext* context, const PageLayout& layout) {
  // The advance, measured over ten glyphs at a large size.
  constexpr double kProbeSize = 100;
  const FontDescription probe = FontOfSize(layout.font, kProbeSize);
  const OwnedObject<PangoLayout> text(pango_layout_new(context));
  pango_layout_set_font_description(text.get(), probe.get());
  pango_layout_set_text(text.get(), "MMMMMMMMMM", -1);
  PangoRectangle logical{};
  pango_layout_get_extents(text.get(), nullptr, &logical);
  const double advance_em = logical.width / double(PANGO_SCALE) / 10 / kProbeSize;

  Grid grid{};
  const double width = layout.paper.width - 2 * layout.margin;
  grid.font_size = width / (layout.columns * advance_em);
  const FontDescription font = FontOfSize(layout.font, grid.font_size);
  const FontMetrics metrics(pango_context_get_metrics(context, font.get(), nullptr));
  grid.ascent = pango_font_metrics_get_ascent(metrics.get()) / double(PANGO_SCALE);
  grid.pitch = grid.ascent + pango_font_metrics_get_descent(metrics.get()) / double(PANGO_SCALE);
  const double height = layout.paper.height - 2 * layout.margin;
  grid.lines_per_page = std::max(1, static_cast<int>(std::floor(height / grid.pitch)));
  return grid;
}

// The cairo context of the page being set: of a new part once the one so
// far has its pages.
class PartContexts {
 public:
  virtual ~PartContexts() = default;
  virtual cairo_t* page() = 0;
  // The page has been shown.
  virtual void shown() = 0;
};

// Draws the lines of each page with cairo: each in the grid's size or,
// longer than the columns, in the size that makes it as wide as they are.
class CairoPages : public PageSurface {
 public:
  CairoPages(PartContexts& parts, PangoContext* context, const PageLayout& layout)
      : parts_(parts), layout_(layout), text_(pango_layout_new(context)) {}

  void set_line(const std::string& cp437, int row, const Grid& grid) override {
    cairo_t* cr = parts_.page();
    if (cp437.empty()) return;
    const std::size_t glyphs = cp437.size();
    const std::size_t columns = static_cast<std::size_t>(std::max(1, layout_.columns));
    const double size =
        glyphs > columns ? grid.font_size * double(columns) / double(glyphs) : grid.font_size;
    if (size != size_) {
      const FontDescription font = FontOfSize(layout_.font, size);
      pango_layout_set_font_description(text_.get(), font.get());
      size_ = size;
    }
    const std::string utf8 = cp437_to_utf8(cp437);
    pango_layout_set_text(text_.get(), utf8.data(), static_cast<int>(utf8.size()));
    cairo_move_to(cr, layout_.margin, layout_.margin + grid.ascent + row * grid.pitch);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(text_.get(), 0));
  }

  // cairo writes the page out to the stream here.
  void end_page() override {
    cairo_show_page(parts_.page());
    parts_.shown();
  }

 private:
  PartContexts& parts_;
  const PageLayout& layout_;
  const OwnedObject<PangoLayout> text_;
  double size_ = 0;  // of the layout's font; none yet
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The document as one cairo document while it has at most part_pages pages:
// its bytes go to the sink as cairo makes them, as they would without parts.
// A page past them ends that part, which is joined, and begins the next;
// from then on cairo writes each part to a temporary file that the join
// reads once the part is full.
class StreamedPdf : public PdfDocument, public PartContexts {
 public:
  StreamedPdf(const PageLayout& layout, ByteSink sink, int part_pages)
      : layout_(layout),
        sink_(std::move(sink)),
        part_pages_(std::max(1, part_pages)),
        context_(pango_font_map_create_context(FontMap())) {
    start_part();
    SetExactLayout(context_.get());
  }

  // Fails when the font is not a monospace one fontconfig has.
  std::string start() {
    const FontDescription probe = FontOfSize(layout_.font, 12);
    if (!IsMonospace(context_.get(), probe.get()))
      return "no monospace font \"" + layout_.font + "\" is installed";
    grid_ = GridOf(context_.get(), layout_);
    pages_.emplace(*this, context_.get(), layout_);
    flow_.emplace(*pages_, grid_, layout_.paper.height - 2 * layout_.margin,
                  layout_.smallest_match_size);
    return {};
  }

  void line(const TextLine& line) override { flow_->take(line); }

  PdfResult finish() override {
    PdfResult result;
    flow_->end();
    result.error = end_part();
    if (join_ && result.error.empty()) result.error = join_->finish();
    if (!result.error.empty()) return result;
    result.pages = flow_->pages();
    result.matches_apart = flow_->matches_apart();
    result.lines_per_page = grid_.lines_per_page;
    result.font_size = grid_.font_size;
    result.pitch = grid_.pitch;
    return result;
  }

  cairo_t* page() override {
    if (shown_ == part_pages_) next_part();
    return cr_.get();
  }
  void shown() override { ++shown_; }

 private:
  static cairo_status_t Put(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<StreamedPdf*>(closure);
    const std::string_view bytes(reinterpret_cast<const char*>(data), length);
    if (!self->error_.empty()) return CAIRO_STATUS_WRITE_ERROR;
    if (self->part_file_)
      return std::fwrite(data, 1, length, self->part_file_.get()) == length
                 ? CAIRO_STATUS_SUCCESS
                 : CAIRO_STATUS_WRITE_ERROR;
    self->sent_ += length;
    return self->sink_(bytes) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }

  void start_part() {
    surface_.reset(
        cairo_pdf_surface_create_for_stream(Put, this, layout_.paper.width, layout_.paper.height));
#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 17, 6)
    // From PDF 1.5 on, newer cairos pack objects in streams, which the join
    // does not read.
    cairo_pdf_surface_restrict_to_version(surface_.get(), CAIRO_PDF_VERSION_1_4);
#endif
    if (!layout_.title.empty())
      cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE,
                                     layout_.title.c_str());
    cr_.reset(cairo_create(surface_.get()));
    pango_cairo_update_context(cr_.get(), context_.get());
    cairo_set_source_rgb(cr_.get(), 0, 0, 0);
    shown_ = 0;
  }

  // The part so far finished: written whole to the sink while it is the
  // only one, else joined. Empty, or why the document failed.
  std::string end_part() {
    if (!join_ && !part_file_ && error_.empty()) {
      cairo_surface_finish(surface_.get());
      return cairo_error();
    }
    if (error_.empty()) {
      cairo_surface_finish(surface_.get());
      error_ = cairo_error();
    }
    if (error_.empty() && std::fflush(part_file_.get()) != 0)
      error_ = temporary_file_failure(errno);
    if (!join_) join_.emplace(sink_, sent_);
    if (error_.empty()) error_ = join_->add(part_file_.get());
    if (error_.empty() &&
        (ftruncate(fileno(part_file_.get()), 0) != 0 || fseeko(part_file_.get(), 0, SEEK_SET) != 0))
      error_ = temporary_file_failure(errno);
    return error_;
  }

  // A page past the part: the rest of it goes through the file, as every
  // later part does.
  void next_part() {
    if (!part_file_) part_file_.reset(std::tmpfile());
    if (!part_file_ && error_.empty()) error_ = temporary_file_failure(errno);
    end_part();
    start_part();
  }

  std::string cairo_error() const {
    const cairo_status_t status = cairo_surface_status(surface_.get());
    if (status == CAIRO_STATUS_SUCCESS) return {};
    return std::string("cairo: ") + cairo_status_to_string(status);
  }

  PageLayout layout_;
  ByteSink sink_;
  const int part_pages_;
  std::uint64_t sent_ = 0;  // bytes of the first part the sink has
  std::unique_ptr<std::FILE, FileCloser> part_file_;
  std::optional<PdfJoin> join_;
  std::string error_;  // of a part or the join, once one failed
  Surface surface_;
  Cairo cr_;
  const OwnedObject<PangoContext> context_;
  int shown_ = 0;  // pages of the part
  Grid grid_{};
  std::optional<CairoPages> pages_;
  std::optional<PageFlow> flow_;
};

}  // namespace

std::unique_ptr<PdfDocument> OpenPdf(const PageLayout& layout, ByteSink sink, std::string& error) {
  return OpenPdfInParts(layout, std::move(sink), kPartPages, error);
}

std::unique_ptr<PdfDocument> OpenPdfInParts(const PageLayout& layout, ByteSink sink, int part_pages,
                                            std::string& error) {
  auto pdf = std::make_unique<StreamedPdf>(layout, std::move(sink), part_pages);
  error = pdf->start();
  if (!error.empty()) return nullptr;
  return pdf;
}

PdfResult WritePdf(std::span<const TextLine> lines, const PageLayout& layout) {
  return WholePdf(lines, [&layout](const ByteSink& sink, std::string& error) {
    return OpenPdf(layout, sink, error);
  });
}

}  // namespace pt::pdf
