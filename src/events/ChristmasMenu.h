#pragma once
// The winter event, the external screen "ChristmasMenu" (swfpanels/ChristmasMenu; parts under panelMC), on the
// service "ChristmasEvent2025" and the game data's "christmas2025" record: a boss-event menu (events/bossmenu/) whose
// hub opens overlays. Three bosses on named cards, each with its detail (ten battle hearts and their 50-token refill,
// the hashed start, an "EVENT" battle); eight battle milestones with locks on the milestone track; the reward
// preview list with skill previews; links to the event's gacha, the leaderboard and the material market, which open
// over the menu. Its own ways: the New Year gift ("NewYear2026.claim"), and the slime minigame with an energy of its
// own (its cover, its refill, its start, then PetFrenzy over the hidden menu). The village and the HUD are hidden
// while it is open; a battle ends in the village. Opened from the event menu. Art: fixtures/art/Events.cpp.
//
// A refill spends on the energy whose heart button was pressed. Every icon is a prize slot (events/BossEvent.h);
// only skills get a preview button.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/MinigameHost.h"
#include "events/PetFrenzy.h"
#include "events/bossmenu/BossEventMenu.h"
#include "events/bossmenu/BossPicker.h"
#include "events/bossmenu/EnergyPage.h"
#include "events/bossmenu/MilestoneTrack.h"
#include "events/bossmenu/RewardList.h"

namespace dw {

class ChristmasMenu : public bossevent::BossEventMenu, public MinigameHost {
 public:
  static constexpr std::string_view NAME = "ChristmasMenu";
  static constexpr std::string_view SERVICE = "ChristmasEvent2025";
  static constexpr std::string_view RECORD = "christmas2025";
  static constexpr std::string_view NEW_YEAR_CLAIM = "NewYear2026.claim";
  static constexpr int BOSSES = 3, BATTLE_HEARTS = 10, MINIGAME_HEARTS = 8, MILESTONES = 8, BOSS_ICONS = 5;
  static constexpr int NEW_YEAR_ICONS = 3;

  using Boss = bossevent::BossRow;
  using Milestone = bossevent::Milestone;

  ChristmasMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~ChristmasMenu() override;

  // The minigame host: the menu's art shown again with the cover still open and its hearts redrawn; hidden.
  void showThisPanel() override;
  void hideThisPanel();

  const std::vector<Boss>& bosses() const { return m_picker->bosses(); }
  const std::vector<Milestone>& milestones() const { return m_track->tiers(); }
  std::optional<int64_t> battleEnergy() const { return energy(); }
  std::shared_ptr<PetFrenzy> minigame() const { return std::dynamic_pointer_cast<PetFrenzy>(minigameScreen()); }
  bool coverOpen() const { return m_coverOpen; }

 private:
  bool readable(const Reply& reply) const override;
  void opened(const Reply& reply) override;
  void refilled() override;
  void drawMinigameHearts();
  // New Year
  void openNewYear();
  void claimNewYear();
  // Minigame
  void openMinigame();
  void drawCover();
  void startMinigame();
  void onMinigameStart(const Reply& reply);
  // Previews
  void previewSkill(const std::string& id) override;
  void closing() override;

  std::vector<std::string> m_newYear, m_minigameIds;
  bool m_minigameFetched { false };
  bool m_coverOpen { false };
  std::unique_ptr<bossevent::BossPicker> m_picker;
  std::unique_ptr<bossevent::MilestoneTrack> m_track;
  std::unique_ptr<bossevent::RewardList> m_rewardList;
};

}  // namespace dw
