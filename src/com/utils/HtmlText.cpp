#include "com/utils/HtmlText.h"

namespace dw::HtmlText {

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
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

}  // namespace dw::HtmlText
