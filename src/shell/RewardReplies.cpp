/*
 * Turns raw reward replies into typed results. Each reader passes a lambda to Reply::read and
 * takes its numbers through the Figures it is given, naming a range for each, so one bad figure
 * refuses the whole result. The gift, claim and market readers share the entries helper and so
 * accept the same shapes of reward list.
 */
#include "shell/RewardReplies.h"
#include "com/utils/DisplayNames.h"

namespace dw::rewards {

namespace {

constexpr Range TROPHIES { "trophies", 0, range::EXACT };
constexpr Range TROPHY_CHANGE { "trophy change", -range::EXACT, range::EXACT };
// A rank past the league icon's frames shows its last frame.
constexpr Range RANK { "rank", 0, 1000 };

bool given(const Value& record, std::string_view key) { return !platform::at(record, key).is_null(); }

// A list of entries, or one text of them joined by ","; anything else, or a list too long, refuses the reply.
Value entries(Figures& f, const Value& record, std::string_view key) {
  const Value& v = platform::at(record, key);
  // Text is passed on as it came; it is not split here.
  if (v.is_string()) return v;
  return f.list(key, MOST_ENTRIES);
}

}  // namespace

Typed<BattleExtras> readBattleExtras(const Value& raw) {
  return Reply(raw).read([&](Figures& f) {
    BattleExtras out;
    // A reply with a trophy figure returns from this branch, so merit, damage and battle pass XP
    // keep their defaults.
    if (given(raw, "trophy")) {
      out.trophy = f.get("trophy", TROPHIES);
      if (given(raw, "win_trophy")) out.trophyChange = f.get("win_trophy", TROPHY_CHANGE);
      // A true pveResult, or a missing rank, selects the score icon and leaves rank empty.
      out.score = platform::at(raw, "pveResult") == Value(true) || !given(raw, "rank");
      if (!out.score) out.rank = f.get("rank", RANK);
      return out;
    }
    if (const Value& data = platform::at(raw, "data"); !data.is_null()) {
      if (!data.is_object()) {
        f.refuse("its merit and damage are not a record");
        return out;
      }
      Figures merit = f.in(data);
      out.merit = merit.get("m", range::amount);
      out.damage = merit.get("d", range::amount);
    }
    // A battle_pass of another type is passed over, while a wrongly typed `data` refuses the
    // reply.
    if (const Value& pass = platform::at(raw, "battle_pass"); pass.is_object())
      out.battlePassXp = f.in(pass).get("bp_xp_gained", range::amount, 0);
    return out;
  });
}

Typed<LoginGift> readLoginGift(const Value& raw) {
  return Reply(raw).read([&](Figures& f) {
    LoginGift out;
    out.rewards = entries(f, raw, "rewards");
    out.theme = platform::getString(raw, "theme");
    if (given(raw, "title")) out.title = platform::toString(platform::at(raw, "title"));
    if (given(raw, "message")) out.message = platform::toString(platform::at(raw, "message"));
    // The range ends at INT32_MAX, so the cast cannot cut an accepted id.
    out.giftId = static_cast<int32_t>(f.get("gift_id", Range { "gift id", 0, INT32_MAX }, 0));
    return out;
  });
}

Typed<Value> readRewards(const Value& raw, std::string_view key) {
  return Reply(raw).read([&](Figures& f) { return entries(f, raw, key); });
}

Typed<Value> readMarketRewards(const Value& raw) {
  return Reply(raw).read([&](Figures& f) -> Value {
    const Value& extra = platform::at(raw, "extraData");
    if (!extra.is_object() || !platform::has(extra, "rewards")) return nullptr;
    Figures inExtra = f.in(extra);
    return entries(inExtra, extra, "rewards");
  });
}

}  // namespace dw::rewards
