/*
 * Holds text as UTF-8 beside a list of styled byte runs, and turns the two into lines through the
 * measurer when a size, a line or a character is asked for. Edits by code, by selection and by
 * typing meet in editText, which splices text and runs together, while HTML passes through
 * HtmlReader, which yields the same pair. A change to the text or its runs drops the cached
 * layout, and layoutNow makes it again at the next question. Selection and API ranges count code
 * points but runs and lines count bytes, so indices are converted before they touch either.
 */
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/display/Stage.h"

namespace platform::display {

namespace {

// "\r\n" and a lone '\r' each become one '\n': "a\r\nb\rc" gives "a\nb\nc". Working by bytes is
// sound, since no part of a multi-byte UTF-8 character equals '\r' or '\n'.
std::string normaliseBreaks(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r') {
      out += '\n';
      if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
    } else {
      out += in[i];
    }
  }
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for the negative values a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Colour text of HTML: "#rrggbb", "0xrrggbb" or a bare hexadecimal number.
std::optional<uint32_t> parseHtmlColor(std::string_view v) {
  if (!v.empty() && v[0] == '#')
    v.remove_prefix(1);
  else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
    v.remove_prefix(2);
  // Eight digits just fill 32 bits, so the shifts below lose nothing.
  if (v.empty() || v.size() > 8) return std::nullopt;
  uint32_t c = 0;
  for (char ch : v) {
    int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
            : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
            : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                         : -1;
    if (d < 0) return std::nullopt;
    // The digits form one number, so a short value fills from the right: "ff" gives 0x0000FF.
    c = (c << 4) | static_cast<uint32_t>(d);
  }
  // Of eight digits the upper two are dropped: "80ff0000" gives 0xFF0000.
  return c & 0xFFFFFF;
}

// Writes the entities that HtmlReader::entity decodes, so escaped text reads back as it was.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

const char* alignName(TextAlign a) {
  switch (a) {
    case TextAlign::Center: return "center";
    case TextAlign::Right: return "right";
    case TextAlign::Justify: return "justify";
    default: return "left";
  }
}

std::string numberText(double v) {
  char buf[32];
  // Whole values below 1e9 print in full, as %g would turn 1234567 into 1.23457e+06. So 12.0 gives
  // "12" and 12.5 gives "12.5".
  if (v == std::floor(v) && std::abs(v) < 1e9)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Parses simple HTML into text and runs.
class HtmlReader {
 public:
  // The bottom level carries the base style under an empty tag name and is not popped, so style()
  // has a level to return. The HTML is only viewed: it must outlive the reader.
  HtmlReader(std::string_view html, TextStyle base) : m_in(html) { m_stack.push_back({ "", std::move(base) }); }

  // Scans once from left to right, and each branch moves i on by at least one byte, so malformed
  // input still ends. Run offsets are positions in `text`, to which the output is appended.
  void read(std::string& text, std::vector<TextRun>& runs) {
    size_t i = 0;
    while (i < m_in.size()) {
      char c = m_in[i];
      if (c == '<') {
        size_t close = m_in.find('>', i);
        if (close == std::string_view::npos) {  // a lone '<' is text
          add(text, runs, "<");
          ++i;
          continue;
        }
        tag(m_in.substr(i + 1, close - i - 1), text, runs);
        i = close + 1;
      } else if (c == '&') {
        size_t semi = m_in.find(';', i);
        std::string decoded;
        // The longest useful reference, "&#x10FFFF;", has its ';' nine places after the '&', so a
        // ';' beyond ten cannot end one. When decoding fails the '&' stands as text and the bytes
        // after it are read normally.
        if (semi != std::string_view::npos && semi - i <= 10 && entity(m_in.substr(i + 1, semi - i - 1), decoded)) {
          add(text, runs, decoded);
          i = semi + 1;
        } else {
          add(text, runs, "&");
          ++i;
        }
      } else if (c == '\r' || c == '\n') {
        add(text, runs, "\n");
        i += (c == '\r' && i + 1 < m_in.size() && m_in[i + 1] == '\n') ? 2 : 1;
      } else {
        size_t j = i;
        while (j < m_in.size() && m_in[j] != '<' && m_in[j] != '&' && m_in[j] != '\r' && m_in[j] != '\n') ++j;
        add(text, runs, m_in.substr(i, j - i));
        i = j;
      }
    }
  }

 private:
  // One open tag with the complete style inside it, inherited parts included, so closing a tag
  // restores the outer style just by dropping levels.
  struct Level {
    std::string tag;
    TextStyle style;
  };

  const TextStyle& style() const { return m_stack.back().style; }

  void add(std::string& text, std::vector<TextRun>& runs, std::string_view s) {
    if (s.empty()) return;
    size_t b = text.size();
    text.append(s);
    // Text that goes on in the same style lengthens the last run: "a<b></b>b" makes one run, not
    // two.
    if (!runs.empty() && runs.back().end == b && runs.back().style == style())
      runs.back().end = text.size();
    else
      runs.push_back({ b, text.size(), style() });
  }

  // Expects `out` to be empty and leaves it so when it returns false.
  static bool entity(std::string_view name, std::string& out) {
    if (name == "lt")
      out = "<";
    else if (name == "gt")
      out = ">";
    else if (name == "amp")
      out = "&";
    else if (name == "quot")
      out = "\"";
    else if (name == "apos")
      out = "'";
    else if (name == "nbsp")
      utf8::append(out, 0xA0);
    else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string digits(name.substr(hex ? 2 : 1));
      if (digits.empty()) return false;
      char* end = nullptr;
      unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      // Leftover characters, zero and values past the last Unicode code point are refused. A
      // number too large for strtoul comes back as ULONG_MAX and fails the same upper bound.
      if (*end || cp == 0 || cp > 0x10FFFF) return false;
      utf8::append(out, static_cast<uint32_t>(cp));
    } else {
      return false;
    }
    return true;
  }

  // Attribute values of a tag body (name="value", name='value' or name=value).
  static std::vector<std::pair<std::string, std::string>> attributes(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < body.size()) {
      while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
      size_t n = i;
      while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
      std::string name = lower(body.substr(n, i - n));
      while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
      std::string value;
      // Spaces may stand on either side of '='. A name without '=' is kept with an empty value.
      if (i < body.size() && body[i] == '=') {
        ++i;
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
          char q = body[i++];
          size_t e = body.find(q, i);
          // A quote that is not closed takes the rest of the body. The index then lands one past
          // the end, which the `i < body.size()` tests allow for.
          if (e == std::string_view::npos) e = body.size();
          value = std::string(body.substr(i, e - i));
          i = e + 1;
        } else {
          size_t v = i;
          while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
          value = std::string(body.substr(v, i - v));
        }
      }
      // The name is empty after trailing spaces or before a stray '='; such a pair is dropped.
      if (!name.empty()) out.emplace_back(std::move(name), std::move(value));
    }
    return out;
  }

  void tag(std::string_view body, std::string& text, std::vector<TextRun>& runs) {
    bool closing = !body.empty() && body[0] == '/';
    if (closing) body.remove_prefix(1);
    // Makes "<br/>" read as "br".
    if (!body.empty() && body.back() == '/') body.remove_suffix(1);
    size_t n = 0;
    while (n < body.size() && !std::isspace(static_cast<unsigned char>(body[n]))) ++n;
    std::string name = lower(body.substr(0, n));
    // A break has no content, so it must not open a level that nothing would close.
    if (name == "br") {
      add(text, runs, "\n");
      return;
    }
    static const char* known[] = { "font", "b", "i", "u", "a", "p", "textformat", "span", "li" };
    // Other tags leave before the stack is touched, so their text takes the style around them.
    if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return name == k; })) return;
    if (closing) {
      // Close up to the matching tag; a stray closing tag changes nothing.
      for (size_t k = m_stack.size(); k-- > 1;) {
        if (m_stack[k].tag != name) continue;
        // Drops the matching level and those opened inside it: in "<b><i>x</b>y" the 'y' is
        // neither bold nor italic, and a later "</i>" finds no match.
        m_stack.resize(k);
        if (name == "p" || name == "li") m_paragraphOpen = true;
        return;
      }
      return;
    }
    // The break between paragraphs is written when the next one opens, not when the last one
    // closes, so "<p>a</p><p>b</p>" gives "a\nb" with no break at the end. It comes before the new
    // level and so takes the outer style.
    if ((name == "p" || name == "li") && m_paragraphOpen && !text.empty() && text.back() != '\n') add(text, runs, "\n");
    // Starting from a copy of the enclosing style lets attributes that are absent be inherited.
    TextStyle s = style();
    for (auto& [key, value] : attributes(body.substr(n))) {
      if (name == "font") {
        if (key == "color") {
          // A colour that does not parse, or a size that is not above zero, keeps the inherited
          // value; atof gives 0 for text that is no number.
          if (auto c = parseHtmlColor(value)) s.color = *c;
        } else if (key == "size") {
          double v = std::atof(value.c_str());
          if (v > 0) s.size = v;
        } else if (key == "face")
          s.font = value;
        else if (key == "letterspacing")
          s.letterSpacing = std::atof(value.c_str());
      } else if (name == "p" && key == "align") {
        std::string a = lower(value);
        s.align = a == "center"    ? TextAlign::Center
                  : a == "right"   ? TextAlign::Right
                  : a == "justify" ? TextAlign::Justify
                                   : TextAlign::Left;
      } else if (name == "a") {
        if (key == "href")
          s.url = value;
        else if (key == "target")
          s.target = value;
      } else if (name == "textformat" && key == "leading") {
        s.leading = std::atof(value.c_str());
      }
    }
    if (name == "b") s.bold = true;
    if (name == "i") s.italic = true;
    if (name == "u") s.underline = true;
    // Known tags that set nothing, such as span, get a level too, so that their closing tags find
    // their own match.
    m_stack.push_back({ name, std::move(s) });
  }

  std::string_view m_in;
  std::vector<Level> m_stack;
  // Set when the first p or li closes, and it stays set for the rest of the read.
  bool m_paragraphOpen { false };
};

}  // namespace

