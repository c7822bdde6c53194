#pragma once
// The Fortune Festival hub, the external screen "FortuneFestival" (the event catalogue's entry opens it by name) over
// the hidden village and HUD: a menu of five buttons and a token bar, from which the player opens the boss page (one
// boss of the game data's "fortunefestival" record, its payouts and rewards, the signed battle start, and from there
// a track of eight rewards counted in event battles), the festival's lucky draw and its slot screen (both embedded
// in clips of the hub's art and handing back through their close callbacks), a training shop of two skills and a
// spending track of thirteen tiers counted in tokens spent. The server keeps every count and decides every claim,
// purchase and start; every call but the spending claim runs under the loading overlay.
//
// Closing the hub detaches the embedded screens without their own close steps: they are disarmed (no reel tick,
// timer, frame action or late reply of theirs touches the released art). Closing the item preview ends its outfit
// composers.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/bossmenu/Previews.h"
#include "events/bossmenu/TrainingChain.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class GachaMachine;
class SlotMachineEvent;

class FortuneFestival : public Screen {
 public:
  static constexpr std::string_view NAME = "FortuneFestival";
  static constexpr std::string_view EVENT_NODE = "fortunefestival";
  static constexpr std::string_view EVENT_SERVICE = "FortuneFestivalEvent";
  static constexpr std::string_view REWARD_THEME = "default";
  static constexpr double TOKENBAR_MENU_X = 0, TOKENBAR_MENU_Y = 0;
  static constexpr double TOKENBAR_SLOTS_X = -260, TOKENBAR_SLOTS_Y = 0;
  static constexpr int TRAINING_SLOTS = 2, SPENDING_SLOTS = 13;
  static constexpr int BOSS_REWARD_SLOTS = 5, MILESTONE_SLOTS = 8;
  static constexpr double BOSS_ART_X = 946, BOSS_ART_Y = 586, BOSS_ART_SCALE = 4.8;
  static constexpr std::string_view DEFAULT_BACKGROUND = "mission_1065";
  static constexpr std::string_view MENU_BUTTONS[] = { "btn_FFgacha", "btn_FFrebate", "btn_FFminigame", "btn_FFpackage",
                                                       "btn_FFbattle" };
  static constexpr std::string_view NO_BOSS = "No boss is configured yet.";
  static constexpr std::string_view NO_MILESTONE_ART = "Milestone is not available yet.";
  static constexpr std::string_view NO_MILESTONES = "No milestone rewards are configured yet.";
  static constexpr std::string_view NO_SPENDING = "No rewards are configured yet.";
  static constexpr std::string_view NO_TRAINING_ART = "Skill Training is not available.";
  static constexpr std::string_view NO_SKILLS = "No skills are configured yet.";

  // A boss's shown payout for "xp" or "gold": the per-level figure times the level when that is above 0, else the
  // fixed figure (0 without one).
  static int64_t bossPayout(const platform::Value& boss, std::string_view key);
  // The configured boss, read afresh; nullopt when there is none (no `boss`, or no id).
  static std::optional<platform::Value> bossConfig();

  FortuneFestival(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~FortuneFestival() override;

  void refreshTokens();

  const std::shared_ptr<GachaMachine>& gacha() const { return m_gacha; }
  const std::shared_ptr<SlotMachineEvent>& slots() const { return m_slots; }
  size_t outfitComposers() const { return m_previews->outfits(); }

 private:
  struct Tier {
    std::string rewardId;
    int64_t rewardReq { 0 }, rewardQty { 1 };
  };

  void setMenuVisible(bool shown);
  void placeTokenBar(double x, double y);
  void showTokenBar(bool shown);

  // The boss page and its milestones.
  void openBattle();
  void closeBattle();
  void showBossArt(const std::string& id);
  void startBattle();
  void onStartBattleAmf(const platform::Value& raw);
  void openMilestone();
  void onGetMilestoneData(const Reply& reply);
  void initMilestoneUI();
  void claimMilestone(int index);
  void onMilestoneClaimed(int index);
  void closeMilestone();

  // The embedded screens.
  void openGacha();
  void closeGacha();
  void openSlots();
  void closeSlots();

  // The training and the spending track.
  void openTraining();
  void onGetTrainingData(const Reply& reply);
  void initTrainingUI();
  void confirmBuyTraining(int index);
  void closeTraining();
  void openSpending();
  void onGetSpendingData(const Reply& reply);
  void initSpendingUI();
  void claimSpending(int index);
  void onSpendingClaimed(int index);
  void closeSpending();

  void openPreview(const std::string& id);
  void closePanel();
  void teardown() override;

  std::vector<Tier> m_spendingData, m_milestoneData;
  std::optional<bossevent::BattleMilestones> m_milestoneResponse;
  struct Spending {
    int64_t spent { 0 };
    std::vector<bool> claimed;
  };
  std::optional<Spending> m_spendingResponse;
  std::unique_ptr<bossevent::TrainingChain> m_training;
  int m_targetClaim { -1 };
  std::shared_ptr<GachaMachine> m_gacha;
  std::shared_ptr<SlotMachineEvent> m_slots;
  std::unique_ptr<bossevent::Previews> m_previews;
};

}  // namespace dw
