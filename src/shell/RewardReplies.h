#pragma once
// The reward replies as typed results, each read once by its function here before anything is shown or added: the
// extras of a battle's finish reply on the result popup, the login gift and its claim, and the rewards a market
// reply brings. A reply whose figure stands outside its range, or whose reward list is too long, is refused whole
// (the Typed result's refusal names the figure): the caller shows that and changes nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"

namespace dw::rewards {

// More entries than any reward list of the game brings; GetReward shows the first twelve and the record takes all.
inline constexpr size_t MOST_ENTRIES = 1000;

// The finish reply's lines on the result popup beside XP, gold and the items.
struct BattleExtras {
  // Trophies and their change, with the league of the rank (a frame of the league icon) or the score icon.
  std::optional<int64_t> trophy;
  std::optional<int64_t> trophyChange;
  std::optional<int64_t> rank;
  bool score { false };
  // Merit and damage, from the reply's `data`.
  std::optional<int64_t> merit;
  int64_t damage { 0 };
  // The battle pass's XP gained (0: no line).
  int64_t battlePassXp { 0 };
};
Typed<BattleExtras> readBattleExtras(const platform::Value& reply);

// A waiting login gift: its rewards (a list, or one text of entries joined by ","), its look and its id.
struct LoginGift {
  platform::Value rewards;
  std::string theme;
  std::optional<std::string> title, message;
  int32_t giftId { 0 };
};
Typed<LoginGift> readLoginGift(const platform::Value& reply);

// The rewards of a reply under the key (a gift's claim: "rewards"), or of a market reply's `extraData` (null when
// it brings none).
Typed<platform::Value> readRewards(const platform::Value& reply, std::string_view key = "rewards");
Typed<platform::Value> readMarketRewards(const platform::Value& reply);

}  // namespace dw::rewards
