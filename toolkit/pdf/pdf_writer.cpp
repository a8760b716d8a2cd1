#include "toolkit/pdf/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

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

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The text's geometry on the page, in points.
struct Grid {
  double font_size;  // the advance of columns glyphs fills the printable width
  double ascent;     // from the top of a line to its baseline
  double pitch;      // from one line to the next: the font's ascent plus descent
  int lines_per_page;
};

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

// Sets lines on the page at their rows, each in the grid's size or, longer
// than the columns, in the size that makes it as wide as they are.
class LineSetter {
 public:
  LineSetter(cairo_t* cr, PangoContext* context, const PageLayout& layout, const Grid& grid)
      : cr_(cr), layout_(layout), grid_(grid), text_(pango_layout_new(context)) {}

  void set(const std::string& cp437, int row) {
    if (cp437.empty()) return;
    const std::size_t glyphs = cp437.size();
    const std::size_t columns = static_cast<std::size_t>(std::max(1, layout_.columns));
    const double size =
        glyphs > columns ? grid_.font_size * double(columns) / double(glyphs) : grid_.font_size;
    if (size != size_) {
      const FontDescription font = FontOfSize(layout_.font, size);
      pango_layout_set_font_description(text_.get(), font.get());
      size_ = size;
    }
    const std::string utf8 = cp437_to_utf8(cp437);
    pango_layout_set_text(text_.get(), utf8.data(), static_cast<int>(utf8.size()));
    cairo_move_to(cr_, layout_.margin, layout_.margin + grid_.ascent + row * grid_.pitch);
    pango_cairo_show_layout_line(cr_, pango_layout_get_line_readonly(text_.get(), 0));
  }

 private:
  cairo_t* cr_;
  const PageLayout& layout_;
  const Grid& grid_;
  const OwnedObject<PangoLayout> text_;
  double size_ = 0;  // of the layout's font; none yet
};

// The last group of lines of one role in a row: a later group replaces it.
class HeadGroup {
 public:
  explicit HeadGroup(LineRole role) : role_(role) {}
  void take(const TextLine& line) {
    const bool of_group = line.role == role_;
    if (of_group && !in_group_) lines_.clear();
    if (of_group) lines_.push_back(&line);
    in_group_ = of_group;
  }
  void clear() { lines_.clear(); }
  std::size_t size() const { return lines_.size(); }
  const std::vector<const TextLine*>& lines() const { return lines_; }

 private:
  LineRole role_;
  std::vector<const TextLine*> lines_;
  bool in_group_ = false;  // the last line taken was of the group
};

// The lines of the section that begins at lines[from]: up to the next line
// that begins a page.
std::size_t SectionLength(std::span<const TextLine> lines, std::size_t from) {
  std::size_t to = from + 1;
  while (to < lines.size() && !lines[to].starts_page) ++to;
  return to - from;
}

}  // namespace

PdfResult WritePdf(std::span<const TextLine> lines, const PageLayout& layout) {
  PdfResult result;
  std::string bytes;
  const Surface surface(cairo_pdf_surface_create_for_stream(AppendTo, &bytes, layout.paper.width,
                                                            layout.paper.height));
  if (!layout.title.empty())
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, layout.title.c_str());
  const Cairo cr(cairo_create(surface.get()));
  const OwnedObject<PangoContext> context(pango_font_map_create_context(FontMap()));
  pango_cairo_update_context(cr.get(), context.get());
  SetExactLayout(context.get());

  const FontDescription probe = FontOfSize(layout.font, 12);
  if (!IsMonospace(context.get(), probe.get())) {
    result.error = "no monospace font \"" + layout.font + "\" is installed";
    return result;
  }
  const Grid grid = GridOf(context.get(), layout);
  LineSetter setter(cr.get(), context.get(), layout, grid);
  cairo_set_source_rgb(cr.get(), 0, 0, 0);

  const std::size_t per_page = static_cast<std::size_t>(grid.lines_per_page);
  HeadGroup page_heads(LineRole::PageHead), heads(LineRole::RunningHead);
  int row = 0;               // lines on the current page
  bool under_heads = false;  // the page goes on with a section: nothing set below its heads yet
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    if (line.starts_page) heads.clear();
    const bool stays =
        line.unless_it_fits && static_cast<std::size_t>(row) + SectionLength(lines, i) <= per_page;
    if (row == grid.lines_per_page || (line.starts_page && row > 0 && !stays)) {
      cairo_show_page(cr.get());
      ++result.pages;
      row = 0;
      under_heads = !line.starts_page;
      // Each set of heads leaves the page room for a line of the section at least.
      if (line.role != LineRole::PageHead && page_heads.size() < per_page)
        for (const TextLine* head : page_heads.lines()) setter.set(head->text, row++);
      if (under_heads && static_cast<std::size_t>(row) + heads.size() < per_page)
        for (const TextLine* head : heads.lines()) setter.set(head->text, row++);
    }
    if (std::exchange(under_heads, false) && line.role == LineRole::Separator) continue;
    page_heads.take(line);
    heads.take(line);
    setter.set(line.text, row++);
  }
  cairo_show_page(cr.get());
  ++result.pages;
  cairo_surface_finish(surface.get());
  if (const cairo_status_t status = cairo_surface_status(surface.get());
      status != CAIRO_STATUS_SUCCESS) {
    result.error = std::string("cairo: ") + cairo_status_to_string(status);
    return result;
  }
  result.bytes = std::move(bytes);
  result.lines_per_page = grid.lines_per_page;
  result.font_size = grid.font_size;
  result.pitch = grid.pitch;
  return result;
}

}  // namespace pt::pdf