TextField::TextField() { m_isText = true; }
TextField::~TextField() = default;

void TextField::resetForReuse() {
  // As the constructor leaves a field; the text, the runs and the layout keep their room for the next use.
  m_text.clear();
  m_runs.clear();
  m_defaultFormat = TextFormat {};
  m_type = Type::Dynamic;
  m_password = false;
  m_maxChars = 0;
  m_restrict.clear();
  m_restrictRanges.clear();
  m_wordWrap = false;
  m_multiline = false;
  m_autoSize = AutoSize::None;
  m_selectable = true;
  m_mouseWheelEnabled = true;
  m_border = false;
  m_borderColor = 0;
  m_background = false;
  m_backgroundColor = 0xFFFFFF;
  m_scrollV = 1;
  m_selBegin = m_selEnd = 0;
  m_requestedWidth = m_requestedHeight = 100;
  m_boxWidth = m_boxHeight = 100;
  // Must be cleared together with the lines below, or the next question would be answered from an
  // emptied layout.
  m_layoutValid = false;
  m_layoutBy = nullptr;
  m_layout.lines.clear();
  m_layout.textWidth = m_layout.textHeight = 0;
  m_layoutRuns.clear();
  DisplayObject::resetForReuse();
}

const TextMeasurer& TextField::measurer() const { return textMeasurerOf(*this); }

