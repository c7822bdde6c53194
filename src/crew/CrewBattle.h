#pragma once
// The crew war screen (swfpanels/CrewBattle; parts under panelMC), opened over the crew village by its crew battle
// button: a board of seven castles, the status bar with the war stamina, merit and the season countdown, and one
// popup per castle action. The village's screen stays hidden while it is open.
//
// The board polls the crew service as a chain: each countdown tick sends the stamina and the castle list; a stamina
// reply with the member record schedules the next tick 5 s later, anything else ends the chain. A castle list
// answered with 429 is asked again once, 500 ms later, in the screen's life. The castles are wired once the first
// castle list reply is in. A castle tap opens, by the war's phase and the castle's owner: the boss view in phase 1,
// the defence of a castle of the own crew in any other phase, else the attack; a castle without a record in those
// phases opens nothing.
//
// The attack is resolved by the service at once (10 stamina at least; the loading animation hides the board at its
// frame 9, sends at 93 and ends at 103, or nothing plays when the player skips it). The defence lists the castle's
// defenders 10 a page, switches the player's role and opens the wall recovery: a free claim, a vitality gourd or
// tokens. The stamina panel refills 50 stamina (a golden roll, else 10 tokens; the service decides and says what it
// took) and raises the maximum by 50 for 500 tokens up to 200.
//
// In phase 1 a castle's popup leads to its boss, its ranking of crews by bosses killed (9 a page, pages from the
// service's total) and its reward. The boss battle takes up to two crew mates from the attackers list (10 a page);
// the service's start reply names the mates it accepted, and the battle engine runs in mode "CREW" with the crew
// client kept alive for the finish, while the village and this screen close. The reward lists of both phases, last
// season's castles (only those the reply holds) and the minigame (CrewMiniGame) open from the board's buttons.
//
// Closing by the back button shows the village again and has it redraw itself and restart its countdown. Art:
// fixtures/art/CrewBattle.cpp.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/PM_PRNG.h"
#include "crew/CrewStamina.h"
#include "crew/CrewStatusFrame.h"
#include "net/CrewData.h"
#include "platform/runtime/Runtime.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class CrewVillage;

class CrewBattle : public Screen {
 public:
  static constexpr std::string_view NAME = "CrewBattle";
  static constexpr int CASTLES = 7;
  static constexpr int64_t TICK_MS = 5000, RETRY_MS = 500;
  static constexpr int STEP_SECONDS = 5;
  static constexpr int ATTACK_STAMINA = 10;
  static constexpr double BANNER_IN = 1366, BANNER_OUT = 2000, BANNER_SECONDS = 1.2;
  // The loading animation's frames (1-based) that hide the board, send the attack and end it.
  static constexpr int HIDE_FRAME = 9, SEND_FRAME = 93, END_FRAME = 103;
  static constexpr int DEFENDERS_PAGE = 10, RECRUITS_PAGE = 10, RANKS_PAGE = 9;
  static constexpr size_t MAX_RECRUITS = 2;
  static constexpr int RECOVER_PRICE_GOURD = 1, RECOVER_LIFE_GOURD = 50, RECOVER_PRICE_TOKEN = 50,
                       RECOVER_LIFE_TOKEN = 100;

  static constexpr std::string_view STAMINA_FAILED = "Unable to get stamina";
  static constexpr std::string_view STAMINA_SHORT = "Stamina is not enough";
  static constexpr std::string_view TAKEN_BY_OWN = "The castle has been taken over by your crew.";
  static constexpr std::string_view TAKEN_OVER = "This castle has been taken over";
  static constexpr std::string_view DEFENDERS_FAILED = "Unable to get castle defenders";
  static constexpr std::string_view ROLE_QUESTION = "Are you sure that you want to change role for this castle?";
  static constexpr std::string_view ROLE_CHANGED = "Successfully changed your role.";
  static constexpr std::string_view RECOVERED = "Wall successfully recovered, it should increase shortly";
  static constexpr std::string_view NO_CASTLE = "This castle is not in the war yet.";
  static constexpr std::string_view ATTACKERS_FAILED = "Unable to get crew attackers";
  static constexpr std::string_view TOO_MANY_RECRUITS = "You can only recruit up to 2 friends";
  static constexpr std::string_view BOSS_NAME = "Myterious Foe";
  static constexpr std::string_view BOSS_DESCRIPTION =
      "Different mysterious creatures will attack the castle that endangered the village.";

  // village: the crew village that opened the screen; root: the movie's root clip; secondsLeft: the village's
  // season countdown (null: none, and then no poll is sent).
  CrewBattle(main& shell, CrewVillage& village, const platform::display::DisplayObjectPtr& root,
             const platform::Value& secondsLeft);
  ~CrewBattle() override;

  // --- rules ---
  struct Tick {
    int64_t days { 0 }, hours { 0 }, minutes { 0 };
    int dial { 30 };
    bool operator==(const Tick&) const = default;
  };
  // What the countdown shows at these seconds left.
  static Tick tick(double seconds);
  enum class Route { Boss, Defence, Attack, None };
  // Where a tap on a castle leads: the castle's record (null when the list has none) and the own crew's id.
  static Route route(int phase, const platform::Value& castle, const platform::Value& ownCrew);
  // The number of pages of a list: max(ceil(count / perPage), 1).
  static int pages(int64_t count, int perPage);
  // The values of the recovery: its method by the button's name ("btn_restore" 1, "btn_token" 3, else 2).
  static int recoveryMethod(std::string_view button);

