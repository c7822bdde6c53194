#include "com/utils/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace dw::HtmlText {

namespace {
void appendEscaped(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&apos;"; break;
    default: out += c;
  }
}
}  // namespace

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendEscaped(out, c);
  return out;
}

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool isColorText(std::string_view text) { return parseColor(text).has_value(); }

std::optional<uint32_t> parseColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint32_t color = 0;
  for (char c : text.substr(1)) {
    int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    color = color * 16 + static_cast<uint32_t>(d);
  }
  return color;
}

std::string fontTag(std::string_view colorText, std::string_view text) {
  if (!isColorText(colorText)) return escape(text);
  return "<font color=\"" + std::string(colorText) + "\">" + escape(text) + "</font>";
}

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

size_t skipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// The length of an allowed tag at the start of the text (0 for none) and the tag's name ("b", "i", "font", "br") with
// "/" in front for a closing one; a font's colour goes to color.
size_t allowedTag(std::string_view text, std::string& name, std::string& color) {
  // Read without making a text of each tag's form: a history may hold hundreds of thousands of tags.
  constexpr std::string_view CLOSING[] = { "</b>", "</i>", "</font>" };
  for (std::string_view closing : CLOSING)
    if (startsWithNoCase(text, closing)) {
      name.assign(closing.substr(1, closing.size() - 2));
      return closing.size();
    }
  for (std::string_view tag : { "<b>", "<i>" })
    if (startsWithNoCase(text, tag)) {
      name = std::string(tag.substr(1, 1));
      return tag.size();
    }
  if (startsWithNoCase(text, "<br")) {
    size_t at = skipBlanks(text, 3);
    if (at < text.size() && text[at] == '/') at = skipBlanks(text, at + 1);
    if (at < text.size() && text[at] == '>') {
      name = "br";
      return at + 1;
    }
    return 0;
  }
  if (!startsWithNoCase(text, "<font")) return 0;
  size_t at = skipBlanks(text, 5);
  if (at == 5 || !startsWithNoCase(text.substr(at), "color")) return 0;
  at = skipBlanks(text, at + 5);
  if (at >= text.size() || text[at] != '=') return 0;
  at = skipBlanks(text, at + 1);
  const char quote = at < text.size() && (text[at] == '"' || text[at] == '\'') ? text[at] : 0;
  if (quote) ++at;
  if (!isColorText(text.substr(at, 7))) return 0;
  color = std::string(text.substr(at, 7));
  at += 7;
  if (quote) {
    if (at >= text.size() || text[at] != quote) return 0;
    ++at;
  }
  at = skipBlanks(text, at);
  if (at >= text.size() || text[at] != '>') return 0;
  name = "font";
  return at + 1;
}

}  // namespace

std::string allowSimpleMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The open tags, innermost last, and how many of each name are open: a closing tag of a name that is not open is
  // dropped without a look at the others, and one that is open closes what it passes, so that every tag is looked at
  // a bounded number of times however deep the nesting or long the run of strays.
  std::vector<std::string> open;
  std::map<std::string, size_t, std::less<>> opened;
  size_t at = 0;
  while (at < text.size()) {
    std::string name, color;
    const size_t length = text[at] == '<' ? allowedTag(text.substr(at), name, color) : 0;
    if (length == 0) {
      appendEscaped(out, text[at]);
      ++at;
      continue;
    }
    at += length;
    if (name == "br") {
      out += "<br/>";
    } else if (name.starts_with('/')) {
      // Closes the innermost open tag of that name, and the ones opened inside it.
      const std::string_view tag = std::string_view(name).substr(1);
      if (auto it = opened.find(tag); it == opened.end() || it->second == 0) continue;
      for (bool closed = false; !closed;) {
        closed = open.back() == tag;
        out += "</" + open.back() + ">";
        --opened[open.back()];
        open.pop_back();
      }
    } else {
      out += name == "font" ? "<font color=\"" + color + "\">" : "<" + name + ">";
      ++opened[name];
      open.push_back(std::move(name));
    }
  }
  while (!open.empty()) {
    out += "</" + open.back() + ">";
    open.pop_back();
  }
  return out;
}

}  // namespace dw::HtmlText
