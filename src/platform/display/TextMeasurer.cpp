/*
 * Breaks styled UTF-8 text into lines and finds the character under a horizontal position. A
 * layout walks the text one code point at a time through utf8::next, adds up character widths and
 * stacks the finished lines downwards. Positions are byte offsets; the utf8 helpers convert them
 * to and from code point counts. The measurer behind current() is shared by the whole process: the
 * installed one if set, else the fallback with its fixed proportions.
 */
#include "platform/display/TextMeasurer.h"

#include <algorithm>

namespace platform::display {

TextStyle TextStyle::with(const TextFormat& f) const {
  TextStyle s = *this;
  if (f.font) s.font = *f.font;
  if (f.size) s.size = *f.size;
  // Keeps the low 24 bits, so 0xFF112233 is stored as 0x112233 and compares equal to it.
  if (f.color) s.color = *f.color & 0xFFFFFF;
  if (f.bold) s.bold = *f.bold;
  if (f.italic) s.italic = *f.italic;
  if (f.underline) s.underline = *f.underline;
  if (f.align) s.align = *f.align;
  if (f.leading) s.leading = *f.leading;
  if (f.letterSpacing) s.letterSpacing = *f.letterSpacing;
  if (f.url) s.url = *f.url;
  if (f.target) s.target = *f.target;
  return s;
}

TextFormat TextStyle::toFormat() const {
  TextFormat f;
  f.font = font;
  f.size = size;
  f.color = color;
  f.bold = bold;
  f.italic = italic;
  f.underline = underline;
  f.align = align;
  f.leading = leading;
  f.letterSpacing = letterSpacing;
  f.url = url;
  f.target = target;
  return f;
}

namespace {
std::shared_ptr<const TextMeasurer>& defaultMeasurer() {
  static std::shared_ptr<const TextMeasurer> m;
  return m;
}
}  // namespace

void TextMeasurer::setDefault(std::shared_ptr<const TextMeasurer> measurer) { defaultMeasurer() = std::move(measurer); }

// The reference is borrowed: a later setDefault() can destroy the measurer behind it, so fetch it
// again rather than keep it.
const TextMeasurer& TextMeasurer::current() {
  static const FallbackTextMeasurer fallback;
  const auto& m = defaultMeasurer();
  return m ? *m : fallback;
}

TextLayout FallbackTextMeasurer::layout(const std::string& text, const std::vector<TextRun>& runs, double wrapWidth,
                                        bool wordWrap) const {
  TextLayout out;
  static const TextStyle plain;
  size_t run = 0;
  auto styleAt = [&](size_t byte) -> const TextStyle& {
    while (run < runs.size() && runs[run].end <= byte) ++run;
    if (run < runs.size() && runs[run].begin <= byte) return runs[run].style;
    return runs.empty() ? plain : runs.back().style;
  };
  double y = 0;
  auto emit = [&](size_t b, size_t e, double width, const TextStyle& first, double maxSize) {
    TextLine line;
    line.begin = b;
    line.end = e;
    line.width = width;
    // With maxSize 10 and no leading this gives ascent 9, descent 3 and height 12, so the next
    // line starts 12 lower.
    line.ascent = maxSize * 0.9;
    line.descent = maxSize * 0.3;
    line.height = line.ascent + line.descent + first.leading;
    line.y = y;
    y += line.height;
    out.textWidth = std::max(out.textWidth, width);
    out.lines.push_back(line);
  };

  size_t i = 0;
  size_t lineStart = 0;
  double width = 0, maxSize = 0;
  // The last break opportunity on the line: byte offset after a space, and the width up to it.
  size_t breakAt = std::string::npos;
  double breakWidth = 0, breakMax = 0;
  const TextStyle* first = nullptr;
  while (i <= text.size()) {
    // The loop also runs at i == text.size(), which closes the last line. Empty text therefore
    // gives one empty line, and text ending in '\n' gets an empty line after it.
    if (i == text.size() || text[i] == '\n') {
      const TextStyle& s = styleAt(lineStart < text.size() ? lineStart : (text.empty() ? 0 : text.size() - 1));
      emit(lineStart, i, width, first ? *first : s, std::max(maxSize, s.size));
      if (i == text.size()) break;
      ++i;
      lineStart = i;
      width = maxSize = 0;
      breakAt = std::string::npos;
      first = nullptr;
      continue;
    }
    size_t at = i;
    uint32_t cp = utf8::next(text, i);
    const TextStyle& s = styleAt(at);
    if (!first) first = &s;
    double w = charWidth(s);
    // at > lineStart leaves at least one character on the line; without it a character wider than
    // wrapWidth would be wrapped for ever. With 6 per character and wrapWidth 20, the space in "ab
    // cd" brings the width to 18 and 'c' would make 24, so the line ends at byte 3 and "cd" is
    // measured again from there.
    if (wordWrap && wrapWidth > 0 && width + w > wrapWidth && at > lineStart) {
      size_t cut = at;
      double cutWidth = width, cutMax = maxSize;
      if (breakAt != std::string::npos && breakAt > lineStart) {
        cut = breakAt;
        cutWidth = breakWidth;
        cutMax = breakMax;
      }
      emit(lineStart, cut, cutWidth, *first, cutMax);
      // Continue measuring from the cut.
      lineStart = cut;
      i = cut;
      width = maxSize = 0;
      breakAt = std::string::npos;
      first = nullptr;
      continue;
    }
    width += w;
    maxSize = std::max(maxSize, s.size);
    if (cp == ' ' || cp == '\t') {
      breakAt = i;
      breakWidth = width;
      breakMax = maxSize;
    }
  }
  // The leading of the last line does not add to the text's height.
  if (!out.lines.empty()) {
    const TextLine& last = out.lines.back();
    out.textHeight = last.y + last.ascent + last.descent;
  }
  return out;
}

namespace {
const TextStyle& styleOf(const std::vector<TextRun>& runs, size_t byte) {
  static const TextStyle plain;
  for (const auto& r : runs)
    if (byte >= r.begin && byte < r.end) return r.style;
  return runs.empty() ? plain : runs.back().style;
}
}  // namespace

size_t TextMeasurer::charAt(const std::string& text, const std::vector<TextRun>& runs, const TextLine& line,
                            double x) const {
  if (x < 0 || x >= line.width) return std::string::npos;
  for (size_t i = line.begin; i < line.end;) {
    size_t at = i;
    utf8::next(text, i);
    // The first prefix wider than x ends in the character sought. Each step lays out the line from
    // its start again, so the cost grows with the square of the line's length.
    std::string prefix = text.substr(line.begin, i - line.begin);
    std::vector<TextRun> shifted;
    for (const auto& r : runs) {
      // Clips the run to the prefix and shifts it to the prefix's own offsets: a run from 5 to 20,
      // on a line from 8 with the prefix ending at 12, becomes 0 to 4.
      size_t b = std::max(r.begin, line.begin), e = std::min(r.end, i);
      if (b < e) shifted.push_back({ b - line.begin, e - line.begin, r.style });
    }
    if (layout(prefix, shifted, 0, false).textWidth > x) return at;
  }
  return std::string::npos;
}

size_t FallbackTextMeasurer::charAt(const std::string& text, const std::vector<TextRun>& runs, const TextLine& line,
                                    double x) const {
  if (x < 0) return std::string::npos;
  double w = 0;
  for (size_t i = line.begin; i < line.end;) {
    size_t at = i;
    utf8::next(text, i);
    w += charWidth(styleOf(runs, at));
    // Strictly greater, so a border belongs to the character on its right: with 6 per character, x
    // = 6 gives the second one.
    if (w > x) return at;
  }
  return std::string::npos;
}

namespace utf8 {

// The caller keeps i below s.size(). Each path moves i on by at least one byte, which the loops
// over text need in order to end.
uint32_t next(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // A continuation byte in lead position, or a sequence that would run past the end, counts as a
  // single invalid byte.
  int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // For two bytes the mask is 0x1F: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      // Skips the lead byte alone, so the byte that broke the sequence is read again as a possible
      // start.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(len);
  return cp;
}

size_t length(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) next(s, i);
  return n;
}

size_t byteOffset(const std::string& s, size_t codePoint) {
  size_t i = 0;
  for (size_t n = 0; n < codePoint && i < s.size(); ++n) next(s, i);
  return i;
}

// An offset inside a character counts that character: offset 1 in a two-byte character gives 1.
size_t codePointIndex(const std::string& s, size_t byteOffset) {
  size_t n = 0;
  for (size_t i = 0; i < s.size() && i < byteOffset; ++n) next(s, i);
  return n;
}

// Picks the byte count from the size of the value: 0x20AC takes three bytes, E2 82 AC.
void append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace utf8

}  // namespace platform::display
