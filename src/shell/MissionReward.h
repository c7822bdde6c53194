#pragma once
// The battle result popup ("Popups.MissionReward"): experience, gold, up to ten reward icons, the battle's status and,
// where the finish reply carries them, trophies or score, merit and damage, and battle-pass experience. The shell
// opens it with main::battleRewards, which also adds the rewards to the player record. Its claim tears the battle
// down, reloads the village and the HUD, and reopens the feature screen that the return flags of the record name.
//
// Art (fixtures/art/MissionReward.cpp): `battleStatus`, `txt_xp`, `txt_gold`, `item0`..`item9` (each `amtTxt` and
// `iconHolder`), `txt_trophy` with `leagueIcon` (frame rank + 1) and `scoreIcon`, `txt_merit` with `meritIcon`,
// `txt_dmg` with `dmgIcon`, `txt_bp` with `bpIcon` (both optional), `bg` and `btn_claim`. The reply's extra lines are
// read once (rewards::readBattleExtras); a reply whose figures do not stand shows none of them, and the shell says so.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/RewardReplies.h"
#include "shell/Screen.h"

namespace dw {

class MissionReward : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.MissionReward";
  static constexpr int SLOTS = 10;

  // One reward entry as the record takes it and its slot shows it.
  struct Entry {
    enum Kind { Currency, Weapon, Set, Back, Accessory, Hair, Material, Consumable, Essential, Pet };
    Kind kind { Weapon };
    std::string id;  // what the record's list operation takes
    int32_t amount { 1 };
    std::string iconId;  // what the slot's icon shows
    std::string amountText;  // the slot's amount text
  };
  static Entry classify(std::string_view entry);

  MissionReward(main& shell, const std::string& xp, const std::string& gold, const platform::Value& items,
                const platform::Value& reply);
  ~MissionReward() override;

  // Adds every entry to the player record and shows the first SLOTS of them. The currencies are granted together
  // through the record's reward reading: one out of range keeps none of the items, and itemsRefusal() says why.
  void applyItems(const platform::Value& items);
  const std::string& itemsRefusal() const { return m_itemsRefusal; }
  // The battle-pass line of the reply, when it gained experience.
  void showBattlePass();
  // Why the finish reply's extra lines were refused ("" when they stand): the popup then shows none of them.
  const std::string& extrasRefusal() const { return m_extras.refusal(); }
  // The claim: runs once.
  void closePop();
  bool claimed() const { return m_claimed; }

  std::shared_ptr<platform::display::DisplayObjectContainer> slot(int index) const;

 private:
  void showTrophies();
  void teardown() override;

  // The finish reply's trophies, merit, damage and battle-pass lines, read once.
  Typed<rewards::BattleExtras> m_extras;
  std::string m_itemsRefusal;
  bool m_claimed { false };
};

}  // namespace dw
