#pragma once
// The event boss menu: one design for the seasonal events played through a full-screen menu with an energy budget
// (external screens of swfpanels/, parts under panelMC), each member a row of MEMBERS. From the menu the player fights
// one of the event's two bosses (the start signed and checked by the member's row of the boss event, events/
// BossEvent.h; the battle in the mode "EVENT", which ends in the village), refills the energy for 50 tokens, claims
// the milestones of the battles fought, browses the event's rewards, buys the training chain (a skill bought
// replaces the one before it) and previews items and skills. The event record (bosses, training, milestone_battle,
// rewards_preview) is the game data's record of the member; the server keeps the energy, the battles and the
// purchases, and the screen shows what it says.
//
// Members: ShadowCircusMenu ("ShadowCircusEvent2026", record "circus2026", data call "getBattleData", milestones
// "getBonusRewards"/"claimBonusRewards", previews on the menu's own pages, purchase reward theme "default"), and
// WorldMasterGamesMenu below, whose record comes with the server's data reply.
//
// Escape closes, in turn, a question, the open preview or page, then the screen. A refused opening still wires the
// close and the screen's Escape entry, so the player can always leave. Art: fixtures/art/EventBossMenus.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/bossmenu/BossEventMenu.h"
#include "events/bossmenu/BossPicker.h"
#include "events/bossmenu/EnergyPage.h"
#include "events/bossmenu/MilestoneTrack.h"
#include "events/bossmenu/RewardList.h"
#include "events/bossmenu/TrainingChain.h"
#include "platform/display/Filters.h"
#include "shell/PartsTable.h"
#include "shell/Screen.h"

namespace dw {

class SkillPreviewPane;

class EventBossMenu : public bossevent::BossEventMenu {
 public:
  // What sets a member apart beyond its calls: its hearts, the cells of its reward list's rows (the pet row's
  // own count; cellSlot: the prize slot's path inside a cell, "" when the cell is the slot), the training slots of
  // its art (trainingNeeded: the rows the record must hold), whether the boss page names the bosses and whether a
  // milestone slot has a lock. pages: the pages hidden beside the menu.
  struct Member {
    std::string_view name, service, record, dataCall, milestoneCall, claimCall, theme;
    std::span<const std::string_view> pages;
    int hearts { 8 }, listCells { 5 }, petCells { 5 };
    std::string_view cellSlot {};
    int trainingSlots { 2 }, trainingNeeded { 2 };
    bool namesBosses { false }, milestoneLocks { false };
  };
  static constexpr int BOSSES = 2, MILESTONES = 8, BOSS_ICONS = 5, LIST_ROWS = 6;
  static constexpr std::string_view LIST_KINDS[LIST_ROWS] = { "hair", "set", "back", "weapon", "skill", "pet" };

  using Boss = bossevent::BossRow;
  using Skill = bossevent::TrainingOffer;

  // The pages every member's art has (named below panelMC), as the member's row shapes them; a member adds its own.
  static PartsTable partsOf(const Member& member);

  EventBossMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Member& member,
                std::span<const Part> parts);
  ~EventBossMenu() override;

  const Member& member() const { return m_member; }
  const std::vector<Boss>& bosses() const { return m_picker->bosses(); }
  const std::vector<bossevent::Milestone>& milestones() const { return m_track->tiers(); }
  int selectedBoss() const { return m_picker->picked(); }

 protected:
  // The member's own pages: their Escape entries (after the shared ones) and their wiring on the menu.
  virtual void initPages();
  virtual void openPreview(const std::string& id);
  void closing() override;
  void drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership);
  void closeItemPreview();
  void closePreview();
  // The selection glow.
  const platform::display::GlowFilter& glow() const { return m_picker->glow(); }
  // The last data reply.
  platform::Value m_response = platform::Value::object();
  std::unique_ptr<SkillPreviewPane> m_skillPreview;

 private:
  bool readable(const Reply& reply) const override;
  void opened(const Reply& reply) override;
  void openTraining();

  const Member& m_member;
  std::unique_ptr<bossevent::BossPicker> m_picker;
  std::unique_ptr<bossevent::MilestoneTrack> m_track;
  std::unique_ptr<bossevent::TrainingChain> m_training;
  std::unique_ptr<bossevent::RewardList> m_rewardList;
  bossevent::OutfitPreview m_outfits;
};

// The member whose event record is the server's: WorldMasterGamesMenu ("WorldMasterGames2025"). Its data reply
// brings the energy, up to three bosses (each a card with its own battle button: name, the player's level plus the
// boss's two level offsets, gold and XP as given, four rewards, the boss's picture), eight milestones, the refill's
// price (50 unless the reply gives one above 0) and one reward list of eleven slots (the preview kinds joined in the
// order skill, weapon, back, hair, set, pet). No training, previews, boss selection or recruit; the milestone claim
// shows the loading cover (the milestones on the boss-event milestone track, events/bossmenu/MilestoneTrack.h). A
// start reply whose check does not hold starts nothing and says so ("Validation failed." unless the reply has a text
// of its own).
class WorldMasterGamesMenu : public bossevent::BossEventMenu {
 public:
  static constexpr std::string_view NAME = "WorldMasterGamesMenu";
  static constexpr std::string_view SERVICE = "WorldMasterGames2025";
  static constexpr int CARDS = 3, HEARTS = 8, MILESTONES = 8, CARD_REWARDS = 4, LIST_SLOTS = 11;
  static constexpr int64_t REFILL_PRICE = bossevent::EnergyPage::PRICE;
  struct Boss {
    std::vector<std::string> id;
    std::string name, background, gold, xp;
    int64_t levels[2] { 0, 0 };
    std::vector<std::string> rewards;
  };

  // The reward list: the preview's lists joined in the order skill, weapon, back, hair, set, pet; a key whose value
  // is no list is skipped.
  static std::vector<std::string> flattenPreview(const platform::Value& preview);
  // The refill's price: the reply's whole figure when it is above 0, else 50.
  static int64_t refillCostOf(const platform::Value& reply);

  WorldMasterGamesMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  const std::vector<Boss>& bosses() const { return m_bosses; }
  int64_t refillCost() const { return energyPage().price(); }
  int selectedBoss() const { return m_selected; }

 private:
  bool readable(const Reply& reply) const override;
  std::string unreadable(const Reply& reply) const override;
  void opened(const Reply& reply) override;
  void openBossBattle();
  void renderBoss(int card);
  void closeBossBattle();
  void startBattle(int card);
  void onStartBattle(const platform::Value& reply);
  void openRewardList();
  void closeRewardList();

  std::vector<Boss> m_bosses;
  std::vector<std::string> m_rewardPreview;
  std::unique_ptr<bossevent::MilestoneTrack> m_track;
  int m_selected { -1 };
};

class ShadowCircusMenu : public EventBossMenu {
 public:
  static constexpr std::string_view NAME = "ShadowCircusMenu";
  static const Member MEMBER;
  ShadowCircusMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

 protected:
  void initPages() override;
};

}  // namespace dw
