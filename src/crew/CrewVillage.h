#pragma once
// The crew village, the external screen "CrewVillage" (swfpanels/CrewVillage; parts under panelMC): the home of a
// player in a crew, which the router's crew route opens once the crew and member records are in the player record
// and the crew client holds its token, the war phase and the season's rewards. It hides the kept village and HUD
// while it is open and shows them again when it closes.
//
// It shows the player's standing (stamina, merit, golden stamina rolls), the crew's name, members and treasury, the
// season countdown and the war phase, and the four buildings at their levels (game data "crew": their names,
// amounts, descriptions and prices). The crew's master and elder open a building's upgrade popup (crew gold below
// level 2, crew tokens for level 3; the top level shows its effect alone); the stamina popup refills 50 stamina
// (the server chooses a golden roll or 10 tokens and says which) and raises the maximum by 50 for 500 tokens below
// 200. The countdown and stamina poll runs one cycle 10 s after each member reply, counting off the time that passed;
// a refusal or a failure of it closes the screen. The minigame button shows the energy the service gives; the reward pages lie on detailMC.
//
// The crew battle, crew hall and minigame are movies of their own (swfpanels/CrewBattle, CrewHall, CrewMiniGame)
// driven by controllers that register themselves here (addCovering); one that is not in the client says so.
//
// Art: fixtures/art/Crew.cpp.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "crew/CrewStamina.h"
#include "crew/CrewStatusFrame.h"
#include "net/CrewData.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class CrewRewardPages;

class CrewVillage : public Screen {
 public:
  static constexpr std::string_view NAME = "CrewVillage";
  static constexpr std::string_view GOLDEN_ONIGIRI = "material_941";
  static constexpr int REFILL_PRICE_GOLDEN_ONIGIRI = 1, REFILL_PRICE_TOKEN = 10, REFILL_STAMINA_AMOUNT = 50,
                       UPGRADE_STAMINA_AMOUNT = 50, UPGRADE_PRICE_TOKEN = 500, MAX_STAMINA = 200;
  static constexpr int64_t POLL_MS = 10000;
  static constexpr std::string_view LEADERBOARD_PAGE = "/stats";
  static constexpr std::string_view UPGRADE_FAILED = "Unable to upgrade building.\nPlease try again later";
  static constexpr std::string_view RESTORE_FAILED = "Unable to restore stamina.\nPlease try again later";
  static constexpr std::string_view MAX_FAILED = "Unable to upgrade stamina.";
  static constexpr std::string_view REFRESH_FAILED = "Error refreshing data";
  static constexpr std::string_view POLL_FAILED = "Unable to get stamina data";
  static constexpr std::string_view NO_ATTEMPTS = "No mini game attempts left";

  struct Building {
    std::string_view button;
    std::string_view field;
  };
  static constexpr Building BUILDINGS[4] = {
    { "KushiDangoBtn", "kushi_dango" },
    { "teahouseBtn", "tea_house" },
    { "bathhouseBtn", "bath_house" },
    { "trainingBtn", "training_centre" },
  };

  CrewVillage(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~CrewVillage() override;

  // --- rules ---
  // The stamina gain of the kushi dango level: "+" 30 + 10 x level "/30 min".
  static std::string tickText(int level);
  // What the upgrade popup shows for a building row of the game data at a level.
  struct UpgradeView {
    std::string curLevel, nextLevel, curFunction, nextFunction, cost;
    int curPicture { 0 }, nextPicture { 0 };
    bool top { false }, inGold { false };
    bool operator==(const UpgradeView&) const = default;
  };
  static UpgradeView upgradeView(const platform::Value& row, int level);
  // What the stamina popup offers.
  struct StaminaOffer {
    bool rollPrice { false }, canRefill { false }, canUpgrade { false };
    int64_t upgradeTo { 0 };
    bool operator==(const StaminaOffer&) const = default;
  };
  static StaminaOffer staminaOffer(double maxStamina, int rolls, int64_t tokens);
  static std::string refillQuestion(bool withRoll);

  // --- what the crew screens use ---
  std::shared_ptr<platform::display::DisplayObjectContainer> panelMC() const;
  // The screen host, for the covering screens it opens.
  main& host() const { return shell(); }
  // The level of the building of that button, -1 for any other name.
  int getBuildingLevel(std::string_view button) const;
  void getMiniGameData();
  void refreshStamina();
  void initStatusDisplay();
  void initPlayerHead();
  void updateTimeleft();
  void onGetStamina(const service::Result& result);

  // A controller of one of the crew movies ("CrewBattle", "CrewHall", "CrewMiniGame"), made with the village and
  // the movie's root once it has loaded; it adds what it shows to the screen host itself.
  using Covering = std::function<void(CrewVillage& village, const platform::display::DisplayObjectPtr& root)>;
  static void addCovering(std::string movie, Covering make);
  // A crew-data reply's records kept in the player record once their figures stand; the reason shown when they do
  // not (a reply without both records changes nothing, untold).
  static Typed<crew::Records> keepRecords(main& shell, const service::Result& result);
  static bool hasCovering(std::string_view movie);

  platform::Value buildingData, tokenPoolData, damageBonusData, rewardData, minigameRewardData;
  platform::Value crew_data, char_data;
  // The countdown's own copy (null: no countdown), and when it held (runtime ms; -1: not yet counted from).
  platform::Value countdown;
  int64_t countdownAt { -1 };

  int energy() const { return m_energy; }
  bool pollArmed() const { return m_timeout != 0; }
  CrewRewardPages& rewardPages() { return *m_rewardPages; }

 protected:
  void teardown() override;

 private:
  friend class CrewStamina;

 private:
  void readGameData();
  void addButtonListeners();
  void initUI();
  // The status panel, whose standing the war board draws as well.
  crew::StatusFrame statusFrame() const;
  void openUpgrade(int building);
  void upgrade();
  // The crew record asked for again after an upgrade, and the village drawn from it.
  void refreshCrew();
  CrewStamina::Ways staminaWays();
  void openMiniGame();
  void closeMiniGame();
  void openCovering(const std::string& movie, bool stopPoll);
  std::shared_ptr<platform::display::DisplayObjectContainer> inner(std::string_view clip) const;

  bool m_leader { false };
  int m_energy { 0 };
  std::string m_upgradeId;
  uint64_t m_timeout { 0 };
  std::unique_ptr<CrewRewardPages> m_rewardPages;
  std::unique_ptr<CrewStamina> m_stamina;
  std::shared_ptr<void> m_crewScreen;
  // The mini game popup's buttons, wired while it shows.
  Wirings m_wirings { *this };
};

}  // namespace dw
