#pragma once
// Text through Pango: the text fields' measurer (real line breaks, widths and heights of the installed fonts that the
// font table picks) and the drawing of laid-out lines. Both sides build their Pango layouts the same way, so what is
// measured is what is drawn.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/TextMeasurer.h"
#include "platform/render/FontMap.h"

typedef struct _cairo cairo_t;

namespace platform {

class PangoTextMeasurer final : public display::TextMeasurer {
 public:
  PangoTextMeasurer();
  ~PangoTextMeasurer() override;

  display::TextLayout layout(const std::string& text, const std::vector<display::TextRun>& runs, double wrapWidth,
                             bool wordWrap) const override;
  size_t charAt(const std::string& text, const std::vector<display::TextRun>& runs, const display::TextLine& line,
                double x) const override;

  // Draws one laid-out line (bytes begin..end of text) with its baseline at (x, baseline) in the context's space.
  void drawLine(cairo_t* cr, const std::string& text, const std::vector<display::TextRun>& runs, size_t begin,
                size_t end, double x, double baseline, double alpha) const;

  // The x of a byte offset inside the line text[begin, end), from the line's start (for carets and selections).
  double xAt(const std::string& text, const std::vector<display::TextRun>& runs, size_t begin, size_t end,
             size_t byte) const;

  // How many characters of the text no installed font of the runs' faces (nor their glyph fallback) has a glyph for:
  // each is drawn as a box.
  int missingGlyphs(const std::string& text, const std::vector<display::TextRun>& runs) const;

  // Installs one measurer as the text fields' default (once per process is enough).
  static std::shared_ptr<PangoTextMeasurer> installDefault();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
