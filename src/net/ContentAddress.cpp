#include "net/ContentAddress.h"

#include <cctype>
#include <string>

namespace dw::ContentAddress {
namespace {

// The host and port of an http or https address, in lower case; "" for any other address.
std::string hostOf(std::string_view url) {
  std::string lower(url);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t start;
  if (lower.starts_with("http://")) {
    start = 7;
  } else if (lower.starts_with("https://")) {
    start = 8;
  } else {
    return "";
  }
  const size_t end = lower.find_first_of("/?#", start);
  return lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

bool onHost(std::string_view address, std::string_view base) {
  if (address.empty()) return false;
  if (address.find("://") == std::string_view::npos)
    return address.find(':') == std::string_view::npos && !address.starts_with("//");
  const std::string own = hostOf(address), wanted = hostOf(base);
  return !own.empty() && own == wanted;
}

}  // namespace dw::ContentAddress
