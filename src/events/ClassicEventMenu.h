#pragma once
// The classic seasonal event menus (Halloween, Yin-Yang, Summer 2025, Independence, Confronting Death) on the
// boss-event host (events/bossmenu/BossEventMenu.h), which opens them, refills and draws their battle energy, opens
// screens over them and closes them. What the classic members share beyond the host: no hub page of the host's (their
// buttons show from the start) and no Escape, the menu ended with its host, the boss rows and milestone rows of the
// record, the signed boss start and the "EVENT" battle it launches, the battle milestones' request and claim, the
// reward list and the boss detail. Each menu keeps its own parts, drawing and texts.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "events/BossEvent.h"
#include "events/bossmenu/BossEventMenu.h"
#include "events/bossmenu/MilestoneTrack.h"
#include "events/bossmenu/RewardList.h"
#include "platform/value/Value.h"
#include "shell/PartsTable.h"

namespace dw {

class ClassicEventMenu : public bossevent::BossEventMenu {
 public:
  // A boss of the record's `bosses`: the enemy team (the first is the boss), its texts, the level range above the
  // character's level, the gold figure and the experience figure, the reward ids.
  struct Boss {
    std::vector<std::string> bossId;
    std::string bossName, bossDescription, bossBackground;
    int bossLevel[2] { 0, 0 };
    int64_t bossGold { 0 }, bossXp { 0 };
    std::vector<std::string> bossReward;
  };
  struct Milestone {
    std::string rewardId;  // "%s" replaced
    int64_t rewardReq { 0 }, rewardQty { 0 };
  };
  // Where a boss's experience figure comes from: its own `xp` formula when it has one (else the gold one), or always
  // the gold formula.
  enum class Xp { OwnFormula, Gold };

  // A boss row of a record entry, at the character's level: the gold figure (and the experience) the whole part of
  // the formula's value.
  static Boss readBoss(const platform::Value& entry, Xp xp);
  // The boss rows of the record's `bosses` list, at most `most`.
  static std::vector<Boss> readBosses(const platform::Value& record, Xp xp,
                                      size_t most = std::numeric_limits<size_t>::max());
  // The milestone rows of a list of {id, requirement, quantity}, at most `most`.
  static std::vector<Milestone> readMilestones(const platform::Value& rows,
                                               size_t most = std::numeric_limits<size_t>::max());
  // The amount a prize slot shows for a quantity: "x" and the quantity above 1, nothing otherwise.
  static std::string amountText(int64_t quantity);
  // A milestone track's battles fought: "You've Battles 4 times !".
  static std::string battlesText(int64_t battles);
  // A boss detail's reward slot: the icon's holder.
  static constexpr Part BOSS_REWARD[] = { { "holder", Screen::Holder } };
  // The parts drawBossDetail reads below its `detail`: the six texts, the figure's holder where one is named, and
  // the `rewards` slots rewardItem0 .. with their children `reward` (the icon's holder alone by default).
  static PartsTable bossDetailParts(int rewards, std::string_view figure = "",
                                    std::span<const Part> reward = BOSS_REWARD);

  ~ClassicEventMenu() override;

  const std::vector<Boss>& bosses() const { return m_bosses; }
  const std::vector<Milestone>& milestones() const { return m_milestones; }
  // The refill confirmation's confirm: the refill call.
  void refillAmf();

  // A member's row: its name, service and record, the close (wired from the start) and where its battle hearts stand
  // ("" where the member draws them itself).
  template <class Menu>
  static Row classicRow(std::string_view close, std::string_view hearts = {}, int heartCount = 8) {
    return memberRow<Menu>({ .hub = "",
                             .close = close,
                             .hearts = hearts,
                             .heartCount = heartCount,
                             .escape = Row::Escape::None,
                             .endsOffStage = true });
  }

 protected:
  ClassicEventMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Row& row,
                   std::span<const Part> parts);

  // The host's opening reply (its status 1 and its energy figure read) goes to onBattleData. The village and the HUD
  // are hidden while the menu lives; its parts are named below panelMC.
  virtual void onBattleData(const Reply& reply) = 0;

  // The refill: its confirmation, then the call; a reply with its energy takes the price off the tokens and refreshes
  // the HUD, the host draws the hearts and refilled() hears of it; any other reply is told and changes nothing.
  void confirmRefill();

  // The signed start of the boss (a copy is kept for the launch) as the boss's number; an accepted reply launches the
  // boss's battle under the event's flag and closes the menu, any other is told and changes nothing.
  void startBossBattle(const Boss& boss, int bossNum);

  // The battle milestones: service.getBonusRewards with `extra`, under the cover; a reply whose figures stand (and
  // with at least `slots` claimed flags) goes to `drawn`.
  void askMilestones(const platform::Value& extra, size_t slots,
                     std::function<void(const bossevent::BattleMilestones&)> drawn);
  // A claim: service.claimBonusRewards with `args`, without the cover; the reward ids of an accepted reply, granted
  // to the player record, go to `claimed` (a refusal, an unreadable reward or one out of range is told and changes
  // nothing). `answered`, where given, hears of every reply first,
  // whatever it says.
  void claimMilestone(const platform::Value& args, std::function<void(const platform::Value& rewards)> claimed,
                      std::function<void()> answered = {});

  // Rewards of a claim, granted by the claim: the HUD refreshed, and the reward popup in the theme.
  void granted(const platform::Value& rewards, std::string_view theme);

  // The reward list page of the record (bossevent::RewardList, keeping the art's rows where the record lacks a
  // kind), made by the member's constructor with where its art holds the rows and the close; openRewardList()
  // shows it.
  void setRewardList(bossevent::RewardList::Row row);
  void openRewardList();

  // A boss's detail below `detail`: its name, description, level range, gold and experience, and the icons of its
  // first `rewards` rewards (rewardItem0 ..; the slots beyond its rewards hidden); where `figure` names a holder, the
  // boss's full-body picture in it at `scale`.
  void drawBossDetail(const std::string& detail, const Boss& boss, int rewards, const std::string& figure = "",
                      double scale = 1);

  // The milestone track of the record's `tiers` (bossevent::MilestoneTrack on the menu's service, whose prizes show
  // their ownership and no preview), made by the member's constructor.
  void setTrack(bossevent::MilestoneTrack::Row row, std::vector<bossevent::Milestone> tiers);
  bossevent::MilestoneTrack& milestoneTrack() { return *m_track; }

  std::vector<Boss> m_bosses;
  std::vector<Milestone> m_milestones;

 private:
  void opened(const Reply& reply) final { onBattleData(reply); }

  std::unique_ptr<bossevent::RewardList> m_rewardList;
  std::unique_ptr<bossevent::MilestoneTrack> m_track;
};

}  // namespace dw
