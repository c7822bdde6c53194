#pragma once
// Missions ("mission" file).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct MissionRecord {
  Field msn_id, msn_enemy, msn_bg, msn_grade, msn_name, msn_description, msn_level, msn_premium, msn_dialog,
      msn_visible, msn_rewards, msn_reward_xp, msn_reward_gold, msn_reward_tp, msn_reward_ss;

  static const RecordSpec<MissionRecord>& spec();
  // The reward figures come from the members of `rewards` (a missing member gives no value), 0 without `rewards`.
  static void afterBuild(MissionRecord& r, TapeView row, DataTape* store);
  platform::Value toValue() const { return spec().toValue(*this); }
};

class MissionLibrary : public CatalogueLibrary<MissionRecord> {
 public:
  static Ptr getMissionInfo(std::string_view id);
  static MissionRecord getCopy(std::string_view id);
  // Ids of the missions of a grade ("a", "b", "c", "s", "ss", "tp", "daily", "special"), by number.
  static std::vector<std::string> getMissionIds(std::string_view grade);
};

}  // namespace dw
