#pragma once
// The grade-S mission board: the external screen "SMissionMap" (art swfpanels/SMissionMap, fixtures/art/GradeS.cpp),
// opened from the grade-S tile of the mission board. Five grade-S missions as stages 1 to 5, of which the server
// unlocks the first few; the energy they cost, with a popup that uses refill items and a popup that buys them for
// tokens; the spin button of the grade-S reward spinner. Starting a stage asks the server for a battle code, then
// begins the stage's own form: one battle (1), the chain of three (2, GradeSRun.h), the ambush run (3) or a walk-map
// hunt (4, 5). The village and the HUD are hidden while it is open.
//
// What a caller may rely on:
// - The server keeps the energy, the unlocked stages and the refill items; the board shows what it answers and
//   never checks a price or an energy cost itself (the energy figures on the stages are shown only).
// - A refused start (any reply but a ten-character battle code) begins no run: the stage number on the player
//   record goes back to 0 and the board stays as it was.
// - The token balance after a purchase is the record's own less the purchase's cost.
// - The spinner opens over the board and the board holds still beneath it until the spinner closes.
//
// Art: under `panelMC` the texts goldTxt, tokenTxt, energyTxt; the buttons btnMission0..btnMission4, energyBtn,
// convertBtn, getMoreBtn, btnSpin, btnClose; and three popup clips, each with a part `panel` holding its contents
// while it is open: popupTreasure (the mission: detailTitletxt, storydetailtxt, wintxt, losetxt, warningtxt,
// detailgoldtxt, detailxptxt, teammembertxt, goBattleBtn with txt2, btnClose), energyBuyPopup (useRefillAllBtn,
// useRefillFiveBtn, buyFullBtn, buyFiveBtn, detailMc0 with ownedFiveNumTxt and ownedAllNumTxt, btnClose) and
// getHeartPopup (fullIcon, fiveIcon, amountTxt, tokenTxt, buyBtn, btnNextPage, btnPrevPage, btnClose). Their frames
// are in Popup below.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class SMissionMap : public Screen {
 public:
  static constexpr std::string_view NAME = "SMissionMap";
  static constexpr int STAGES = 5;
  static constexpr std::array<int, STAGES> energyUsage = { 10, 12, 14, 16, 25 };
  static constexpr std::string_view FULL_REFILL = "material_900", SMALL_REFILL = "material_899";
  static constexpr int FULL_PRICE = 50, SMALL_PRICE = 15;
  static constexpr std::string_view LEVEL_TOO_LOW = "Level too low!";
  static constexpr std::string_view NO_ENERGY = "Not enough energy to enter this mission";
  static constexpr std::string_view WIN_CONDITION = "Winning Condition: Defeat All Enemies";
  static constexpr std::string_view LOSE_CONDITION = "Losing Condition: Player is Defeated";
  static constexpr std::string_view LEVEL_NEEDED = "Minumum Requirement: Level ";
  static constexpr std::string_view BOUGHT = " Ramen bought!";
  // Stage 1 draws its three enemies from this pool, each at most once.
  static constexpr std::array<std::string_view, 5> STAGE_ONE_POOL = { "ene_440", "ene_441", "ene_442", "ene_443",
                                                                      "ene_444" };
  // Each battle of stage 2 draws its three enemies from these, with replacement.
  static constexpr std::array<std::string_view, 3> STAGE_TWO_POOL = { "ene_445", "ene_446", "ene_447" };
  static constexpr std::array<std::string_view, 3> AMBUSH_ENEMIES = { "ene_448", "ene_449", "ene_450" };

  // The frames of a popup's timeline (1-based) that the board attaches its scripts to. Each opens by playing from
  // frame 2 and holds still on frame 1; the mission and refill popups close by playing from their label "exit",
  // the purchase popup from PURCHASE_CLOSE.
  struct Popup {
    const char* name;
    int fill;  // the contents are written
    int hold;  // every popup stops where it stands
    std::array<int, 2> idle;  // every popup goes back to frame 1 (0: no second one)
  };
  static constexpr int PURCHASE_CLOSE = 18;
  static const std::array<Popup, 3>& popups();

  // The draws of the stage enemies: a fraction from 0 up to but not including 1. Tests replace it.
  static inline std::function<double()> random;

  SMissionMap(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // Read by tests.
  const std::vector<std::string>& gradeS() const { return m_gradeS; }
  int currentStage() const { return m_currentStage; }
  int selectedStage() const { return m_selectedStage; }
  int amount() const { return m_amount; }
  int price() const { return m_price; }
  int cost() const { return m_cost; }

 protected:
  void teardown() override;

 private:
  std::shared_ptr<platform::display::MovieClip> clip(const std::string& path) const;
  // The part at that path: a declared part of panelMC, or a child of a popup's timeline.
  void holdPopups();
  void idlePopups();

  void onMissionSData(const Reply& reply);
  void fillBoard();
  void onButton(const std::string& name);
  void fillMissionPopup();
  void startMission();
  void onStartMission(const platform::Value& reply);
  void beginStage(int stage);
  void fillRefillPopup();
  void useRefill(bool full);
  void onRefill(const Reply& reply);
  void showOwned(const platform::Value& materials);
  void fillPurchasePopup();
  void changeAmount(int step);
  void showAmount();
  void buy();
  void onBuy(const Reply& reply);
  void closePurchase();
  void openSpinner();
  static double draw();

  std::vector<std::string> m_gradeS;
  std::vector<std::string> m_stageOnePool;
  platform::Value m_response;
  int m_currentStage { 0 };
  int m_selectedStage { 0 };
  platform::Value m_selectedMission;
  std::string m_buyType;
  std::string m_refillType;
  int m_amount { 1 };
  int m_price { 0 };
  int m_cost { 0 };
  // The spinner takes the shell's external-screen slot: the board keeps itself until it closes.
  std::shared_ptr<platform::display::DisplayObject> m_keepAlive;
};

}  // namespace dw
