#pragma once
// The weekly and monthly task board's texts: reward lists written out ("100 Tokens, 10 Moyai Coin"), amounts with
// their thousands grouped, times left ("1d 1h 01m"), and the reward lines of the daily info text read back into
// entries. The daily task screen names its granted rewards with label().
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class TaskBoardView {
 public:
  // Currency kinds and their names; the Moyai Coin is the material "material_874".
  static constexpr std::string_view MOYAI_COIN = "material_874";

  // The number rounded down, its digits grouped by three with ",".
  static std::string fmt(double number);
  // Each entry of the list, joined by ", ": "id:count" reads count and id (the Moyai Coin by its name), "kind_amount"
  // reads the amount and the currency's name (or the kind).
  static std::string label(const platform::Value& rewards);
  static std::string label(const std::vector<std::string>& rewards);
  // Whole minutes of the seconds, as days (only when there are any), hours and two-digit minutes.
  static std::string span(double seconds);
  // "id:count" splits at ":", anything else at its first "_"; a part that is no number reads 0.
  static std::pair<std::string, double> splitSpec(std::string_view entry);
  // Amounts added up per kind, the currencies and the Moyai Coin first in their order, others after them in the
  // order they come; each "kind:sum".
  static std::vector<std::string> sumSpecs(const std::vector<std::string>& entries);
  // "100 Tokens, 50,000 Gold" read back into "tokens:100", "gold:50000"; a part that does not fit gives nothing.
  static std::optional<std::vector<std::string>> parseRewardText(std::string_view text);
  // The currency name of a kind ("tokens" -> "Tokens"), or empty for another kind.
  static std::string_view currencyName(std::string_view kind);
};

}  // namespace dw
