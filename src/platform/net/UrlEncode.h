#pragma once
// Percent-encoding for the addresses and bodies the client builds. Every byte outside the kept set becomes "%XX"
// with upper-case hex digits, so a multi-byte UTF-8 character is encoded byte by byte and nothing is lost.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::url {

// Which bytes stay as they are.
enum class Keep {
  // Letters, digits and - _ . ~ only: the safe set for query fields and form bodies, where a peer may read
  // any other character as a separator.
  Unreserved,
  // Those and ! ' ( ) *, as a web page's encodeURIComponent leaves them: path parts of asset addresses and of the
  // web services' paths, which the servers have always received in this form.
  Component,
};

std::string encode(std::string_view text, Keep keep);

// Each "/"-separated part encoded with Keep::Component, joined by "/". The caller checks the parts first.
std::string encodePath(std::string_view path);

// One path segment encoded with Keep::Component, so a "/" inside it stays in the segment; none for "." and "..",
// which a server or proxy would resolve into another path.
std::optional<std::string> encodeSegment(std::string_view text);

// "key=value" pairs joined by "&", each key and value encoded with Keep::Unreserved.
std::string encodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace platform::url
