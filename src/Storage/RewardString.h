#pragma once
// One reward string as the server grants it: an id, optionally followed by ":" and a quantity ("material_790:2",
// "tokens_500", "wpn_12_%s:3"). The kind is the id's text before its first "_"; a currency's amount is the id's text
// between its first and second "_".
#include <string>
#include <string_view>

namespace dw {

struct RewardString {
  std::string id;  // the text before the first ":"
  std::string kind;  // the id's text before its first "_"
  // The text between the first and second ":" cut to a whole figure; 1 when missing, not a number or below 1.
  double quantity { 1 };
  // The id's text between its first and second "_" read as a figure, times the quantity; 0 when not a number.
  double amount { 0 };

  static RewardString parse(std::string_view reward);
};

}  // namespace dw
