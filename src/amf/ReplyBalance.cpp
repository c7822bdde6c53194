#include "amf/ReplyBalance.h"

#include <cmath>
#include <limits>
#include <string>

#include "Storage/Character.h"

namespace dw {

std::optional<int64_t> replyBalance(const platform::Value& figure) {
  // Whole numbers up to 2^53 travel exactly as doubles; a balance past that is not one the game keeps.
  constexpr double LARGEST = 9007199254740992.0;
  double value = 0;
  if (figure.is_number()) {
    value = figure.get<double>();
  } else if (figure.is_string()) {
    const std::string& text = figure.get_ref<const std::string&>();
    if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    value = std::stod(text);
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(value) || value < 0 || value > LARGEST || value != std::floor(value)) return std::nullopt;
  return static_cast<int64_t>(value);
}

bool setGoldFrom(const platform::Value& figure) {
  const auto gold = replyBalance(figure);
  if (!gold) return false;
  Character::character_gold = std::to_string(*gold);
  return true;
}

bool setTokensFrom(const platform::Value& figure) {
  const auto tokens = replyBalance(figure);
  if (!tokens || *tokens > std::numeric_limits<int32_t>::max()) return false;
  Character::account_tokens = static_cast<int32_t>(*tokens);
  return true;
}

}  // namespace dw
