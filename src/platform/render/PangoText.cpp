/*
 * Lays out, hit-tests and draws styled text with Pango. The public methods hand a byte range of
 * the text and its style runs to Impl::make(), which fills one of two kept layouts, one for
 * measuring and one for drawing, with fonts from a description cache tied to the current FontMap.
 * layout() cuts text into lines whose byte ranges charAt(), xAt() and drawLine() later take back,
 * each rebuilding its line unwrapped. Because even const methods refill those shared layouts and
 * the cache, calls on one measurer must not overlap, and a layout must be used up before the next
 * make().
 */
#include "platform/render/PangoText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <tuple>

namespace platform {

using display::TextLayout;
using display::TextLine;
using display::TextRun;
using display::TextStyle;

struct PangoTextMeasurer::Impl {
  PangoFontMap* fontMap { nullptr };
  PangoContext* context { nullptr };  // measuring: never follows a drawing transform
  PangoContext* drawContext { nullptr };  // drawing: follows the target's transform and surface
  // One layout for each context, kept and refilled: a new layout per text costs its object, its font description
  // and its attribute list each time.
  PangoLayout* measureLayout { nullptr };
  PangoLayout* drawLayout { nullptr };

  // The font description of a style's font, weight, slant and size, made once. Texts come in a few fonts and sizes,
  // and a description made anew also means looking the art's font name up in the font table and building its family
  // list each time.
  struct DescriptionKey {
    std::string font;
    double size;
    bool bold, italic;
  };
  // A lookup key that borrows the font name, so that finding a cached description copies no
  // string; the owning DescriptionKey is built only on a miss.
  struct KeyView {
    std::string_view font;
    double size;
    bool bold, italic;
  };
  // Orders both key kinds by the same fields, which the mixed lookup depends on. Sizes must not be
  // NaN, or the order breaks down; sizeOf() sees to that before a key is made.
  struct DescriptionLess {
    using is_transparent = void;
    static KeyView view(const DescriptionKey& k) { return { k.font, k.size, k.bold, k.italic }; }
    static KeyView view(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const KeyView x = view(a), y = view(b);
      return std::tie(x.size, x.bold, x.italic, x.font) < std::tie(y.size, y.bold, y.italic, y.font);
    }
  };
  // A text's font table can change (a setting merged at start-up): the descriptions follow its serial.
  mutable std::map<DescriptionKey, PangoFontDescription*, DescriptionLess> descriptions;
  mutable uint64_t descriptionsFor { 0 };

