/*
 * Maps rows of the mission catalogue to MissionRecord fields and answers lookups by id or grade.
 * The spec fills most fields straight from a row, and afterBuild then takes the reward figures out
 * of the nested rewards member. Lookups and grade filters both read the one shared table.
 */
#include "Storage/MissionLibrary.h"

namespace dw {

const RecordSpec<MissionRecord>& MissionRecord::spec() {
  using R = MissionRecord;
  using M = FieldMode;
  // Entries with an empty second name have no row member of their own: they start at 0 and
  // afterBuild sets them.
  static const RecordSpec<R> s {
    { "msn_id", "id", &R::msn_id, M::Fixed, "null" },
    { "msn_enemy", "enemies", &R::msn_enemy, M::Fixed, Field::emptyArray() },
    { "msn_bg", "bg", &R::msn_bg, M::Fixed, "null" },
    { "msn_grade", "grade", &R::msn_grade, M::Fixed, "a" },
    { "msn_name", "name", &R::msn_name, M::Fixed, "null" },
    { "msn_description", "description", &R::msn_description, M::Fixed, "null" },
    { "msn_level", "level", &R::msn_level, M::Fixed, 1 },
    { "msn_premium", "premium", &R::msn_premium, M::Fixed, false },
    { "msn_dialog", "dialog", &R::msn_dialog, M::Fixed, Field::emptyArray() },
    { "msn_visible", "visible", &R::msn_visible, M::Fixed, false },
    { "msn_rewards", "rewards", &R::msn_rewards, M::Fixed, Field::emptyArray() },
    { "msn_reward_xp", "", &R::msn_reward_xp, M::Fixed, 0 },
    { "msn_reward_gold", "", &R::msn_reward_gold, M::Fixed, 0 },
    { "msn_reward_tp", "", &R::msn_reward_tp, M::Fixed, 0 },
    { "msn_reward_ss", "", &R::msn_reward_ss, M::Fixed, 0 },
  };
  return s;
}

void MissionRecord::afterBuild(MissionRecord& r, TapeView row, DataTape* store) {
  // Without rewards the four figures keep their 0 from the spec. With it, each is overwritten,
  // even by an empty Field: {"xp":50} gives xp 50 and leaves gold, tp and ss without a value.
  TapeView rewards = row.member("rewards");
  if (!rewards) return;
  auto take = [&](Field& field, std::string_view key) {
    TapeView v = rewards.isObject() ? rewards.member(key) : TapeView();
    field = v ? Field::fromTape(v, store) : Field();
  };
  take(r.msn_reward_xp, "xp");
  take(r.msn_reward_gold, "gold");
  take(r.msn_reward_tp, "tp");
  take(r.msn_reward_ss, "ss");
}

MissionLibrary::Ptr MissionLibrary::getMissionInfo(std::string_view id) { return table().lookup(id); }
MissionRecord MissionLibrary::getCopy(std::string_view id) {
  return Catalogue<MissionRecord>::copyOf(*getMissionInfo(id));
}

std::vector<std::string> MissionLibrary::getMissionIds(std::string_view grade) {
  // The grade must match as a whole, so "s" does not select "ss", and a grade that is not text
  // matches nothing.
  return table().ids([&](const MissionRecord& r) { return r.msn_grade.isString() && r.msn_grade.text() == grade; });
}

}  // namespace dw
