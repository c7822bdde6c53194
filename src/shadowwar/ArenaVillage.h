#pragma once
// The Shadow War home: the external screen "ArenaVillage" (swfpanels/ArenaVillage, art fixtures/art/ShadowWar.cpp;
// parts under panelMC), on "ShadowWar.executeService". Opened by the route "ShadowWar" once a season is active,
// and again by the battle's reward popup after a Shadow War battle (without asking for the season again). It shows
// the season's countdown and card, the player's squad, league, trophies and energy, and opens:
//   - the enemy popup `battleMC`: one opponent a page (the page remembered in the local store "tolven_hart" under
//     "sw_slot_" + character id), the opponent's figure, squad, league and skills, the squad effect that applies,
//     the paid refresh (40 tokens) and refill (50 tokens), and the fight, which starts a "SHADOWWAR" battle on the
//     PvE engine and closes the home;
//   - the squad panel `leaderboardMC` from the five squad buttons: the squad's debuff and buff, its standing and its
//     best players eight a page, each opening that player's profile;
//   - the menu `dropdownMc`: the defender presets, the statistics card, the season rewards, the league table, the
//     leaderboard, the live board (clan/ClanWarLeaderboard in its Shadow War view) and the world chat.
// The server decides energy, trophies and standings; the home shows what its replies say, each figure read with its
// range, and a reply it cannot use changes nothing and says so.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class ClanWarLeaderboard;
class OutfitManager;

class ArenaVillage : public Screen {
 public:
  static constexpr std::string_view NAME = "ArenaVillage";
  // The service every Shadow War screen calls, with its command first.
  static constexpr std::string_view SERVICE = "ShadowWar.executeService";
  static constexpr std::string_view STORE = "tolven_hart";
  static constexpr std::string_view SLOT_KEY = "sw_slot_";
  static constexpr int REFRESH_PRICE = 40;
  static constexpr int REFILL_PRICE = 50;
  static constexpr int MAX_ENERGY = 100;
  static constexpr int SKILL_SLOTS = 4;
  static constexpr int LEADERBOARD_ROWS = 8;
  static constexpr int CARD_FRAME = 43;
  static constexpr int TICK_MS = 10000;
  static constexpr int SQUADS = 5;
  static constexpr std::string_view SEASON_ENDED =
      "The Shadow War season has ended. Please wait for the new season to begin.";
  static constexpr std::string_view NO_ENEMIES = "No enemy can be found for you right now. Please try again later.";
  static constexpr std::string_view NO_EFFECT = "No Applied Effect.";

  // The status record of "getStatus".
  struct Status {
    bool showProfile { false };
    int squad { 0 }, rank { 0 };
    int64_t trophy { 0 }, energy { 0 };
    std::vector<int> squads;  // squad ids in standing order, best first
  };
  // One opponent of "getEnemies".
  struct Enemy {
    int64_t id { 0 };
    int squad { 0 }, rank { 0 };
    std::string weapon, backItem, clothing, hairstyle, face, hairColor, skinColor;
    std::optional<std::vector<std::string>> skills;
  };
  struct LeaderboardRow {
    int64_t id { 0 }, trophy { 0 };
    int rank { 0 };
    std::string name;
  };