  Impl() {
    // A private font map with metrics hinting off: the same layout at any scale, so measuring and drawing agree.
    fontMap = pango_cairo_font_map_new();
    context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Pango keeps its own copy of the options, so they can be destroyed right after. Options set
    // on a context also win over those that pango_cairo_update_context() takes from the target
    // surface, which keeps the drawing context on the same hinting as the measuring one.
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    drawContext = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_font_options(drawContext, pango_cairo_context_get_font_options(context));
    pango_context_set_round_glyph_positions(drawContext, FALSE);
    measureLayout = pango_layout_new(context);
    drawLayout = pango_layout_new(drawContext);
  }
  ~Impl() {
    clearDescriptions();
    g_object_unref(drawLayout);
    g_object_unref(measureLayout);
    g_object_unref(drawContext);
    g_object_unref(context);
    g_object_unref(fontMap);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The map holds raw pointers, so they are freed by hand. Pointers that describe() gave out end
  // here too; the layouts are not affected, as Pango copies a description when it is set.
  void clearDescriptions() const {
    for (auto& [key, description] : descriptions) pango_font_description_free(description);
    descriptions.clear();
  }

  // Zero, negative, infinite and NaN sizes all count as 12.
  static double sizeOf(const TextStyle& s) { return std::isfinite(s.size) && s.size > 0 ? s.size : 12.0; }

  // The description of a style, owned by the cache.
  const PangoFontDescription* describe(const TextStyle& s) const {
    const FontMap& fonts = FontMap::current();
    // Any change to the current table gives it a new serial, and then every description goes,
    // since any font name may now resolve to another face.
    if (descriptionsFor != fonts.serial()) {
      clearDescriptions();
      descriptionsFor = fonts.serial();
    }
    const KeyView key { s.font, sizeOf(s), s.bold, s.italic };
    if (auto it = descriptions.find(key); it != descriptions.end()) return it->second;
    FontFace face = fonts.resolve(s.font);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, fonts.families(face).c_str());
    // The face can add weight but not remove it: a name mapped to a bold face is bold even for a
    // plain style.
    pango_font_description_set_weight(d, (s.bold || face.bold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(d, face.condensed ? PANGO_STRETCH_CONDENSED : PANGO_STRETCH_NORMAL);
    // An absolute size is in the drawing's own units and not in points, so no resolution enters:
    // size 12 is set as 12 * 1024 = 12288.
    pango_font_description_set_absolute_size(d, key.size * PANGO_SCALE);
    descriptions.emplace(DescriptionKey { s.font, key.size, s.bold, s.italic }, d);
    return d;
  }

  static bool sameFont(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && sizeOf(a) == sizeOf(b) && a.bold == b.bold && a.italic == b.italic;
  }

  // The style covering a byte. With runs [0, 5) and [5, 9), byte 9 lies past the end and takes the
  // last run's style, which is how an empty last line gets its font; a byte before or between runs
  // takes the first run's style, and no runs at all give the default style.
  static const TextStyle& styleAt(const std::vector<TextRun>& runs, size_t byte) {
    static const TextStyle plain;
    for (const auto& r : runs)
      if (byte >= r.begin && byte < r.end) return r.style;
    return runs.empty() ? plain : (byte >= runs.back().end ? runs.back().style : runs.front().style);
  }

  // The kept layout of a context, filled with text[begin, end) carrying the runs' fonts (and, for drawing, colours
  // and underlines). It is the caller's until the next call.
  PangoLayout* make(const std::string& text, const std::vector<TextRun>& runs, size_t begin, size_t end, bool drawing,
                    double alpha = 1.0) const {
    PangoLayout* layout = drawing ? drawLayout : measureLayout;
    // As a new layout: no wrapping unless the caller asks for it again.
    pango_layout_set_width(layout, -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_text(layout, text.data() + begin, static_cast<int>(end - begin));
    const TextStyle& baseStyle = styleAt(runs, begin);
    pango_layout_set_font_description(layout, describe(baseStyle));
    PangoAttrList* attrs = nullptr;
    for (const auto& r : runs) {
      // Clips the run to the slice; attribute indices then count from the slice's start. For the
      // slice [5, 8), a run [3, 10) becomes 5..8 and is stored as 0..3.
      size_t b = std::max(r.begin, begin), e = std::min(r.end, end);
      if (b >= e) continue;
      auto add = [&](PangoAttribute* a) {
        if (!attrs) attrs = pango_attr_list_new();
        a->start_index = static_cast<guint>(b - begin);
        a->end_index = static_cast<guint>(e - begin);
        pango_attr_list_insert(attrs, a);
      };
      // The layout's own font already draws a run in the base style.
      if (!sameFont(r.style, baseStyle)) add(pango_attr_font_desc_new(describe(r.style)));
      if (r.style.letterSpacing != 0 && std::isfinite(r.style.letterSpacing))
        add(pango_attr_letter_spacing_new(static_cast<int>(r.style.letterSpacing * PANGO_SCALE)));
      if (drawing) {
        uint32_t c = r.style.color;
        // Pango colours have 16 bits a channel; times 257 maps 0..255 exactly onto 0..65535.
        add(pango_attr_foreground_new(guint16(((c >> 16) & 0xFF) * 257), guint16(((c >> 8) & 0xFF) * 257),
                                      guint16((c & 0xFF) * 257)));
        if (r.style.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (alpha < 1.0) add(pango_attr_foreground_alpha_new(guint16(std::clamp(alpha, 0.0, 1.0) * 65535.0)));
      }
    }
    // Set even when null, as that is what removes the previous text's attributes. The layout takes
    // its own reference, so ours is dropped next.
    pango_layout_set_attributes(layout, attrs);
    if (attrs) pango_attr_list_unref(attrs);
    return layout;
  }
};

PangoTextMeasurer::PangoTextMeasurer() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
PangoTextMeasurer::~PangoTextMeasurer() = default;

std::shared_ptr<PangoTextMeasurer> PangoTextMeasurer::installDefault() {
  static std::shared_ptr<PangoTextMeasurer> measurer = std::make_shared<PangoTextMeasurer>();
  display::TextMeasurer::setDefault(measurer);
  return measurer;
}

TextLayout PangoTextMeasurer::layout(const std::string& text, const std::vector<TextRun>& runs, double wrapWidth,
                                     bool wordWrap) const {
  TextLayout out;
  double y = 0;
  size_t start = 0;
  while (true) {
    // Each paragraph is laid out by itself. The loop ends only once stop reaches the text's end,
    // so "a\n" gives a second, empty paragraph, and an empty text still gives one line with a
    // height.
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    PangoLayout* layout = m_impl->make(text, runs, start, stop, false);
    if (wordWrap && wrapWidth > 0) {
      pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
      // WORD_CHAR breaks inside a word that is wider than the whole line, where plain word
      // wrapping would let it stick out.
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
      PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
      PangoRectangle logical;
      pango_layout_line_get_extents(pl, nullptr, &logical);
      // Pango's line indices count from the paragraph, so start is added to get offsets into the
      // whole text. The style at the line's first byte sets the leading for the entire line.
      const TextStyle& s = Impl::styleAt(runs, start + static_cast<size_t>(pl->start_index));
      TextLine line;
      line.begin = start + static_cast<size_t>(pl->start_index);
      line.end = std::min(stop, line.begin + static_cast<size_t>(pl->length));
      // Trailing blanks of a wrapped line take no room.
      size_t visibleEnd = line.end;
      while (visibleEnd > line.begin && (text[visibleEnd - 1] == ' ' || text[visibleEnd - 1] == '\t')) --visibleEnd;
      double width = double(logical.width) / PANGO_SCALE;
      // Three cases: with trailing blanks the width is the x where they begin, a line that is
      // empty or all blanks has width 0, and any other keeps its logical width. The index passed
      // to Pango counts from the paragraph's start, not the line's.
      if (visibleEnd < line.end && visibleEnd > line.begin) {
        int xPos = 0;
        pango_layout_line_index_to_x(pl, static_cast<int>(visibleEnd - start), FALSE, &xPos);
        width = double(xPos) / PANGO_SCALE;
      } else if (visibleEnd == line.begin) {
        width = 0;
      }
      line.width = width;
      // The logical rectangle is measured from the baseline with y downwards, so its top is
      // negative: y -11264 and height 14336 give ascent 11 and descent 3.
      line.ascent = double(-logical.y) / PANGO_SCALE;
      line.descent = double(logical.height + logical.y) / PANGO_SCALE;
      double leading = std::isfinite(s.leading) ? s.leading : 0;
      line.height = line.ascent + line.descent + leading;
      line.y = y;
      y += line.height;
      out.textWidth = std::max(out.textWidth, line.width);
      out.lines.push_back(line);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (stop >= text.size()) break;
    start = stop + 1;
  }
  if (!out.lines.empty()) {
    const TextLine& last = out.lines.back();
    // The last line's leading is left out: two lines of ascent 11, descent 3 and leading 2 put the
    // second at y 16 and make the text 30 high, not 32.
    out.textHeight = last.y + last.ascent + last.descent;
  }
  return out;
}

size_t PangoTextMeasurer::charAt(const std::string& text, const std::vector<TextRun>& runs, const TextLine& line,
                                 double x) const {
  size_t end = std::min(line.end, text.size());
  // Written as a negation so that NaN is refused as well. Trailing blanks lie beyond line.width
  // and are therefore never hit.
  if (!(x >= 0) || x >= line.width || end <= line.begin) return std::string::npos;
  PangoLayout* layout = m_impl->make(text, runs, line.begin, end, false);
  size_t found = std::string::npos;
  int index = 0, trailing = 0;
  PangoLayoutLine* pl = pango_layout_get_line_readonly(layout, 0);
  // The index is that of the character under x; trailing, which tells the half that was hit, goes
  // unused, so this does not round to the nearest caret place.
  if (pl && pango_layout_line_x_to_index(pl, static_cast<int>(x * PANGO_SCALE), &index, &trailing))
    found = line.begin + static_cast<size_t>(index);
  return found;
}

double PangoTextMeasurer::xAt(const std::string& text, const std::vector<TextRun>& runs, size_t begin, size_t end,
                              size_t byte) const {
  if (end <= begin || byte <= begin) return 0;
  PangoLayout* layout = m_impl->make(text, runs, begin, end, false);
  int x = 0;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  // A byte past the end is held at the end: for [4, 9), byte 12 asks for index 5, the full width
  // with trailing blanks.
  if (line) pango_layout_line_index_to_x(line, static_cast<int>(std::min(byte, end) - begin), FALSE, &x);
  return double(x) / PANGO_SCALE;
}

int PangoTextMeasurer::missingGlyphs(const std::string& text, const std::vector<TextRun>& runs) const {
  if (text.empty()) return 0;
  PangoLayout* layout = m_impl->make(text, runs, 0, text.size(), false);
  return pango_layout_get_unknown_glyphs_count(layout);
}

void PangoTextMeasurer::drawLine(cairo_t* cr, const std::string& text, const std::vector<TextRun>& runs, size_t begin,
                                 size_t end, double x, double baseline, double alpha) const {
  if (end <= begin) return;
  if (!(alpha > 0)) return;
  // Must come before make(), so that the text is shaped for this target's transform.
  pango_cairo_update_context(cr, m_impl->drawContext);
  PangoLayout* layout = m_impl->make(text, runs, begin, end, true, alpha);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line) {
    cairo_save(cr);
    // Pango draws a line from the left end of its baseline, hence no ascent is added here. Colour
    // and opacity come from the attributes that make() set.
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, line);
    cairo_restore(cr);
  }
}

}  // namespace platform
