#pragma once
// A text box: plain or simple-HTML text in styled runs, laid out by the text measurer (the renderer's font layer,
// or the deterministic fallback). Indices of the API (caret, selection, format ranges, maxChars) count Unicode code
// points; line breaks are '\n'. Input fields take typed text through the stage: restrict and maxChars apply to
// what the user types, not to text set by code. A 2-pixel gutter surrounds the text inside the box.
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextMeasurer.h"

namespace platform::display {

class TextField : public DisplayObject {
 public:
  enum class Type { Dynamic, Input };
  enum class AutoSize { None, Left, Center, Right };
  static constexpr double GUTTER = 2;

  TextField();
  ~TextField() override;

  // --- content -----------------------------------------------------------------------------------------------
  const std::string& text() const { return m_text; }
  // Replaces the text; it takes the default format.
  void setText(std::string_view text);
  // Room for a text of up to `bytes` bytes in one style, made now for a field kept for texts to come: setText
  // within it takes no new room later. What the field holds and shows does not change.
  void reserveText(size_t bytes);
  // Simple HTML: <font color size face>, <b>, <i>, <u>, <a href target>, <p align>, <br>, <textformat leading>
  // and the entities &lt; &gt; &amp; &quot; &apos; &nbsp; &#n; &#xh;. Other tags are dropped, their text kept.
  std::string htmlText() const;
  void setHtmlText(std::string_view html);
  // Adds simple HTML at the end, read as setHtmlText reads it; the text before it and its formats stay as they are,
  // so that a long text grows line by line without being read again.
  void appendHtmlText(std::string_view html);
  void appendText(std::string_view text);
  void replaceText(size_t begin, size_t end, std::string_view text);
  // Replaces the selection (or inserts at the caret), as typing or pasting does, without restrict and maxChars.
  void replaceSelectedText(std::string_view text);
  size_t length() const;

  const TextFormat& defaultTextFormat() const { return m_defaultFormat; }
  void setDefaultTextFormat(const TextFormat& f) {
    m_defaultFormat = f;
    markChanged();  // a password field without runs shows in it
  }
  // Applies the set fields of the format to the range (all the text when begin is -1; to the end when end is -1).
  void setTextFormat(const TextFormat& f, long begin = -1, long end = -1);
  // The fields shared by the whole range; fields that differ are unset.
  TextFormat getTextFormat(long begin = -1, long end = -1) const;
  // Colour of the whole text and of text added later.
  uint32_t textColor() const;
  void setTextColor(uint32_t color);
  const std::vector<TextRun>& runs() const { return m_runs; }

  // --- behaviour ---------------------------------------------------------------------------------------------
  Type type() const { return m_type; }
  void setType(Type t) {
    if (t != m_type) {
      m_type = t;
      markChanged();
    }
  }
  bool displayAsPassword() const { return m_password; }
  void setDisplayAsPassword(bool v) {
    m_password = v;
    invalidate();
  }
  // 0 for no limit.
  int maxChars() const { return m_maxChars; }
  void setMaxChars(int n) { m_maxChars = n < 0 ? 0 : n; }
  // Characters the user may type: ranges "a-z", "^" to exclude what follows, "\" to escape; empty for any.
  const std::string& restrict() const { return m_restrict; }
  void setRestrict(std::string r);
  bool allowsChar(uint32_t cp) const;
  bool wordWrap() const { return m_wordWrap; }
  void setWordWrap(bool v) {
    m_wordWrap = v;
    invalidate();
  }
  bool multiline() const { return m_multiline; }
  void setMultiline(bool v) {
    if (v != m_multiline) {
      m_multiline = v;
      markChanged();
    }
  }
  AutoSize autoSize() const { return m_autoSize; }
  void setAutoSize(AutoSize a) {
    m_autoSize = a;
    invalidate();
  }
  bool mouseWheelEnabled() const { return m_mouseWheelEnabled; }
  void setMouseWheelEnabled(bool v) { m_mouseWheelEnabled = v; }
  bool selectable() const { return m_selectable; }
  void setSelectable(bool v) { m_selectable = v; }
  bool border() const { return m_border; }
  void setBorder(bool v) {
    if (v != m_border) {
      m_border = v;
      markChanged();
    }
  }
  uint32_t borderColor() const { return m_borderColor; }
  void setBorderColor(uint32_t c) {
    if ((c & 0xFFFFFF) != m_borderColor) {
      m_borderColor = c & 0xFFFFFF;
      markChanged();
    }
  }
  bool background() const { return m_background; }
  void setBackground(bool v) {
    if (v != m_background) {
      m_background = v;
      markChanged();
    }
  }
  uint32_t backgroundColor() const { return m_backgroundColor; }
  void setBackgroundColor(uint32_t c) {
    if ((c & 0xFFFFFF) != m_backgroundColor) {
      m_backgroundColor = c & 0xFFFFFF;
      markChanged();
    }
  }

