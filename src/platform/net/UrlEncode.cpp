/*
 * Percent-encodes text for URL paths, query fields and form bodies. The other functions split or
 * join their input and pass each piece through encode, so separators they add themselves stay
 * unescaped.
 */
#include "platform/net/UrlEncode.h"

namespace platform::url {
namespace {

// ASCII only: std::isalnum would depend on the locale.
bool alphanumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool kept(unsigned char c, Keep keep) {
  if (alphanumeric(c) || c == '-' || c == '_' || c == '.' || c == '~') return true;
  return keep == Keep::Component && (c == '!' || c == '\'' || c == '(' || c == ')' || c == '*');
}

}  // namespace

std::string encode(std::string_view text, Keep keep) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 0x7F, so 0xC3 becomes "%C3".
  for (unsigned char c : text) {
    if (kept(c, keep)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string encodePath(std::string_view path) {
  std::string out;
  size_t from = 0;
  while (true) {
    size_t slash = path.find('/', from);
    // For the last part the length is npos, which takes the rest of the text. Empty parts survive:
    // "a//b c" becomes "a//b%20c".
    out += encode(path.substr(from, slash == std::string_view::npos ? slash : slash - from), Keep::Component);
    if (slash == std::string_view::npos) break;
    out += '/';
    from = slash + 1;
  }
  return out;
}

std::optional<std::string> encodeSegment(std::string_view text) {
  if (text == "." || text == "..") return std::nullopt;
  return encode(text, Keep::Component);
}

std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    // Testing out works because each field adds at least "=", even with an empty key and value.
    if (!out.empty()) out += '&';
    out += encode(key, Keep::Unreserved);
    out += '=';
    out += encode(value, Keep::Unreserved);
  }
  return out;
}

}  // namespace platform::url
