/*
 * Runs the grade S mission board: it shows the stages the player has reached, starts their
 * missions and sells or uses energy refills. The opening server reply fills the board and is kept,
 * because the refill popup reads it again later. Three popups are driven by their own timelines: a
 * button plays one from frame 2, a frame script fills it, another holds it open, and its closing
 * run ends by rewinding it. A mission starts only after the server answers with a battle code;
 * then the stage's battle or screen is launched and the board destroys itself.
 */
#include "missions/SMissionMap.h"

#include <algorithm>
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/MissionLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/NumberUtil.h"
#include "missions/BoardValues.h"
#include "missions/GradeSRun.h"
#include "missions/MissionRoom.h"
#include "missions/MissionStart.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using board::textOf;

DW_REGISTER_FEATURE(SMissionMap::NAME, SMissionMap);

namespace {

// The numbered buttons count from 0, matching the names fillBoard builds, so btnMission0 belongs
// to stage 1.
const PartsTable PARTS =
    PartsTable {
      { "goldTxt", Screen::Text },
      { "tokenTxt", Screen::Text },
      { "energyTxt", Screen::Text },
      { "energyBtn" },
      { "convertBtn" },
      { "getMoreBtn" },
      { "btnSpin" },
      { "btnClose" },
      { "popupTreasure", Screen::Clip },
      { "energyBuyPopup", Screen::Clip },
      { "getHeartPopup", Screen::Clip },
    }
        .numbered("btnMission", SMissionMap::STAGES, Screen::Object);
DW_REGISTER_PARTS_UNDER(SMissionMap::NAME, "panelMC", PARTS);

// These prefixes end in a dot so that a child's name can be appended to form a full path, such as
// popupTreasure.panel.btnClose.
constexpr const char* MISSION = "popupTreasure.panel.";
constexpr const char* REFILL = "energyBuyPopup.panel.";
constexpr const char* PURCHASE = "getHeartPopup.panel.";

// Does nothing when the HUD is absent or is not a CharacterHud.
void redrawHud(main& shell) {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) hud->setBasicData();
}

// The index a fraction picks from a list of n.
size_t pick(double r, size_t n) { return std::min(n - 1, static_cast<size_t>(std::floor(r * static_cast<double>(n)))); }

}  // namespace

// Frame numbers here count from 1 as in the timeline, while addFrameScript counts from 0, so idle
// frame 29 is hooked at index 28. A 0 in the idle pair marks an unused slot.
const std::array<SMissionMap::Popup, 3>& SMissionMap::popups() {
  static const std::array<Popup, 3> table = { {
      { "popupTreasure", 9, 16, { 29, 0 } },
      { "energyBuyPopup", 9, 15, { 25, 36 } },
      { "getHeartPopup", 8, 17, { 30, 0 } },
  } };
  return table;
}

// A supplied random function takes precedence over the shared generator, which makes the enemy
// draws repeatable.
double SMissionMap::draw() { return random ? random() : NumberUtil::getRandom(); }

SMissionMap::SMissionMap(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }) {
  m_gradeS = MissionLibrary::getMissionIds("s");
  // The pool is copied into the board because stage 1 removes each enemy it draws.
  for (std::string_view id : STAGE_ONE_POOL) m_stageOnePool.emplace_back(id);

  for (const Popup& popup : popups()) {
    auto timeline = part<MovieClip>(popup.name);
    const std::string name = popup.name;
    // Frame 1 is the resting state, so reaching it stops the timeline. Openings therefore start at
    // frame 2.
    timeline->addFrameScript(0, guard([this] { holdPopups(); }));
    timeline->addFrameScript(popup.hold - 1, guard([this] { holdPopups(); }));
    for (int idle : popup.idle)
      if (idle > 0) timeline->addFrameScript(idle - 1, guard([this] { idlePopups(); }));
    // Filling hangs on a frame of the opening run, so it is repeated each time the popup is played
    // open and picks up the stage or refill type chosen just before.
    if (name == "popupTreasure")
      timeline->addFrameScript(popup.fill - 1, guard([this] { fillMissionPopup(); }));
    else if (name == "energyBuyPopup")
      timeline->addFrameScript(popup.fill - 1, guard([this] { fillRefillPopup(); }));
    else
      timeline->addFrameScript(popup.fill - 1, guard([this] { fillPurchasePopup(); }));
    timeline->gotoAndStop(1);
  }

  // A refusal with the server's words closes the board.
  call(
      "BattleSystem.getMissionSData", nullptr, [this](const Reply& reply) { onMissionSData(reply); },
      Call { .refused = [this](const Reply& reply) {
        tell(reply);
        // A refusal without a status counts as 0; like 0 and 1, it leaves the board open.
        if (reply.status().value_or(0) > 1) destroy();
      } });

  for (const char* name : { "energyBtn", "convertBtn", "getMoreBtn" })
    wireButton(part(name), [this, n = std::string(name)] { onButton(n); });
  wire("btnClose", [this] { destroy(); });
  wire("btnSpin", [this] { onButton("btnSpin"); });
}