  // --- what the crew screens use ---
  void getMiniGameData();
  void initStatusDisplay();
  void onGetStamina(const service::Result& result);

  // --- state, for the tests ---
  const platform::Value& castles() const { return m_castles; }
  const platform::Value& crewTimestamp() const { return m_crewTimestamp; }
  int role() const { return m_role; }
  int selectedCastle() const { return m_selectedCastle; }
  bool tickArmed() const { return m_tick != 0; }
  bool castlesWired() const { return m_castlesWired; }
  int currentPage() const { return m_currentPage; }
  int totalPage() const { return m_totalPage; }
  const std::vector<int64_t>& recruitedFriend() const { return m_recruitedFriend; }
  int selectedEnemyIndex() const { return m_selectedEnemyIndex; }
  // The boss draw's generator (a seeded one makes the draw exact).
  PM_PRNG& random() { return m_random; }

 protected:
  void teardown() override;

 private:
  friend class CrewStamina;

 private:
  std::shared_ptr<platform::display::MovieClip> popup(std::string_view name) const;
  std::shared_ptr<platform::display::DisplayObjectContainer> panel(std::string_view popupName) const;
  void setPopup(std::string_view name, bool shown);
  bool popupShown(std::string_view name) const;
  // The list's previous and next buttons page the board's paging within 1 to totalPage and redraw it.
  void wirePager(const std::shared_ptr<platform::display::DisplayObjectContainer>& view, void (CrewBattle::*draw)());
  // Each button of the view wired to its action; a button the art lacks is passed over.
  using Action = void (CrewBattle::*)();
  void wireActions(const std::shared_ptr<platform::display::DisplayObjectContainer>& view,
                   std::initializer_list<std::pair<const char*, Action>> actions);
  // Both attack-side popups (phase one's and phase two's) hidden.
  void closeAttackSide();

  // board
  void wireButtons();
  void updateRoleIcon();
  void updateTimeleft();
  void requestCastles();
  void onCastles(const service::Result& result);
  void relabelCastles();
  void updateBanner();
  void closeBanner();
  void checkBattlePopup(int castle);
  void closePanel();
  crew::StatusFrame statusFrame() const;
  const platform::Value& castle(int index) const;
  bool ownCastle(int index) const;

  // stamina panel
  void openStaminaPopup();
  CrewStamina::Ways staminaWays();

  // attack
  void openPhaseTwoBattle();
  void renderCastleInfo(const std::shared_ptr<platform::display::DisplayObjectContainer>& panel);
  void refreshCastle();
  void startAnimationPhaseTwo();
  void setBoardVisible(bool visible);
  void sendBattlePhaseTwo();
  void onBattleResult(const service::Result& result);
  void battleFailed(const service::Result& result, const service::Error& error);

  // defence
  void askDefenders();
  void onGetDefendData(const service::Result& result);
  void openPhaseTwoDefend();
  void drawDefenders();
  void confirmRoleSwitch();
  void switchRole();
  void getRecoveryData();
  struct RecoveryView;
  void openRecovery(const RecoveryView& view);
  void recoverWall(std::string_view button);

  // phase one, the lists and the minigame entry
  void openPhaseOneBattle();
  void openBossDetailPhaseOne();
  void openInviteCrewMemberPhaseOne();
  void onAttackers(const service::Result& result);
  void drawRecruits();
  void selectRecruitMember(int row);
  void closeInviteMemberRecruit();
  void startPhaseOneBattle();
  void startBattleResponse(const service::Result& result);
  void openRankingPhaseOne();
  void onRanks(const service::Result& result);
  void drawRanks();
  void startMiniGame();
  void onCrewMiniGameLoaded(const platform::display::DisplayObjectPtr& root);
  void openRewardCastle();
  void openRewardListHome();
  void openLastSeasonReward();
  void openMiniGamePopup();
  void closeRewardViews();

  std::weak_ptr<CrewVillage> m_village;
  std::unique_ptr<CrewStamina> m_stamina;
  platform::Value m_castleName = platform::Value::array();
  platform::Value m_bossData = platform::Value::array();
  platform::Value m_crewData, m_charData;
  platform::Value m_castles = platform::Value::array();
  platform::Value m_crewTimestamp;
  platform::Value m_defendingData = platform::Value::array();
  platform::Value m_recoveryN;
  std::string m_notificationText;
  int m_role { 0 };
  int m_selectedCastle { -1 };
  int m_currentPage { 1 }, m_totalPage { 1 };
  bool m_init { false };
  bool m_castlesWired { false };
  bool m_bannerIn { false };
  uint64_t m_tick { 0 }, m_retry { 0 };
  platform::Value m_recruitData = platform::Value::array();
  std::vector<int64_t> m_recruitedFriend;
  int m_selectedEnemyIndex { -1 };
  platform::Value m_rankingData = platform::Value::array();
  PM_PRNG m_random;
  // What the board and its popups wire anew each time they are drawn: the castles, the role switch, the recovery's
  // buttons, the reward popup's, the recruits' rows.
  Wirings m_wirings { *this };
};

}  // namespace dw