// A position at or past the end of the last run takes that run's style, so text added there goes
// on in it. Without a run to fit, the default format decides.
TextStyle TextField::styleAtByte(size_t byte) const {
  for (const auto& r : m_runs)
    if (byte >= r.begin && byte < r.end) return r.style;
  if (!m_runs.empty() && byte >= m_runs.back().end) return m_runs.back().style;
  return TextStyle {}.with(m_defaultFormat);
}

// Every run kept is non-empty, and neighbours that touch differ in style: [0,3) A, [3,3) B, [3,5)
// A becomes [0,5) A. `kept` does not overtake i, so nothing is overwritten before it is read. It
// also invalidates the layout, which callers such as editText and setTextFormat rely on.
void TextField::normaliseRuns() {
  // In place: empty runs go, and a run that goes on in the style of the one before joins it.
  size_t kept = 0;
  for (size_t i = 0; i < m_runs.size(); ++i) {
    TextRun& r = m_runs[i];
    if (r.end <= r.begin) continue;
    if (kept > 0 && m_runs[kept - 1].end == r.begin && m_runs[kept - 1].style == r.style) {
      m_runs[kept - 1].end = r.end;
      continue;
    }
    // The test keeps a run from being moved onto itself, which could empty its strings.
    if (kept != i) m_runs[kept] = std::move(r);
    ++kept;
  }
  m_runs.resize(kept);
  invalidate();
}

void TextField::setText(std::string_view text) {
  if (text.find('\r') == std::string_view::npos)
    m_text.assign(text);  // in the field's own room
  else
    m_text = normaliseBreaks(text);
  m_runs.clear();
  // An empty text has no runs; layoutNow and appendText then fall back on the default format.
  if (!m_text.empty()) m_runs.push_back({ 0, m_text.size(), TextStyle {}.with(m_defaultFormat) });
  // Selection ends are code point indices, so they are clamped to length() and not to the byte
  // size.
  size_t n = length();
  m_selBegin = std::min(m_selBegin, n);
  m_selEnd = std::min(m_selEnd, n);
  m_scrollV = 1;
  invalidate();
}