// --- parts ---------------------------------------------------------------------------------------------------------

std::shared_ptr<MovieClip> SMissionMap::clip(const std::string& path) const {
  // Gives null when nothing is found at the path or the object there is not a MovieClip.
  return std::dynamic_pointer_cast<MovieClip>(childAt(path));
}

// Stops all three timelines, not just the one whose frame script made the call.
void SMissionMap::holdPopups() {
  for (const Popup& popup : popups())
    if (auto timeline = clip(popup.name)) timeline->stop();
}

// Rewinds all three popups. When the purchase popup reaches its idle frame, the refill popup it
// was opened from goes back to frame 1 as well.
void SMissionMap::idlePopups() {
  for (const Popup& popup : popups())
    if (auto timeline = clip(popup.name)) timeline->gotoAndStop(1);
}

// --- the board -----------------------------------------------------------------------------------------------------

void SMissionMap::onMissionSData(const Reply& reply) {
  // The raw reply outlives this handler because the refill popup needs its materials and onRefill
  // its maximum energy.
  m_response = reply.raw();
  m_currentStage = reply.integer("stage");
  fillBoard();
}

void SMissionMap::fillBoard() {
  Reply reply(m_response);
  part<TextField>("goldTxt")->setText(Character::character_gold.get());
  part<TextField>("tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  part<TextField>("energyTxt")->setText(reply.text("energy") + "/" + reply.text("max_energy"));
  for (int i = 0; i < STAGES; ++i) {
    const std::string name = "btnMission" + std::to_string(i);
    auto button = part(name);
    // Buttons count from 0 and stages from 1: with a current stage of 3, buttons 0, 1 and 2 are
    // shown and wired, the rest hidden.
    button->setVisible(m_currentStage > i);
    if (m_currentStage > i) wireButton(button, [this, name] { onButton(name); });
  }
}

void SMissionMap::onButton(const std::string& name) {
  main& m = shell();
  if (name.starts_with("btnMission")) {
    // Reads only the last character, so btnMission3 gives 3. This holds for single-digit buttons;
    // an eleventh, btnMission10, would be read as 0.
    m_selectedStage = name.back() - '0';
    clip("popupTreasure")->gotoAndPlay(2);
  } else if (name == "energyBtn") {
    clip("energyBuyPopup")->gotoAndPlay(2);
  } else if (name == "convertBtn" || name == "getMoreBtn") {
    m.loadPanel("Panels.Recharge");
  } else if (name == "btnSpin") {
    openSpinner();
  } else if (name == "buyFullBtn" || name == "buyFiveBtn") {
    // Must be set before the popup plays, since fillPurchasePopup chooses the icon and price from
    // it.
    m_buyType = std::string(name == "buyFullBtn" ? FULL_REFILL : SMALL_REFILL);
    clip("getHeartPopup")->gotoAndPlay(2);
  }
}

// The board takes a reference to itself so that it survives without another owner. That is a
// cycle, and teardown has to break it or the board would never be freed.
void SMissionMap::openSpinner() {
  // The spinner becomes the shell's external screen; the board's art stays in the host beneath it.
  m_keepAlive = shared_from_this();
  shell().loadExternalSwfPanel("SpinMission", "SpinMission");
}

// --- the mission popup and the start ---------------------------------------------------------------------------------

void SMissionMap::fillMissionPopup() {
  const size_t index = static_cast<size_t>(m_selectedStage);
  // A stage beyond the catalogue's list gets a null record, which startMission checks before doing
  // anything.
  m_selectedMission = index < m_gradeS.size() ? MissionRoom::catalogueRecord(m_gradeS[index]) : Value(nullptr);
  const Value& record = m_selectedMission;
  const Value& rewards = platform::at(record, "msn_rewards");
  text(std::string(MISSION) + "detailTitletxt", textOf(platform::at(record, "msn_name")));
  text(std::string(MISSION) + "storydetailtxt", textOf(platform::at(record, "msn_description")));
  text(std::string(MISSION) + "wintxt", std::string(WIN_CONDITION));
  text(std::string(MISSION) + "losetxt", std::string(LOSE_CONDITION));
  text(std::string(MISSION) + "warningtxt", std::string(LEVEL_NEEDED) + textOf(platform::at(record, "msn_level")));
  text(std::string(MISSION) + "detailgoldtxt", textOf(platform::at(rewards, "gold")));
  text(std::string(MISSION) + "detailxptxt", textOf(platform::at(rewards, "xp")));
  text(std::string(MISSION) + "teammembertxt", std::to_string(Character::character_recruit_ids.size()) + "/2");
  // The remainder keeps the index inside the table of energy costs, which is read even when the
  // stage has no mission.
  text(std::string(MISSION) + "goBattleBtn.txt2", "-" + std::to_string(energyUsage[index % STAGES]));
  wireButton(
      childAt(std::string(MISSION) + "goBattleBtn"), [this] { startMission(); }, "Battle");
  wireButton(childAt(std::string(MISSION) + "btnClose"), [this] { clip("popupTreasure")->gotoAndPlay("exit"); });
}

void SMissionMap::startMission() {
  main& m = shell();
  const Value& record = m_selectedMission;
  if (record.is_null()) return;  // a stage the catalogue has no mission for
  const int level = platform::parseInt(textOf(platform::at(record, "msn_level")));
  // A level equal to the mission's is enough; only a lower one is turned away, before any server
  // call or change to the character's mission fields.
  if (level > platform::parseInt(Character::character_lvl)) {
    m.showMessage(LEVEL_TOO_LOW);
    return;
  }
  // These fields are set before the reply is known. The call below reads mission_id, and
  // onStartMission puts stage_grade_s_mission back to 0 if the server declines.
  Character::mission_level = level;
  Character::mission_id = textOf(platform::at(record, "msn_id"));
  Character::stage_grade_s_mission = m_selectedStage + 1;
  const MissionStart::Arguments args =
      MissionStart::battleArguments(platform::at(record, "msn_enemy"), MissionStart::playerAgility());
  // The reply is the battle's code, or anything else for a refusal: the handler reads every outcome.
  auto begun = [this](const Reply& reply) { onStartMission(reply.raw()); };
  // The argument order is part of the server call. The session key already travels in the array,
  // and the stage is sent counted from 1.
  call("BattleSystem.startMission",
       Value::array({ Character::char_id, Character::mission_id, args.enemyIds, args.enemyStats, args.agility,
                      args.digest, Character::sessionkey, m_selectedStage + 1 }),
       begun, Call { .session = Session::None, .refused = begun });
}

void SMissionMap::onStartMission(const Value& reply) {
  main& m = shell();
  // Any reply that is not a battle code is treated as too little energy, and the board stays open
  // for another try.
  if (!MissionStart::isBattleCode(reply)) {
    m.showMessage(NO_ENERGY);
    Character::stage_grade_s_mission = 0;
    return;
  }
  Character::is_hunting_house = false;
  Character::battle_code = reply.get<std::string>();
  // The board closes once the stage has begun; the stage's own screens stay.
  auto keep = shared_from_this();
  // Has to come before destroy: the stage reads the selected mission and the enemy pool, both of
  // which teardown empties. The local reference keeps the board alive until this method returns.
  beginStage(m_selectedStage + 1);
  destroy();
}

// Takes the stage counted from 1. A number outside 1 to 5 resets the run state and launches
// nothing.
void SMissionMap::beginStage(int stage) {
  main& m = shell();
  // A run starts from nothing carried over from an earlier one.
  m.grade_s_battle_counter = 0;
  m.is_ambush_battle = false;
  m.remainingStatus.clear();
  if (stage == 1) {
    m.combat = m.loadPanel("Combat.Battle", true);
    BattleManager::init(std::dynamic_pointer_cast<Battle>(m.combat), &m, BattleVars::MISSION_MATCH,
                        textOf(platform::at(m_selectedMission, "msn_bg")), "BattleBG");
    BattleManager::addPlayerToTeam("player", "char_" + textOf(Character::char_id));
    for (int i = 0; i < GradeSRun::TEAM && !m_stageOnePool.empty(); ++i) {
      // The draw is scaled by the remaining pool and rounded down: with 4 left, 0.6 gives 2.4 and
      // so index 2. A draw of exactly 1 would give 4 and is capped at 3.
      const size_t at = pick(draw(), m_stageOnePool.size());
      BattleManager::addPlayerToTeam("enemy", m_stageOnePool[at]);
      // Erasing the drawn entry keeps it from being picked twice. The loop also ends early if the
      // pool runs dry.
      m_stageOnePool.erase(m_stageOnePool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    BattleManager::startBattle();
  } else if (stage == 2) {
    m.grade_s_battle_enemies.clear();
    // Enemies for the whole run are drawn up front, TEAM for each of BATTLES fights. Nothing is
    // removed from this pool, so the same enemy can appear more than once.
    for (int i = 0; i < GradeSRun::BATTLES * GradeSRun::TEAM; ++i)
      m.grade_s_battle_enemies.emplace_back(STAGE_TWO_POOL[pick(draw(), STAGE_TWO_POOL.size())]);
    GradeSRun::startGradeSBattle(m, 0);
  } else if (stage == 3) {
    // The engagement data must be complete before loadAmbushBattle is called. The final fight uses
    // the same enemy list as the random ones.
    main::AmbushBattleData& data = m.ambushBattleData;
    data.random_enemy.assign(AMBUSH_ENEMIES.begin(), AMBUSH_ENEMIES.end());
    data.final_enemy = data.random_enemy;
    data.current_engagement = 0;
    data.min_engagement = 3;
    data.max_engagement = 6;
    m.removeAllChildsFromLoader();
    m.loadAmbushBattle();
  } else if (stage == 4) {
    // The stage flag is raised before the stage is loaded, here and for stage 5, so it already
    // holds while loading runs.
    m.is_grade_s_stage_4 = true;
    m.loadStage4GradeS();
  } else if (stage == 5) {
    m.is_grade_s_stage_5 = true;
    m.loadStage5GradeS();
  }
}

// --- refills ---------------------------------------------------------------------------------------------------------

void SMissionMap::fillRefillPopup() {
  wireButton(
      childAt(std::string(REFILL) + "useRefillAllBtn"), [this] { useRefill(true); }, "USE");
  wireButton(
      childAt(std::string(REFILL) + "useRefillFiveBtn"), [this] { useRefill(false); }, "USE");
  wireButton(
      childAt(std::string(REFILL) + "buyFullBtn"), [this] { onButton("buyFullBtn"); }, "50");
  wireButton(
      childAt(std::string(REFILL) + "buyFiveBtn"), [this] { onButton("buyFiveBtn"); }, "15");
  showOwned(Reply(m_response)["materials"]);
  wireButton(childAt(std::string(REFILL) + "btnClose"), [this] { clip("energyBuyPopup")->gotoAndPlay("exit"); });
}

void SMissionMap::showOwned(const Value& materials) {
  text(std::string(REFILL) + "detailMc0.ownedFiveNumTxt", textOf(platform::at(materials, SMALL_REFILL)));
  text(std::string(REFILL) + "detailMc0.ownedAllNumTxt", textOf(platform::at(materials, FULL_REFILL)));
}

void SMissionMap::useRefill(bool full) {
  // Remembered for onRefill, which takes this material out of the inventory once the reply has
  // come.
  m_refillType = std::string(full ? FULL_REFILL : SMALL_REFILL);
  call(
      "BattleSystem.refillRamenMissionS", Value::array({ m_refillType }),
      [this](const Reply& reply) { onRefill(reply); }, Call { .cover = false });
}

void SMissionMap::onRefill(const Reply& reply) {
  main& m = shell();
  Character::removeMaterials(m_refillType);
  // The counts shown come from the server's reply, not from the local inventory changed above.
  showOwned(reply["materials"]);
  // The maximum stays the opening reply's.
  part<TextField>("energyTxt")->setText(reply.text("energy") + "/" + Reply(m_response).text("max_energy"));
  redrawHud(m);
  m.showMessage(reply.message());
}

// --- purchases -------------------------------------------------------------------------------------------------------

void SMissionMap::fillPurchasePopup() {
  const bool full = m_buyType == FULL_REFILL;
  show(std::string(PURCHASE) + "fullIcon", full);
  show(std::string(PURCHASE) + "fiveIcon", !full);
  // The price has to be set before showAmount, which multiplies it by the amount.
  m_price = full ? FULL_PRICE : SMALL_PRICE;
  wireButton(
      childAt(std::string(PURCHASE) + "buyBtn"), [this] { buy(); }, "Buy");
  showAmount();
  wireButton(childAt(std::string(PURCHASE) + "btnNextPage"), [this] { changeAmount(1); });
  wireButton(childAt(std::string(PURCHASE) + "btnPrevPage"), [this] { changeAmount(-1); });
  wireButton(childAt(std::string(PURCHASE) + "btnClose"), [this] { closePurchase(); });
}

void SMissionMap::changeAmount(int step) {
  // Stepping back stops at 1, so an order is never empty; there is no upper limit here.
  if (step < 0 && m_amount <= 1) return;
  m_amount += step;
  showAmount();
}

void SMissionMap::showAmount() {
  // The total is stored as well as shown, because onBuy deducts it. At a price of 15, an amount of
  // 3 costs 45.
  m_cost = m_price * m_amount;
  text(std::string(PURCHASE) + "amountTxt", std::to_string(m_amount));
  text(std::string(PURCHASE) + "tokenTxt", std::to_string(m_cost));
}

void SMissionMap::buy() {
  // Only the type and amount are sent; the total worked out on the board is not part of the
  // request.
  call(
      "BattleSystem.buyRamenMissionS", Value::array({ m_buyType, m_amount }),
      [this](const Reply& reply) { onBuy(reply); }, Call { .cover = false });
}

void SMissionMap::onBuy(const Reply& reply) {
  main& m = shell();
  Character::addMaterials(m_buyType, m_amount);
  // Deducted before the token text is rewritten below, so that text shows the balance after the
  // purchase.
  Character::account_tokens = Character::account_tokens.get() - m_cost;
  showOwned(reply["materials"]);
  redrawHud(m);
  part<TextField>("goldTxt")->setText(Character::character_gold.get());
  part<TextField>("tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
  m.showMessage(std::to_string(m_amount) + std::string(BOUGHT));
}

void SMissionMap::closePurchase() {
  clip("getHeartPopup")->gotoAndPlay(PURCHASE_CLOSE);
  // The amount returns to 1 for the next opening; price and total are worked out again when the
  // popup is filled.
  m_amount = 1;
  m_price = 0;
  m_cost = 0;
}

// --- closing ---------------------------------------------------------------------------------------------------------

void SMissionMap::teardown() {
  // The frame scripts call back into this board, so they are removed before its state is cleared.
  for (const Popup& popup : popups())
    if (auto timeline = clip(popup.name)) timeline->clearFrameScripts();
  m_gradeS.clear();
  m_stageOnePool.clear();
  m_response = nullptr;
  m_selectedMission = nullptr;
  // Comes last because it may release the final reference to the board; no member may be touched
  // after it.
  m_keepAlive = nullptr;
}

}  // namespace dw
