#pragma once
// Text formats, runs and line layout of text fields. The renderer installs a measurer built on the real font layer;
// without one, a deterministic measurer (below) stands in, so tests get the same figures on every machine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::display {

enum class TextAlign { Left, Center, Right, Justify };

// A format as text fields take it: unset fields leave the text's own value.
struct TextFormat {
  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<uint32_t> color;  // 0xRRGGBB
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<TextAlign> align;
  std::optional<double> leading;  // extra pixels between lines
  std::optional<double> letterSpacing;  // extra pixels after each character
  std::optional<std::string> url;
  std::optional<std::string> target;
  bool operator==(const TextFormat&) const = default;
};

// A format with every field set.
struct TextStyle {
  std::string font { "_sans" };
  double size { 12 };
  uint32_t color { 0 };
  bool bold { false };
  bool italic { false };
  bool underline { false };
  TextAlign align { TextAlign::Left };
  double leading { 0 };
  double letterSpacing { 0 };
  std::string url;
  std::string target;

  // This style with the set fields of the format.
  TextStyle with(const TextFormat& f) const;
  TextFormat toFormat() const;
  bool operator==(const TextStyle&) const = default;
};

// A stretch of text in one style; begin and end are byte offsets into the UTF-8 text.
struct TextRun {
  size_t begin { 0 };
  size_t end { 0 };
  TextStyle style;
  bool operator==(const TextRun&) const = default;
};

struct TextLine {
  size_t begin { 0 };  // byte offsets, end excludes the line break
  size_t end { 0 };
  double x { 0 };  // from the text area's left edge, after alignment
  double y { 0 };  // top of the line from the text area's top
  double width { 0 };
  double ascent { 0 };
  double descent { 0 };
  double height { 0 };  // ascent + descent + leading
};

struct TextLayout {
  std::vector<TextLine> lines;
  double textWidth { 0 };
  double textHeight { 0 };
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Lines of the text (split at '\n', and wrapped to wrapWidth when wordWrap). Line x is left for the caller to
  // align; y and heights stack the lines from 0.
  virtual TextLayout layout(const std::string& text, const std::vector<TextRun>& runs, double wrapWidth,
                            bool wordWrap) const = 0;
  // The byte offset of the character of a laid-out line under x (from the line's own left edge), npos when x is
  // outside the line. This default measures growing prefixes of the line with layout().
  virtual size_t charAt(const std::string& text, const std::vector<TextRun>& runs, const TextLine& line,
                        double x) const;

  // The measurer text fields use when their stage names none; the deterministic one when none is set.
  static void setDefault(std::shared_ptr<const TextMeasurer> measurer);
  static const TextMeasurer& current();
};

// Every character is 0.6 x size wide (0.66 x size in bold) plus the letter spacing; a line is 1.2 x size high
// (ascent 0.9 x size) plus the leading; wrapping breaks after spaces, and inside a word only when the word alone is
// wider than the line.
class FallbackTextMeasurer final : public TextMeasurer {
 public:
  TextLayout layout(const std::string& text, const std::vector<TextRun>& runs, double wrapWidth,
                    bool wordWrap) const override;
  size_t charAt(const std::string& text, const std::vector<TextRun>& runs, const TextLine& line,
                double x) const override;
  static double charWidth(const TextStyle& s) { return s.size * (s.bold ? 0.66 : 0.6) + s.letterSpacing; }
};

// UTF-8 helpers shared by the text code.
namespace utf8 {
size_t length(const std::string& s);  // code points
size_t byteOffset(const std::string& s, size_t codePoint);  // clamped to s.size()
size_t codePointIndex(const std::string& s, size_t byteOffset);
// Decodes the code point at byte i and moves i past it (an invalid byte reads as U+FFFD).
uint32_t next(const std::string& s, size_t& i);
void append(std::string& out, uint32_t cp);
}  // namespace utf8

}  // namespace platform::display
