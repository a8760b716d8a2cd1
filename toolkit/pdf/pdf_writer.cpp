#include "toolkit/pdf/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/pdf/page_flow.h"
#include "toolkit/text/cp437.h"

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

// Draws the lines of each page with cairo: each in the grid's size or,
// longer than the columns, in the size that makes it as wide as they are.
class CairoPages : public PageSurface {
 public:
  CairoPages(cairo_t* cr, PangoContext* context, const PageLayout& layout)
      : cr_(cr), layout_(layout), text_(pango_layout_new(context)) {}

  void set_line(const std::string& cp437, int row, const Grid& grid) override {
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
    cairo_move_to(cr_, layout_.margin, layout_.margin + grid.ascent + row * grid.pitch);
    pango_cairo_show_layout_line(cr_, pango_layout_get_line_readonly(text_.get(), 0));
  }

  // cairo writes the page out to the stream here.
  void end_page() override { cairo_show_page(cr_); }

 private:
  cairo_t* cr_;
  const PageLayout& layout_;
  const OwnedObject<PangoLayout> text_;
  double size_ = 0;  // of the layout's font; none yet
};

class StreamedPdf : public PdfDocument {
 public:
  StreamedPdf(const PageLayout& layout, ByteSink sink)
      : layout_(layout),
        sink_(std::move(sink)),
        surface_(cairo_pdf_surface_create_for_stream(Put, this, layout.paper.width,
                                                     layout.paper.height)),
        cr_(cairo_create(surface_.get())),
        context_(pango_font_map_create_context(FontMap())) {
    if (!layout_.title.empty())
      cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE,
                                     layout_.title.c_str());
    pango_cairo_update_context(cr_.get(), context_.get());
    SetExactLayout(context_.get());
  }

  // Fails when the font is not a monospace one fontconfig has.
  std::string start() {
    const FontDescription probe = FontOfSize(layout_.font, 12);
    if (!IsMonospace(context_.get(), probe.get()))
      return "no monospace font \"" + layout_.font + "\" is installed";
    grid_ = GridOf(context_.get(), layout_);
    pages_.emplace(cr_.get(), context_.get(), layout_);
    flow_.emplace(*pages_, grid_, layout_.paper.height - 2 * layout_.margin,
                  layout_.smallest_match_size);
    cairo_set_source_rgb(cr_.get(), 0, 0, 0);
    return {};
  }

  void line(const TextLine& line) override { flow_->take(line); }

  PdfResult finish() override {
    PdfResult result;
    flow_->end();
    cairo_surface_finish(surface_.get());
    if (const cairo_status_t status = cairo_surface_status(surface_.get());
        status != CAIRO_STATUS_SUCCESS) {
      result.error = std::string("cairo: ") + cairo_status_to_string(status);
      return result;
    }
    result.pages = flow_->pages();
    result.matches_apart = flow_->matches_apart();
    result.lines_per_page = grid_.lines_per_page;
    result.font_size = grid_.font_size;
    result.pitch = grid_.pitch;
    return result;
  }

 private:
  static cairo_status_t Put(void* closure, const unsigned char* data, unsigned int length) {
    const auto* self = static_cast<const StreamedPdf*>(closure);
    return self->sink_(std::string_view(reinterpret_cast<const char*>(data), length))
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
  }

  PageLayout layout_;
  ByteSink sink_;
  const Surface surface_;
  const Cairo cr_;
  const OwnedObject<PangoContext> context_;
  Grid grid_{};
  std::optional<CairoPages> pages_;
  std::optional<PageFlow> flow_;
};

}  // namespace

std::unique_ptr<PdfDocument> OpenPdf(const PageLayout& layout, ByteSink sink, std::string& error) {
  auto pdf = std::make_unique<StreamedPdf>(layout, std::move(sink));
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
