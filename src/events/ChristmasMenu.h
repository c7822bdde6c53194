#pragma once
// The winter event, the external screen "ChristmasMenu" (swfpanels/ChristmasMenu; parts under panelMC), on the
// service "ChristmasEvent2025" and the game data's "christmas2025" record: a hub page with overlays. Three bosses,
// each with its card and detail (ten battle hearts and their 50-token refill, the hashed start, an "EVENT" battle);
// eight battle milestones fetched by a call of their own; the New Year gift ("NewYear2026.claim"); the slime
// minigame with an energy of its own (its cover, its refill, its start, then PetFrenzy over the hidden menu); the
// reward preview list with skill previews; links to the event's gacha, the leaderboard and the material market,
// which open over the menu. The server keeps both energies, the battle count and the milestones; the menu shows what
// it says. The village and the HUD are hidden while it is open; a battle ends in the village. Opened from the event
// menu. Art: fixtures/art/Events.cpp.
//
// A refill spends on the energy whose heart button was pressed. The close of the hub page is wired from the start,
// so a refused first state call still leaves the way back to the village. The menu's listeners are its own.
// Every icon is a prize slot (events/BossEvent.h); only skills get a preview button.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/MinigameHost.h"
#include "events/bossmenu/EnergyPage.h"
#include "shell/Screen.h"

namespace dw {

class PetFrenzy;
class SkillPreviewPane;

class ChristmasMenu : public Screen, public MinigameHost {
 public:
  static constexpr std::string_view NAME = "ChristmasMenu";
  static constexpr std::string_view SERVICE = "ChristmasEvent2025";
  static constexpr std::string_view RECORD = "christmas2025";
  static constexpr std::string_view NEW_YEAR_CLAIM = "NewYear2026.claim";
  static constexpr int BOSSES = 3, BATTLE_HEARTS = 10, MINIGAME_HEARTS = 8, MILESTONES = 8, BOSS_ICONS = 5;
  static constexpr int NEW_YEAR_ICONS = 3;

  using Boss = bossevent::BossRow;
  using Milestone = bossevent::Milestone;
  enum class Energy { Battle, Minigame };

  ChristmasMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~ChristmasMenu() override;

  // The minigame host: the menu's art shown again with the cover still open and its hearts redrawn; hidden.
  void showThisPanel() override;
  void hideThisPanel();

  const std::vector<Boss>& bosses() const { return m_bosses; }
  const std::vector<Milestone>& milestones() const { return m_milestones; }
  std::optional<int64_t> battleEnergy() const { return m_energy; }
  const std::shared_ptr<PetFrenzy>& minigame() const { return m_game; }
  bool coverOpen() const { return m_coverOpen; }

 private:
  void readRecord();
  void onState(const Reply& reply);
  void showHub();
  void hideOverlays();
  void openOverlay(std::string_view name);
  void closeOverlay(std::string_view name);
  // Energy
  void drawBattleHearts();
  void drawMinigameHearts();
  void writeTokens();
  void confirmRefill(Energy energy);
  void refilled();
  // Bosses
  void openBossList();
  void openBoss(int index);
  void startBattle();
  void onStart(const platform::Value& reply);
  // Milestones
  void openMilestones();
  void onMilestones(const Reply& reply);
  void claim(int index);
  void closeMilestones();
  // New Year
  void openNewYear();
  void claimNewYear();
  // Minigame
  void openMinigame();
  void drawCover();
  void startMinigame();
  void onMinigameStart(const Reply& reply);
  void closeGame();
  // Reward list and previews
  void openRewardList();
  void closeRewardList();
  void preview(const std::string& id);
  void drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership);
  void teardown() override;

  std::vector<Boss> m_bosses;
  std::vector<Milestone> m_milestones;
  std::vector<std::string> m_newYear, m_minigameIds;
  std::optional<int64_t> m_energy;
  bool m_minigameFetched { false };
  bool m_coverOpen { false };
  bool m_claiming { false };
  int m_boss { 0 };
  std::shared_ptr<PetFrenzy> m_game;
  std::unique_ptr<SkillPreviewPane> m_skillPreview;
  // The refills of the two energies.
  std::unique_ptr<bossevent::EnergyPage> m_battleEnergy, m_minigameEnergy;
  // The menu stays alive while a screen it opened holds the shell's external screen slot.
  std::shared_ptr<ChristmasMenu> m_keep;
};

}  // namespace dw