  ArenaVillage(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~ArenaVillage() override;

  // --- the rules the screen shows, for its tests ---------------------------------------------------------------
  // Days, hours and minutes of a remaining time in seconds.
  struct Countdown {
    int64_t days, hours, minutes;
  };
  static Countdown countdown(int64_t seconds);
  // The remembered page bounded to 1..enemies; a missing or unreadable value gives 1.
  static int boundedPage(const platform::Value& stored, int enemies);
  // The 1-based standing of a squad in the standing order, 0 when it is not listed.
  static int standing(const std::vector<int>& squads, int squad);
  // The squad panel's title of a squad button ("btn_MedicGuardSquad" -> "Medic Guard"), with its squad id.
  struct SquadButton {
    std::string_view button;
    int squad;
    std::string_view title;
  };
  static const SquadButton* squadButton(std::string_view name);
  static bool isShadowWarSeasonEnded();
  // A squad's debuff and buff as the squad panels show them (HTML, names and descriptions escaped): "Debuff " and the
  // name in yellow, its description, then the same for the buff; "" for a squad without a row in the catalogue.
  static std::string squadEffectText(int squad);

  // --- state, for tests and the battle ---------------------------------------------------------------------------
  const std::optional<Status>& status() const { return m_status; }
  const std::vector<Enemy>& enemies() const { return m_enemies; }
  int currentPageEnemy() const { return m_pageEnemy; }
  int totalPageEnemy() const { return m_totalEnemy; }
  int currentPageLeaderboard() const { return m_pageBoard; }
  int totalPageLeaderboard() const { return m_totalBoard; }
  size_t outfitCount() const { return m_outfits.size(); }
  const std::vector<std::string>& missionIds() const { return m_missionIds; }
  bool tickPending() const { return m_timeout != 0; }

  // --- what a player meets -----------------------------------------------------------------------------------------
  void updateSeasonTime();
  void getBattleData();
  void changePageEnemy(int step);
  void closeBattlePopup();
  void refreshEnemyConfirmation();
  void refillEnergyConfirmation();
  void startBattle();
  void openSquadInfo(std::string_view button);
  void changePageLeaderboard(int step);
  void closeLeaderboardPanel();
  void openFriendProfile(int row);
  void handleDropdown();
  void openChat();
  // The live Shadow War board (one at most; one opened before is closed first).
  void openRealtimeLeaderboard();
  const std::shared_ptr<ClanWarLeaderboard>& swBoard() const { return m_swBoard; }
  void closePanel();

 private:
  void initButton();
  void initUI();
  void getShadowWarData();
  void onDataResponse(const Reply& reply);
  void initCardSquad();
  void closeCard();
  void onBattleDataResponse(const Reply& reply);
  void openBattlePopup();
  void initBattlePopupUI();
  void drawEnergy();
  void drawBattlefield(const Enemy& enemy);
  void drawSkills(const Enemy& enemy);
  void updatePageTextEnemy();
  int savedEnemySlot() const;
  void saveEnemySlot(int page);
  void refreshEnemy();
  void onEnemyRefreshed(const Reply& reply);
  void refillEnergy();
  void onEnergyRefilled(const Reply& reply);
  void onBattleStarted(const Reply& reply);
  void leaderboardResponse(const Reply& reply);
  void showLeaderboard();
  void updatePageText();
  void openSide(const std::string& name);
  void closeSwBoard();
  // A sub-command of the service: onOk takes its success; a refusal or failure goes to `refused` (by default
  // refuse()).
  void send(std::string_view command, platform::Value extra, void (ArenaVillage::*onOk)(const Reply&),
            std::function<void(const Reply&)> refused = {});
  // The refusal or failure of a reply that is not status 1: a notice for a refusal, the error screen otherwise.
  void refuse(const Reply& reply, bool unknownWhenEmpty = false);
  void teardown() override;

  std::optional<Status> m_status;
  std::vector<Enemy> m_enemies;
  std::vector<LeaderboardRow> m_board;
  std::vector<std::string> m_missionIds;
  std::map<int64_t, std::shared_ptr<OutfitManager>> m_outfits;
  std::shared_ptr<platform::display::DisplayObject> m_chat;
  std::shared_ptr<ClanWarLeaderboard> m_swBoard;
  std::shared_ptr<ArenaVillage> m_keep;  // held while a side screen is the host's external screen
  int m_pageEnemy { 1 }, m_totalEnemy { 1 };
  int m_pageBoard { 1 }, m_totalBoard { 1 };
  int m_currentSquad { -1 };
  uint64_t m_timeout { 0 };
  // The squad card's button, wired while the card shows.
  Wirings m_wirings { *this };
};

}  // namespace dw
