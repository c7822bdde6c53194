#include "Storage/RewardString.h"

#include <cmath>

#include "platform/value/Value.h"

namespace dw {

namespace {

// The text between the first and the second separator, or nothing when there is no first one.
bool secondPiece(std::string_view text, char separator, std::string_view& piece) {
  size_t first = text.find(separator);
  if (first == std::string_view::npos) return false;
  std::string_view rest = text.substr(first + 1);
  piece = rest.substr(0, rest.find(separator));
  return true;
}

}  // namespace

RewardString RewardString::parse(std::string_view reward) {
  RewardString r;
  r.id = std::string(reward.substr(0, reward.find(':')));
  r.kind = r.id.substr(0, r.id.find('_'));
  std::string_view piece;
  if (secondPiece(reward, ':', piece)) {
    // An empty quantity text reads as 0 and becomes 1 like any other below 1.
    double q = platform::cut(platform::parseNumber(piece));
    r.quantity = (std::isnan(q) || q < 1) ? 1 : q;
  }
  if (secondPiece(r.id, '_', piece) && !piece.empty()) {
    double a = platform::parseNumber(piece);
    if (std::isfinite(a)) r.amount = a * r.quantity;
  }
  return r;
}

}  // namespace dw