  // --- box and metrics -----------------------------------------------------------------------------------------
  // Width and height set the box (not the scale); auto size then follows the text.
  double width() const override;
  double height() const override;
  void setWidth(double w) override;
  void setHeight(double h) override;
  double boxWidth() const {
    layoutNow();
    return m_boxWidth;
  }
  double boxHeight() const {
    layoutNow();
    return m_boxHeight;
  }
  double textWidth() const { return layout().textWidth; }
  double textHeight() const { return layout().textHeight; }
  int numLines() const { return static_cast<int>(layout().lines.size()); }
  std::string getLineText(int line) const;
  // The first visible line (1-based), the largest it can be, and the last visible line.
  int scrollV() const { return m_scrollV; }
  void setScrollV(int v);
  int maxScrollV() const;
  int bottomScrollV() const;
  // Lines of displayText(), with x aligned inside the box's text area.
  const TextLayout& layout() const;
  // The character (code point index) under a point of this field's space; -1 over no character.
  long getCharIndexAtPoint(double x, double y) const;
  // The address of the link run under a point, empty when there is none.
  std::string linkAt(double x, double y) const;
  // What is drawn: the text, or one '*' per character for a password field.
  std::string displayText() const;

  // --- editing -----------------------------------------------------------------------------------------------
  size_t caretIndex() const { return m_selEnd; }
  size_t selectionBeginIndex() const { return std::min(m_selBegin, m_selEnd); }
  size_t selectionEndIndex() const { return std::max(m_selBegin, m_selEnd); }
  void setSelection(size_t begin, size_t end);
  // Typed text: filtered by restrict and maxChars (and line breaks unless multiline), announced as a cancelable
  // "textInput" event, then inserted and followed by "change". Returns whether anything changed.
  bool typeText(std::string_view text);
  // Editing keys (backspace, delete, arrows, home, end, enter). Returns whether the key was used.
  bool typeKey(uint32_t keyCode);

  Rectangle ownBounds(bool) const override;

 protected:
  void resetForReuse() override;

 private:
  // The layout is made again, and the field drawn again.
  void invalidate() {
    m_layoutValid = false;
    markChanged();
  }
  void layoutNow() const;
  void normaliseRuns();
  void editText(size_t beginByte, size_t endByte, std::string_view inserted, const TextStyle& style);
  TextStyle styleAtByte(size_t byte) const;
  const TextMeasurer& measurer() const;

  std::string m_text;
  std::vector<TextRun> m_runs;
  TextFormat m_defaultFormat;
  Type m_type { Type::Dynamic };
  bool m_password { false };
  int m_maxChars { 0 };
  std::string m_restrict;
  struct RestrictRange {
    uint32_t from, to;
    bool exclude;
  };
  std::vector<RestrictRange> m_restrictRanges;
  bool m_wordWrap { false };
  bool m_multiline { false };
  AutoSize m_autoSize { AutoSize::None };
  bool m_selectable { true };
  bool m_mouseWheelEnabled { true };
  bool m_border { false };
  uint32_t m_borderColor { 0 };
  bool m_background { false };
  uint32_t m_backgroundColor { 0xFFFFFF };
  int m_scrollV { 1 };
  size_t m_selBegin { 0 };
  size_t m_selEnd { 0 };

  double m_requestedWidth { 100 };
  double m_requestedHeight { 100 };
  mutable double m_boxWidth { 100 };
  mutable double m_boxHeight { 100 };
  mutable bool m_layoutValid { false };
  mutable const TextMeasurer* m_layoutBy { nullptr };
  mutable TextLayout m_layout;
  mutable std::vector<TextRun> m_layoutRuns;  // the runs over displayText() that m_layout was made from
};

}  // namespace platform::display
