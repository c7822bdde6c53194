#pragma once
// The World Cup event menu (external screen "WorldCupMenu" of swfpanels/, service "WorldCupEvent2026", event record
// "worldcup2026"), a member of the event boss menu design (events/EventBossMenu.h): ten hearts of battle energy, two
// named bosses, the start signed with SHA-256 and its reply's check compared (the boss event's start row), the
// milestones "getMilestones"/"claimMilestone" with a lock on each slot not yet open, a reward list of six rows of two
// cells (the pet row three), every training row the art has a slot for, the previews as the shell's popups and the
// purchase reward theme "worldcup". The menu's help button shows the data reply's `timestamp` as its tooltip.
//
// Parts (panelMC.), beyond the shared menu's:
//   menuMC.btn_help
//   battleMC.{heart_8, heart_9, enemy_0.txt_name, enemy_1.txt_name}
//   milestoneMC.reward_0 .. reward_7.lockMc
//   rewardListMC.item_0 .. item_5.iconMC_0, iconMC_1 (item_5 also iconMC_2).icon   (each icon a prize slot)
//   trainingMC.skill_0 .. skill_2
// Art: fixtures/art/EventBossMenus.cpp.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "events/EventBossMenu.h"

namespace dw {

class WorldCupMenu : public EventBossMenu {
 public:
  static constexpr std::string_view NAME = "WorldCupMenu";
  static constexpr std::string_view SERVICE = "WorldCupEvent2026";
  static constexpr int HEARTS = 10, TRAINING_SLOTS = 3;
  static const Member MEMBER;

  WorldCupMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~WorldCupMenu() override;

 protected:
  void initPages() override;
  void openPreview(const std::string& id) override;
};

}  // namespace dw
