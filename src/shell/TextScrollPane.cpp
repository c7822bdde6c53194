/*
 * Shows a text in a scroll pane, with its links taken out and listed below it as separate
 * clickable fields. updatePane reads the settings from a data object, has splitLinks divide the
 * HTML into a body and links, stacks the fields in m_holder and hands that to the pane. A click
 * goes by the field's name through m_addresses to the browser. Each update first clears what the
 * last one built. Once destroy has run, m_pane is null and further updates and pans do nothing.
 */
#include "shell/TextScrollPane.h"

#include <algorithm>
#include <cctype>

#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/browser/Browser.h"
#include "platform/display/Event.h"
#include "shell/ToolTip.h"

namespace dw {

using platform::display::TextAlign;
using platform::display::TextFormat;

namespace {

// The cast matters here and in lower: the ctype functions are undefined for negative char values,
// which bytes of UTF-8 text can be.
bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// A text of blanks only comes back empty, which lets updatePane leave out the body field.
std::string trimmed(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

// Whether text at pos starts with word, letter case ignored.
bool startsAt(std::string_view text, size_t pos, std::string_view word) {
  // The position is checked first, because the unsigned subtraction would wrap if pos lay beyond
  // the end.
  if (pos > text.size() || text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (lower(text[pos + i]) != lower(word[i])) return false;
  return true;
}

// Tries each position in turn, ignoring letter case; a word longer than the remaining text gives
// npos at once.
size_t findFrom(std::string_view text, size_t pos, std::string_view word) {
  for (size_t at = pos; at + word.size() <= text.size(); ++at)
    if (startsAt(text, at, word)) return at;
  return std::string_view::npos;
}

// A simple tag of b, i or u ("<b>", or "</b>" when closing) at pos: its length, or 0.
size_t styleTagAt(std::string_view text, size_t pos, bool closing) {
  for (std::string_view letter : { "b", "i", "u" }) {
    // Only the bare tag matches: one with attributes or inner blanks gives 0. An opening tag is 3
    // long and a closing one 4, and splitLinks counts on the 3 when it steps backwards.
    std::string tag = std::string(closing ? "</" : "<") + std::string(letter) + ">";
    if (startsAt(text, pos, tag)) return tag.size();
  }
  return 0;
}

// The quoted value of an attribute: the name, optional spaces, "=", optional spaces, then '...' or "...".
std::optional<std::string> attribute(std::string_view attrs, std::string_view name) {
  // A hit that is not followed by "=" and a complete quoted value is passed over and the search
  // goes on. Looking for href in hreflang="en" href="p", the first hit is followed by "l", so the
  // second one supplies "p".
  for (size_t at = findFrom(attrs, 0, name); at != std::string_view::npos; at = findFrom(attrs, at + 1, name)) {
    size_t p = at + name.size();
    while (p < attrs.size() && space(attrs[p])) ++p;
    if (p >= attrs.size() || attrs[p] != '=') continue;
    ++p;
    while (p < attrs.size() && space(attrs[p])) ++p;
    if (p >= attrs.size() || (attrs[p] != '"' && attrs[p] != '\'')) continue;
    const char quote = attrs[p];
    size_t end = attrs.find(quote, p + 1);
    if (end == std::string_view::npos) continue;
    return std::string(attrs.substr(p + 1, end - p - 1));
  }
  return std::nullopt;
}

// Expects lower-case digits, as colorOf passes them; reading stops at the first other character or
// after eight digits. The mask keeps the low 24 bits, so "ff3399ff" gives 0x3399FF.
uint32_t hexOf(std::string_view digits) {
  uint32_t value = 0;
  size_t n = 0;
  for (char c : digits) {
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (d < 0 || n == 8) break;
    value = value * 16 + static_cast<uint32_t>(d);
    ++n;
  }
  return value & 0xFFFFFF;
}

// An unknown or empty word falls back to left.
TextAlign alignOf(std::string_view word) {
  std::string w = lowered(word);
  if (w == "center") return TextAlign::Center;
  if (w == "right") return TextAlign::Right;
  if (w == "justify") return TextAlign::Justify;
  return TextAlign::Left;
}

// With auto-size off a field does not fit itself to its text, so call this after text, format and
// width are set. A text 30 high gives 36, one 10 high gives the minimum of 18.
double heightOf(const TextField& field) { return std::max(field.textHeight() + 6, 18.0); }

}  // namespace

// --- reading the text ----------------------------------------------------------------------------------------------

TextScrollPane::Split TextScrollPane::splitLinks(std::string_view html) {
  // For "Hi", a b tag around an anchor with the text Go, then "now", the link is Go in bold, the
  // cut piece runs from the opening b tag to its closing tag, and the body keeps "Hi" and "now".
  Split split;
  std::vector<std::string> occurrences;
  // searchFrom is where the next anchor is looked for; consumed is the end of the last link taken,
  // which the backward walk below must not cross.
  size_t searchFrom = 0, consumed = 0;
  while (true) {
    size_t anchor = findFrom(html, searchFrom, "<a");
    if (anchor == std::string_view::npos) break;
    searchFrom = anchor + 2;
    // A blank must follow the "a", so other tags beginning with that letter are skipped.
    if (anchor + 2 >= html.size() || !space(html[anchor + 2])) continue;
    size_t tagEnd = html.find('>', anchor + 2);
    // An anchor without an end stops the scan: links found so far are kept and the rest stays in
    // the body.
    if (tagEnd == std::string_view::npos) break;
    size_t close = findFrom(html, tagEnd + 1, "</a>");
    if (close == std::string_view::npos) break;

    // The opening run of b, i and u tags (each maybe followed by blanks) right before the anchor.
    size_t begin = anchor;
    while (true) {
      size_t p = begin;
      while (p > consumed && space(html[p - 1])) --p;
      // begin moves only when a tag is found, so blanks in front of the first tag remain in the
      // body.
      if (p >= consumed + 3 && styleTagAt(html, p - 3, false) == 3)
        begin = p - 3;
      else
        break;
    }
    // The closing run (each maybe preceded by blanks) right after it.
    size_t end = close + 4;
    while (true) {
      size_t p = end;
      while (p < html.size() && space(html[p])) ++p;
      size_t tag = styleTagAt(html, p, true);
      if (!tag) break;
      end = p + tag;
    }

    const std::string_view opening = html.substr(begin, anchor - begin);
    const std::string_view attrs = html.substr(anchor + 2, tagEnd - anchor - 2);
    Link link;
    link.address = attribute(attrs, "href").value_or("");
    // The "event:" prefix is dropped, leaving the bare address for openAddress.
    if (link.address.starts_with("event:")) link.address.erase(0, 6);
    link.text = ToolTip::stripTags(html.substr(tagEnd + 1, close - tagEnd - 1));
    link.bold = opening.find("<b>") != std::string_view::npos;
    link.italic = opening.find("<i>") != std::string_view::npos;
    if (auto style = attribute(attrs, "style")) {
      if (size_t at = findFrom(*style, 0, "color"); at != std::string::npos) {
        size_t p = at + 5;
        while (p < style->size() && space((*style)[p])) ++p;
        if (p < style->size() && (*style)[p] == ':') {
          ++p;
          size_t stop = style->find(';', p);
          // The value runs to the next semicolon or, without one, to the end of the style.
          link.color =
              colorOf(trimmed(std::string_view(*style).substr(p, stop == std::string::npos ? stop : stop - p)));
        }
      }
    }
    split.links.push_back(std::move(link));
    occurrences.emplace_back(html.substr(begin, end - begin));
    searchFrom = consumed = end;
  }
  // The pieces are erased by their text, since offsets into html no longer fit once the first one
  // is gone. Each entry erases one match, so two identical links need, and have, two entries.
  split.body = std::string(html);
  for (const std::string& occurrence : occurrences)
    if (size_t at = split.body.find(occurrence); at != std::string::npos) split.body.erase(at, occurrence.size());
  split.body = trimmed(split.body);
  return split;
}

uint32_t TextScrollPane::colorOf(std::string_view value) {
  static const std::map<std::string, uint32_t, std::less<>> NAMED = {
    { "blue", 0x3399FF }, { "red", 0xFF3333 },    { "green", 0x33FF33 },  { "yellow", 0xFFFF00 }, { "white", 0xFFFFFF },
    { "cyan", 0x00FFFF }, { "orange", 0xFF9900 }, { "purple", 0x9933FF }, { "pink", 0xFF66CC },
  };
  const std::string v = lowered(value);
  if (auto it = NAMED.find(v); it != NAMED.end()) return it->second;
  if (v.starts_with("#")) return hexOf(std::string_view(v).substr(1));
  if (v.starts_with("0x")) return hexOf(std::string_view(v).substr(2));
  // An unrecognised colour becomes the link blue, whereas a link with no colour at all takes the
  // pane's font colour in updatePane.
  return LINK_BLUE;
}

std::string TextScrollPane::openAddress(std::string_view address) {
  if (address.starts_with("http://") || address.starts_with("https://")) return std::string(address);
  return "https://" + std::string(address);
}

// --- the pane ------------------------------------------------------------------------------------------------------

TextScrollPane::TextScrollPane()
    : m_pane(std::make_shared<platform::ScrollPane>()), m_holder(std::make_shared<Sprite>()) {
  m_pan = std::make_unique<platform::PanGesture>(m_pane);
  // The callback holds a weak handle instead of this, so a gesture arriving after the handle has
  // expired does nothing.
  std::weak_ptr<TextScrollPane*> self = m_self;
  m_pan->onChanged = [self](platform::PanGesture& gesture) {
    if (auto s = self.lock()) (*s)->onPan(gesture);
  };
  // One black glow, narrow and strong, outlines the letters; baseField gives it to body and links
  // alike.
  platform::display::GlowFilter glow;
  glow.color = 0x000000;
  glow.alpha = 1;
  glow.blurX = glow.blurY = 3;
  glow.strength = 17;
  glow.quality = 1;
  m_glow = { glow };
}

TextScrollPane::~TextScrollPane() { destroy(); }

void TextScrollPane::onPan(platform::PanGesture& gesture) {
  if (!m_pane) return;
  // The offset is subtracted so that the content follows the drag: an offset of 10 lowers the
  // scroll position by 10.
  m_pane->setVerticalScrollPosition(m_pane->verticalScrollPosition() - gesture.offsetY());
  m_pane->setHorizontalScrollPosition(m_pane->horizontalScrollPosition() - gesture.offsetX());
}

std::shared_ptr<TextField> TextScrollPane::baseField(double width) const {
  auto field = std::make_shared<TextField>();
  field->setType(TextField::Type::Dynamic);
  field->setMultiline(true);
  field->setWordWrap(true);
  field->setSelectable(true);
  field->setMouseEnabled(true);
  field->setAutoSize(TextField::AutoSize::None);
  field->setWidth(width);
  field->setFilters(m_glow);
  return field;
}

void TextScrollPane::updatePane(const Value& data) {
  if (!m_pane) return;
  // Must come before m_data is set, because clearing resets m_data to an empty object.
  clearContent();
  // Anything but an object counts as an empty one, so every setting takes its default.
  m_data = data.is_object() ? data : Value::object();
  auto present = [&](std::string_view key) { return platform::has(m_data, key); };
  auto number = [&](std::string_view key, double fallback) {
    return present(key) ? platform::toNumber(m_data[std::string(key)]) : fallback;
  };
  auto text = [&](std::string_view key, std::string_view fallback) {
    return present(key) ? platform::toString(m_data[std::string(key)]) : std::string(fallback);
  };
  const std::string html = text("text", "");
  const double textWidth = number("text_width", DEFAULT_TEXT_WIDTH);
  const double height = number("height", DEFAULT_HEIGHT);
  const double x = number("x", 0), y = number("y", 0);
  const uint32_t color =
      present("font_color") ? platform::toUint(platform::toNumber(m_data["font_color"])) & 0xFFFFFF : DEFAULT_COLOR;
  const TextAlign align = alignOf(text("align", "left"));
  const auto policy = platform::ScrollPane::policyFromWord(text("scroll_visible", "off"));
  const Value& widthValue = platform::at(m_data, "width");
  // A missing or null width is derived from the text: x = 10 and a text width of 300 give 330.
  const double width = widthValue.is_null() ? x + textWidth + 20 : platform::toNumber(widthValue);

  TextFormat format;
  format.font = text("font_name", "_sans");
  format.size = number("font_size", DEFAULT_FONT_SIZE);
  format.color = color;
  format.bold = false;
  format.italic = false;
  format.underline = false;
  format.align = align;

  Split split = splitLinks(html);
  double current = y;
  if (!split.body.empty()) {
    m_body = baseField(textWidth);
    m_body->setDefaultTextFormat(format);
    m_body->setHtmlText(split.body);
    // The format is set as the default before the text and applied over it afterwards; the height
    // is measured only then.
    m_body->setTextFormat(format);
    m_body->setHeight(heightOf(*m_body));
    m_body->setX(x);
    m_body->setY(current);
    m_holder->addChild(m_body);
    // Each field starts below the one before. With y = 0, a body 36 high puts the first link at
    // 40, and a link 18 high puts the second at 60.
    current += m_body->height() + 4;
  }
  std::weak_ptr<TextScrollPane*> self = m_self;
  for (size_t i = 0; i < split.links.size(); ++i) {
    const Link& link = split.links[i];
    TextFormat linkFormat = format;
    linkFormat.color = link.color.value_or(color);
    linkFormat.bold = link.bold;
    linkFormat.italic = link.italic;
    linkFormat.underline = true;
    auto field = baseField(textWidth);
    field->setSelectable(false);
    field->setDefaultTextFormat(linkFormat);
    field->setText(link.text);
    const std::string name = "link_" + std::to_string(i);
    field->setName(name);
    field->setHeight(heightOf(*field));
    field->setX(x);
    field->setY(current);
    m_addresses[name] = link.address;
    // The listener keeps the name, not the address, and openLink looks it up at the click; a name
    // no longer in m_addresses opens nothing.
    m_linkListeners.push_back(field->addEventListener(MouseEvent::CLICK, [self, name](platform::display::Event&) {
      if (auto s = self.lock()) (*s)->openLink(name);
    }));
    m_holder->addChild(field);
    // m_links and m_linkListeners grow in step, because clearContent pairs them by index.
    m_links.push_back(field);
    current += field->height() + 2;
  }
  m_pane->setSize(width, height);
  m_pane->setHorizontalScrollPolicy(policy);
  m_pane->setVerticalScrollPolicy(policy);
  m_pane->setSource(m_holder);
  // The refresh comes last, once size, policies and source are all in place.
  m_pane->refreshPane();
}

void TextScrollPane::openLink(const std::string& name) {
  auto it = m_addresses.find(name);
  if (it == m_addresses.end()) return;
  platform::Browser::current().open(openAddress(it->second));
}

void TextScrollPane::clearContent() {
  // Listeners are removed while both lists are intact, as each id is valid only together with its
  // own field.
  for (size_t i = 0; i < m_links.size() && i < m_linkListeners.size(); ++i)
    m_links[i]->removeEventListener(m_linkListeners[i]);
  m_linkListeners.clear();
  m_links.clear();
  m_addresses.clear();
  m_body = nullptr;
  if (m_holder) GF::removeAllChild(m_holder.get());
  m_data = Value::object();
}

void TextScrollPane::destroy() {
  // A null m_pane marks the object as destroyed, so the destructor may follow an explicit destroy
  // without repeating the work.
  if (!m_pane) return;
  m_pane->setHorizontalScrollPolicy(platform::ScrollPane::Policy::Off);
  m_pane->setVerticalScrollPolicy(platform::ScrollPane::Policy::Off);
  m_pane->refreshPane();
  if (m_pan) m_pan->dispose();
  m_pan.reset();
  // Needs m_holder, which it empties, so it runs before the holder is released below.
  clearContent();
  m_pane->setSource(nullptr);
  m_pane = nullptr;
  m_holder = nullptr;
  m_glow.clear();
}

}  // namespace dw