void TextField::reserveText(size_t bytes) {
  m_text.reserve(bytes);
  // One run is enough because setText makes at most one, and clearing the list keeps its room.
  if (m_runs.capacity() == 0) m_runs.reserve(1);
}

// The field's text is cleared before the HTML is read, so `html` must not be a view of this
// field's own text.
void TextField::setHtmlText(std::string_view html) {
  m_text.clear();
  m_runs.clear();
  HtmlReader(html, TextStyle {}.with(m_defaultFormat)).read(m_text, m_runs);
  normaliseRuns();
  size_t n = length();
  m_selBegin = std::min(m_selBegin, n);
  m_selEnd = std::min(m_selEnd, n);
  m_scrollV = 1;
  markChanged();
}

// Reads into a text of its own, so a leading <p> adds no break before it; the caller supplies one
// where a new line is wanted. The style starts from the default format, not from the last run as
// in appendText. Selection and scroll position stay.
void TextField::appendHtmlText(std::string_view html) {
  std::string text;
  std::vector<TextRun> runs;
  HtmlReader(html, TextStyle {}.with(m_defaultFormat)).read(text, runs);
  const size_t at = m_text.size();
  m_text += text;
  for (TextRun& r : runs) {
    // Moves the run from the new piece to the whole text: after 5 bytes, [0,3) becomes [5,8).
    r.begin += at;
    r.end += at;
    m_runs.push_back(std::move(r));
  }
  normaliseRuns();
  markChanged();
}

// Writes one <p> for each line, so '\n' shows only as the step from one paragraph to the next. An
// empty text gives one empty paragraph, and a text that ends in '\n' gets an empty last one.
std::string TextField::htmlText() const {
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t lineEnd = m_text.find('\n', pos);
    if (lineEnd == std::string::npos) lineEnd = m_text.size();
    out += "<p align=\"";
    out += alignName(styleAtByte(pos).align);
    out += "\">";
    for (const auto& r : m_runs) {
      // Cuts the run to this line; a run that spans a break is written once in each line it
      // reaches.
      size_t b = std::max(r.begin, pos), e = std::min(r.end, lineEnd);
      if (b >= e) continue;
      const TextStyle& s = r.style;
      // Room for '#', six digits and the terminating zero.
      char color[8];
      std::snprintf(color, sizeof color, "#%06X", s.color);
      out += "<font face=\"" + s.font + "\" size=\"" + numberText(s.size) + "\" color=\"" + color + "\">";
      if (!s.url.empty()) {
        out += "<a href=\"";
        appendEscaped(out, s.url);
        out += "\" target=\"";
        appendEscaped(out, s.target);
        out += "\">";
      }
      if (s.bold) out += "<b>";
      if (s.italic) out += "<i>";
      if (s.underline) out += "<u>";
      appendEscaped(out, std::string_view(m_text).substr(b, e - b));
      // Tags close in the reverse of the order they opened, to stay properly nested.
      if (s.underline) out += "</u>";
      if (s.italic) out += "</i>";
      if (s.bold) out += "</b>";
      if (!s.url.empty()) out += "</a>";
      out += "</font>";
    }
    out += "</p>";
    if (lineEnd >= m_text.size()) break;
    pos = lineEnd + 1;
  }
  return out;
}

size_t TextField::length() const { return utf8::length(m_text); }

// Takes byte offsets with b <= e, both within the text and on character boundaries. Replacing
// [3,5) by 4 bytes in a single run [0,10) gives delta 2: the run splits into [0,3) and [7,12), and
// the new text gets [3,7).
void TextField::editText(size_t b, size_t e, std::string_view inserted, const TextStyle& style) {
  std::string ins = normaliseBreaks(inserted);
  m_text.replace(b, e - b, ins);
  // Signed, since a deletion moves the runs behind it to the left.
  long delta = static_cast<long>(ins.size()) - static_cast<long>(e - b);
  std::vector<TextRun> out;
  for (const auto& r : m_runs) {
    if (r.end <= b) {
      out.push_back(r);
      continue;
    }
    if (r.begin < b) out.push_back({ r.begin, b, r.style });
    if (r.end > e) {
      // A run that starts inside the replaced range keeps only its part after e.
      size_t start = std::max(r.begin, e);
      out.push_back({ static_cast<size_t>(static_cast<long>(start) + delta),
                      static_cast<size_t>(static_cast<long>(r.end) + delta), r.style });
    }
  }
  if (!ins.empty()) {
    // The new run goes before the first run that starts at or after its end, which keeps the list
    // in text order.
    auto at = std::find_if(out.begin(), out.end(), [&](const TextRun& r) { return r.begin >= b + ins.size(); });
    out.insert(at, { b, b + ins.size(), style });
  }
  m_runs = std::move(out);
  normaliseRuns();
}

void TextField::appendText(std::string_view text) {
  TextStyle s = m_runs.empty() ? TextStyle {}.with(m_defaultFormat) : m_runs.back().style;
  editText(m_text.size(), m_text.size(), text, s);
}

void TextField::replaceText(size_t begin, size_t end, std::string_view text) {
  // std::max turns a reversed range into an insertion at `begin`. The new text takes the style of
  // the character before it, or of the first character at the very start.
  size_t b = utf8::byteOffset(m_text, begin), e = utf8::byteOffset(m_text, std::max(begin, end));
  editText(b, e, text,
           b < m_text.size() || !m_runs.empty() ? styleAtByte(b > 0 ? b - 1 : 0) : TextStyle {}.with(m_defaultFormat));
}

void TextField::replaceSelectedText(std::string_view text) {
  size_t b = selectionBeginIndex(), e = selectionEndIndex();
  size_t bb = utf8::byteOffset(m_text, b), eb = utf8::byteOffset(m_text, e);
  TextStyle s =
      bb > 0 ? styleAtByte(bb - 1) : (m_runs.empty() ? TextStyle {}.with(m_defaultFormat) : m_runs.front().style);
  editText(bb, eb, text, s);
  // Puts the caret behind the insertion. The length is taken after the breaks are normalised, as
  // editText does: "a\r\nb" moves it by 3, not 4.
  m_selBegin = m_selEnd = b + utf8::length(normaliseBreaks(text));
  markChanged();
}

void TextField::setTextFormat(const TextFormat& f, long begin, long end) {
  size_t n = length();
  size_t b = begin < 0 ? 0 : std::min(static_cast<size_t>(begin), n);
  size_t e = end < 0 ? n : std::min(static_cast<size_t>(end), n);
  if (begin >= 0 && end < 0) e = std::min(b + 1, n);  // one character, as a single index means
  // A negative begin means the whole text, whatever end says.
  if (begin < 0) e = n;
  if (b >= e) return;
  size_t bb = utf8::byteOffset(m_text, b), eb = utf8::byteOffset(m_text, e);
  // The runs are rebuilt in a list kept from call to call, which then trades places with the field's own.
  thread_local std::vector<TextRun> out;
  out.clear();
  for (const auto& r : m_runs) {
    if (r.end <= bb || r.begin >= eb) {
      out.push_back(r);
      continue;
    }
    // A run that reaches past both ends of the range splits in three: [0,10) with range [3,5)
    // gives [0,3), [3,5) and [5,10), and only the middle part takes the format.
    if (r.begin < bb) out.push_back({ r.begin, bb, r.style });
    out.push_back({ std::max(r.begin, bb), std::min(r.end, eb), r.style.with(f) });
    if (r.end > eb) out.push_back({ eb, r.end, r.style });
  }
  m_runs.swap(out);
  // Drops the old runs but keeps their storage for the next call on this thread.
  out.clear();
  normaliseRuns();
}

TextFormat TextField::getTextFormat(long begin, long end) const {
  size_t n = length();
  size_t b = begin < 0 ? 0 : std::min(static_cast<size_t>(begin), n);
  size_t e = end < 0 ? n : std::min(static_cast<size_t>(end), n);
  if (begin >= 0 && end < 0) e = std::min(b + 1, n);
  size_t bb = utf8::byteOffset(m_text, b), eb = utf8::byteOffset(m_text, e);
  std::optional<TextFormat> acc;
  // A field that differs once is unset, and the test on `a` keeps it unset for the runs that
  // follow.
  auto meet = [](auto& a, const auto& v) {
    if (a && *a != v) a.reset();
  };
  for (const auto& r : m_runs) {
    if (r.end <= bb || r.begin >= eb) continue;
    TextFormat f = r.style.toFormat();
    if (!acc) {
      // The first run in the range supplies each field; later runs can only take fields away. The
      // dereferences below need toFormat to set all of them.
      acc = f;
      continue;
    }
    meet(acc->font, *f.font);
    meet(acc->size, *f.size);
    meet(acc->color, *f.color);
    meet(acc->bold, *f.bold);
    meet(acc->italic, *f.italic);
    meet(acc->underline, *f.underline);
    meet(acc->align, *f.align);
    meet(acc->leading, *f.leading);
    meet(acc->letterSpacing, *f.letterSpacing);
    meet(acc->url, *f.url);
    meet(acc->target, *f.target);
  }
  return acc ? *acc : TextStyle {}.with(m_defaultFormat).toFormat();
}

uint32_t TextField::textColor() const {
  // The first run speaks for the whole text, even where later runs have other colours.
  return m_runs.empty() ? TextStyle {}.with(m_defaultFormat).color : m_runs.front().style.color;
}

void TextField::setTextColor(uint32_t color) {
  // Set as the default too, so that a later setText keeps the colour.
  m_defaultFormat.color = color & 0xFFFFFF;
  TextFormat f;
  f.color = color & 0xFFFFFF;
  setTextFormat(f);
}

// Works in two passes: code points are decoded with a note of which were escaped, then grouped
// into ranges. The note is what lets "\-" and "\^" stand for plain characters. A backslash at the
// very end stands for itself.
void TextField::setRestrict(std::string r) {
  m_restrict = std::move(r);
  m_restrictRanges.clear();
  bool exclude = false;
  std::vector<uint32_t> cps;
  std::vector<bool> escaped;
  for (size_t i = 0; i < m_restrict.size();) {
    uint32_t cp = utf8::next(m_restrict, i);
    bool esc = false;
    if (cp == '\\' && i < m_restrict.size()) {
      cp = utf8::next(m_restrict, i);
      esc = true;
    }
    cps.push_back(cp);
    escaped.push_back(esc);
  }
  for (size_t k = 0; k < cps.size(); ++k) {
    if (cps[k] == '^' && !escaped[k]) {
      // Each '^' flips the sense for what follows: "a-z^m" gives a to z allowed, then m excluded.
      exclude = !exclude;
      continue;
    }
    uint32_t from = cps[k], to = cps[k];
    // A '-' makes a range only with a character on both sides: "0-9" is one range, while "a-" is
    // the two characters 'a' and '-'.
    if (k + 2 < cps.size() && cps[k + 1] == '-' && !escaped[k + 1]) {
      to = cps[k + 2];
      k += 2;
    }
    // "z-a" means the same as "a-z".
    if (to < from) std::swap(from, to);
    m_restrictRanges.push_back({ from, to, exclude });
  }
}

bool TextField::allowsChar(uint32_t cp) const {
  if (m_restrict.empty()) return true;
  // A restrict string that names no characters, such as "^", admits none.
  if (m_restrictRanges.empty()) return false;
  // The first range sets the answer for characters no range covers: "^0-9" starts from allowed,
  // "a-z" from refused. After that the last matching range wins, so "a-z^m" refuses m.
  bool allowed = m_restrictRanges.front().exclude;
  for (const auto& r : m_restrictRanges)
    if (cp >= r.from && cp <= r.to) allowed = !r.exclude;
  return allowed;
}

std::string TextField::displayText() const {
  if (!m_password) return m_text;
  // One single-byte star per code point, so in this string byte offsets and character indices are
  // equal.
  return std::string(length(), '*');
}

void TextField::layoutNow() const {
  const TextMeasurer& m = measurer();
  // A field can come under another measurer without its text changing, so the cached layout counts
  // only for the measurer that made it.
  if (m_layoutValid && m_layoutBy == &m) return;
  // The runs kept with the layout are the ones it was made from (a password's count its stars), refilled in place
  // so that laying out a text again takes no new block for them.
  m_layoutRuns.clear();
  // Runs over the stars need character indices: for "éa", 3 bytes long, [0,3) becomes [0,2).
  if (m_password) {
    for (const auto& r : m_runs)
      m_layoutRuns.push_back({ utf8::codePointIndex(m_text, r.begin), utf8::codePointIndex(m_text, r.end), r.style });
  } else {
    m_layoutRuns.assign(m_runs.begin(), m_runs.end());
  }
  // Gives an empty text one run to be laid out in, with the default format.
  if (m_layoutRuns.empty()) m_layoutRuns.push_back({ 0, 0, TextStyle {}.with(m_defaultFormat) });
  const std::vector<TextRun>& runs = m_layoutRuns;
  double wrap = m_requestedWidth - 2 * GUTTER;
  m_layout = m_password ? m.layout(displayText(), runs, wrap, m_wordWrap) : m.layout(m_text, runs, wrap, m_wordWrap);
  // The box is settled after the layout because an auto-sized one takes its size from the text.
  if (m_autoSize == AutoSize::None) {
    m_boxWidth = m_requestedWidth;
    m_boxHeight = m_requestedHeight;
  } else {
    m_boxWidth = m_wordWrap ? m_requestedWidth : m_layout.textWidth + 2 * GUTTER;
    m_boxHeight = m_layout.textHeight + 2 * GUTTER;
  }
  double area = m_boxWidth - 2 * GUTTER;
  for (auto& line : m_layout.lines) {
    TextAlign a = TextAlign::Left;
    for (const auto& r : runs)
      if (line.begin >= r.begin && line.begin < std::max(r.end, r.begin + 1)) {
        a = r.style.align;
        break;
      }
    line.x = a == TextAlign::Center ? (area - line.width) / 2 : a == TextAlign::Right ? area - line.width : 0;
  }
  m_layoutBy = &m;
  m_layoutValid = true;
}

const TextLayout& TextField::layout() const {
  layoutNow();
  return m_layout;
}

Rectangle TextField::ownBounds(bool) const {
  // A box of a fixed size needs no layout of its text: a screen asking where a field stands does not lay out
  // every text whose words changed since it was drawn.
  if (m_autoSize == AutoSize::None) return { 0, 0, m_requestedWidth, m_requestedHeight };
  layoutNow();
  // An auto-sized box grows from its left edge, its centre or its right edge.
  double x = 0;
  // With a requested width of 100 and a box of 60, x is 20 for Center and 40 for Right; a box
  // wider than requested gives a negative x. A wrapped field keeps the requested width and so has
  // nothing to shift.
  if (m_autoSize == AutoSize::Center && !m_wordWrap) x = (m_requestedWidth - m_boxWidth) / 2;
  if (m_autoSize == AutoSize::Right && !m_wordWrap) x = m_requestedWidth - m_boxWidth;
  return { x, 0, m_boxWidth, m_boxHeight };
}

// The magnitude is used because a mirrored field has a negative scale.
double TextField::width() const { return boxWidth() * std::abs(scaleX()); }
double TextField::height() const { return boxHeight() * std::abs(scaleY()); }
void TextField::setWidth(double w) {
  // Written as a negation so that NaN is refused along with negative widths.
  if (!(w >= 0)) return;
  m_requestedWidth = w;
  invalidate();
}
void TextField::setHeight(double h) {
  if (!(h >= 0)) return;
  m_requestedHeight = h;
  invalidate();
}

long TextField::getCharIndexAtPoint(double x, double y) const {
  const TextLayout& l = layout();
  Rectangle box = ownBounds(true);
  double lx = x - box.x - GUTTER, ly = y - GUTTER;
  if (l.lines.empty() || !box.contains(x, y)) return -1;
  // Clamped again here, since the text may have lost lines after m_scrollV was set.
  size_t first = static_cast<size_t>(std::clamp(m_scrollV, 1, static_cast<int>(l.lines.size())) - 1);
  ly += l.lines[first].y;
  for (size_t i = first; i < l.lines.size(); ++i) {
    const TextLine& line = l.lines[i];
    if (ly < line.y || ly >= line.y + line.height) continue;
    std::string shown = displayText();
    size_t at = measurer().charAt(shown, m_layoutRuns, line, lx - line.x);
    if (at == std::string::npos) return -1;
    return static_cast<long>(utf8::codePointIndex(shown, at));
  }
  return -1;
}

std::string TextField::linkAt(double x, double y) const {
  long i = getCharIndexAtPoint(x, y);
  if (i < 0) return {};
  // The index counts characters, so it is resolved against m_text, where the runs live; this holds
  // for a password field's stars too.
  return styleAtByte(utf8::byteOffset(m_text, static_cast<size_t>(i))).url;
}

// Counts lines from 0, unlike scrollV, which counts from 1. A line outside the range gives an
// empty string.
std::string TextField::getLineText(int line) const {
  const auto& l = layout().lines;
  if (line < 0 || line >= static_cast<int>(l.size())) return {};
  std::string shown = displayText();
  const TextLine& t = l[static_cast<size_t>(line)];
  return shown.substr(t.begin, t.end - t.begin);
}

int TextField::bottomScrollV() const {
  const auto& lines = layout().lines;
  double room = boxHeight() - 2 * GUTTER;
  int first = std::clamp(m_scrollV, 1, std::max(1, static_cast<int>(lines.size())));
  double top = lines.empty() ? 0 : lines[static_cast<size_t>(first - 1)].y;
  int last = first;
  for (int i = first; i <= static_cast<int>(lines.size()); ++i) {
    const TextLine& l = lines[static_cast<size_t>(i - 1)];
    if (l.y + l.ascent + l.descent - top > room + 0.001 && i > first) break;
    last = i;
  }
  return last;
}

int TextField::maxScrollV() const {
  const auto& lines = layout().lines;
  int n = static_cast<int>(lines.size());
  if (n == 0) return 1;
  double room = boxHeight() - 2 * GUTTER;
  double bottom = lines.back().y + lines.back().ascent + lines.back().descent;
  for (int first = 1; first <= n; ++first)
    if (bottom - lines[static_cast<size_t>(first - 1)].y <= room + 0.001) return first;
  // Reached when even the last line alone is taller than the box.
  return n;
}

void TextField::setScrollV(int v) {
  const int scroll = std::clamp(v, 1, maxScrollV());
  if (scroll == m_scrollV) return;
  m_scrollV = scroll;
  markChanged();
}

void TextField::setSelection(size_t begin, size_t end) {
  size_t n = length();
  // The order is kept: `end` is the caret, so it may lie before `begin` in a selection made
  // backwards.
  m_selBegin = std::min(begin, n);
  m_selEnd = std::min(end, n);
  markChanged();
}

bool TextField::typeText(std::string_view typed) {
  std::string text = normaliseBreaks(typed);
  std::string accepted;
  size_t room = m_maxChars > 0 ? static_cast<size_t>(m_maxChars) : SIZE_MAX;
  // Selected characters are about to go and do not count: with maxChars 5, a length of 5 and 2
  // selected, 2 more may be typed.
  size_t kept = length() - (selectionEndIndex() - selectionBeginIndex());
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = utf8::next(text, i);
    // A line break depends on multiline alone and is not checked against restrict. Other control
    // characters, tab included, are skipped and use up no room.
    if (cp == '\n' ? !m_multiline : (cp < 0x20 || !allowsChar(cp))) continue;
    if (kept + count >= room) break;
    utf8::append(accepted, cp);
    ++count;
  }
  if (accepted.empty()) return false;
  TextEvent input { std::string(TextEvent::TEXT_INPUT), accepted };
  // Listeners run before the text changes, and a false result leaves it as it was. The selection
  // is read afterwards, so a listener that moves it also moves the insertion.
  if (!dispatchEvent(input)) return false;
  replaceSelectedText(accepted);
  dispatchEvent(Event::CHANGE, true);
  return true;
}

bool TextField::typeKey(uint32_t keyCode) {
  size_t n = length();
  bool hasSelection = selectionBeginIndex() != selectionEndIndex();
  // The caret and the selection move: the field is drawn again.
  if (keyCode == Keyboard::LEFT || keyCode == Keyboard::RIGHT || keyCode == Keyboard::HOME || keyCode == Keyboard::END)
    markChanged();
  switch (keyCode) {
    case Keyboard::BACKSPACE:
    case Keyboard::DELETE: {
      if (m_type != Type::Input) return false;
      // Without a selection, the neighbouring character is selected and then replaced by nothing:
      // with the caret at 4, backspace takes [3,4) and delete takes [4,5). The checks at both ends
      // come first, as m_selEnd - 1 would wrap round at 0.
      if (!hasSelection) {
        if (keyCode == Keyboard::BACKSPACE && m_selEnd == 0) return false;
        if (keyCode == Keyboard::DELETE && m_selEnd >= n) return false;
        if (keyCode == Keyboard::BACKSPACE)
          m_selBegin = m_selEnd - 1;
        else
          m_selBegin = m_selEnd + 1;
      }
      replaceSelectedText("");
      dispatchEvent(Event::CHANGE, true);
      return true;
    }
    case Keyboard::LEFT:
      // Moves from the caret end, and a selection collapses onto the new place.
      m_selEnd = m_selEnd > 0 ? m_selEnd - 1 : 0;
      m_selBegin = m_selEnd;
      return true;
    case Keyboard::RIGHT:
      m_selEnd = std::min(m_selEnd + 1, n);
      m_selBegin = m_selEnd;
      return true;
    case Keyboard::HOME: m_selBegin = m_selEnd = 0; return true;
    case Keyboard::END: m_selBegin = m_selEnd = n; return true;
    // Goes through typeText, so maxChars and the "textInput" event apply, and the key counts as
    // used only if a break went in.
    case Keyboard::ENTER: return m_type == Type::Input && m_multiline && typeText("\n");
    default: return false;
  }
}

}  // namespace platform::display
