#include "events/SummerMenu2025.h"

#include <algorithm>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "events/BossEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(SummerMenu2025::NAME, SummerMenu2025);

namespace {

// clang-format off
#define DW_SLOT(PATH)                                                  \
  { "panelMC." PATH, Screen::Holder, Screen::REQUIRED },               \
  { "panelMC." PATH ".amountTxt", Screen::Text, Screen::REQUIRED },    \
  { "panelMC." PATH ".ownedTxt", Screen::Text, Screen::REQUIRED }
#define DW_BATTLE(PART) "panelMC.battleMC." PART
#define DW_DETAIL(PART) "panelMC.battleMC.detailMc0." PART
#define DW_MILESTONE(N)                                                          \
  DW_SLOT("milestoneMC.IconMc_" #N),                                             \
  { "panelMC.milestoneMC.btn_claim_" #N, Screen::Object, Screen::REQUIRED },     \
  { "panelMC.milestoneMC.requiredBattleTxt" #N, Screen::Text, Screen::REQUIRED }
#define DW_LIST_ROW(N)                                                                              \
  DW_SLOT("rewardListMC.panel.item_" #N ".iconMC_0"), DW_SLOT("rewardListMC.panel.item_" #N ".iconMC_1"), \
  DW_SLOT("rewardListMC.panel.item_" #N ".iconMC_2"), DW_SLOT("rewardListMC.panel.item_" #N ".iconMC_3")
#define DW_HEART(N) { DW_BATTLE("energyMC.heart_" #N), Screen::Object, Screen::REQUIRED }
#define DW_REWARD(N)                                                      \
  { DW_DETAIL("rewardItem" #N), Screen::Object, Screen::REQUIRED },        \
  { DW_DETAIL("rewardItem" #N ".holder"), Screen::Holder, Screen::REQUIRED }
#define DW_FEATURE(NAME)                                                  \
  { "panelMC.menuMC." NAME, Screen::Object, Screen::REQUIRED },           \
  { "panelMC.menuMC." NAME ".txt", Screen::Text, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.btnHelp", Screen::Object, Screen::REQUIRED },
  DW_FEATURE("battleBtn"), DW_FEATURE("rewardListBtn"), DW_FEATURE("milestoneBtn"), DW_FEATURE("gachaBtn"),
  DW_FEATURE("trainingBtn"),
  { "panelMC.tutorialMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.tutorialMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.battleMC", Screen::Holder, Screen::REQUIRED },
  { DW_BATTLE("btnClose"), Screen::Object, Screen::REQUIRED },
  { DW_BATTLE("attackBtn"), Screen::Object, Screen::REQUIRED },
  { DW_BATTLE("energyMC"), Screen::Holder, Screen::REQUIRED },
  { DW_BATTLE("energyMC.heartBtn"), Screen::Object, Screen::REQUIRED },
  DW_HEART(0), DW_HEART(1), DW_HEART(2), DW_HEART(3), DW_HEART(4), DW_HEART(5), DW_HEART(6), DW_HEART(7),
  { DW_BATTLE("pageMC.btn_prev"), Screen::Object, Screen::REQUIRED },
  { DW_BATTLE("pageMC.btn_next"), Screen::Object, Screen::REQUIRED },
  { DW_BATTLE("pageMC.txt_page"), Screen::Text, Screen::REQUIRED },
  { DW_BATTLE("enemyMC"), Screen::Clip, Screen::REQUIRED },
  { DW_DETAIL("nameTxt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("decTxt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("lvMc.lvLow.txt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("lvMc.lvHigh.txt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("goldMc.txt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("xpMc.txt"), Screen::Text, Screen::REQUIRED },
  DW_REWARD(0), DW_REWARD(1), DW_REWARD(2), DW_REWARD(3), DW_REWARD(4),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.milestoneMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.milestoneMC.txt_draws", Screen::Text, Screen::REQUIRED },
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3),
  DW_MILESTONE(4), DW_MILESTONE(5), DW_MILESTONE(6), DW_MILESTONE(7),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.rewardListMC.panel.btnClose", Screen::Object, Screen::REQUIRED },
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
};
#undef DW_SLOT
#undef DW_BATTLE
#undef DW_DETAIL
#undef DW_MILESTONE
#undef DW_LIST_ROW
#undef DW_HEART
#undef DW_REWARD
#undef DW_FEATURE
// clang-format on
DW_REGISTER_PARTS(SummerMenu2025::NAME, PARTS);

constexpr size_t MOST_ENTRIES = 100;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string p(std::string_view part) { return "panelMC." + std::string(part); }
std::string battlePart(std::string_view part) { return p("battleMC." + std::string(part)); }
std::string detailPart(std::string_view part) { return p("battleMC.detailMc0." + std::string(part)); }
std::string trackPart(std::string_view part) { return p("milestoneMC." + std::string(part)); }
std::string listSlot(int row, int k) {
  return p("rewardListMC.panel.item_" + std::to_string(row) + ".iconMC_" + std::to_string(k));
}
int64_t cut(double n) { return std::isfinite(n) ? static_cast<int64_t>(std::trunc(n)) : 0; }

}  // namespace

std::string SummerMenu2025::Boss::key() const {
  std::string out;
  for (const std::string& id : bossId) out += (out.empty() ? "" : ",") + id;
  return out;
}

SummerMenu2025::SummerMenu2025(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  readRecord();
  shell.handleVillageHUDVisibility(false);
  // The close is there from the start: a refused state call still leaves the way back to the village.
  wire(p("menuMC.btnClose"), [this] { destroy(); });
  // Taken off the stage with its host (a change of screen): the menu ends with it, once the shell is done
  // taking the screen apart.
  if (art())
    m_removed = art()->addEventListener(platform::display::Event::REMOVED_FROM_STAGE,
                                        guard([this](platform::display::Event& e) {
                                          if (e.targetObject() == art().get())
                                            this->shell().runtime().setTimeout(0, guard([this] { destroy(); }));
                                        }));
  overlay(true);
  shell.amf_manager->service(std::string(SERVICE) + ".getBattleData",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onState(reply); }));
}

SummerMenu2025::~SummerMenu2025() = default;

void SummerMenu2025::readRecord() {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  const int level = Character::intOf(Character::character_lvl);
  const Value variables { { "level", level } };
  if (const Value& list = platform::at(data, "bosses"); list.is_array())
    for (const Value& entry : list) {
      Boss b;
      b.bossId = bossevent::recordTexts(platform::at(entry, "id"));
      b.bossName = bossevent::recordText(entry, "name");
      b.bossDescription = bossevent::recordText(entry, "description");
      b.bossBackground = bossevent::recordText(entry, "background");
      const Value& levels = platform::at(entry, "levels");
      for (size_t k = 0; k < 2; ++k)
        b.bossLevel[k] =
            level + static_cast<int>(levels.is_array() && levels.size() > k ? bossevent::recordWhole(levels[k]) : 0);
      // The experience shown is the gold formula's figure too.
      b.bossGold = b.bossXp = cut(Util::calculateFromString(bossevent::recordText(entry, "gold"), variables));
      b.bossReward = bossevent::recordTexts(platform::at(entry, "rewards"));
      m_bosses.push_back(std::move(b));
    }
  if (const Value& rows = platform::at(data, "milestone_battle"); rows.is_array())
    for (const Value& row : rows)
      m_milestones.push_back({ bossevent::gendered(bossevent::recordText(row, "id")),
                               bossevent::recordWhole(platform::at(row, "requirement")),
                               bossevent::recordWhole(platform::at(row, "quantity")) });
}

void SummerMenu2025::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void SummerMenu2025::refreshHud() {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void SummerMenu2025::openOver(const std::string& name) {
  // The screen's controller takes the menu's place as the shell's newest external screen; the menu stays beneath.
  m_keep = std::static_pointer_cast<SummerMenu2025>(shared_from_this());
  shell().loadExternalSwfPanel(name, name);
}

// --- opening ---------------------------------------------------------------------------------------------------

void SummerMenu2025::onState(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  m_energy = *energy;
  m_unlocked = reply["bosses"].is_object() ? reply["bosses"] : Value::object();
  m_ready = true;
  drawHearts();
  for (const char* sub : { "tutorialMC", "milestoneMC", "rewardListMC", "battleMC" }) part(p(sub))->setVisible(false);
  wire(p("menuMC.btnHelp"), [this] { part(p("tutorialMC"))->setVisible(true); });
  wire(p("tutorialMC.btnClose"), [this] { part(p("tutorialMC"))->setVisible(false); });
  // The feature buttons are buttons of the screen's own registry: they go with it.
  wireButton(
      part(p("menuMC.battleBtn")), [this] { openBattle(); }, "Battle");
  wireButton(
      part(p("menuMC.rewardListBtn")), [this] { openRewardList(); }, "Reward List");
  wireButton(
      part(p("menuMC.milestoneBtn")), [this] { openTrack(); }, "Milestone");
  wireButton(
      part(p("menuMC.gachaBtn")), [this] { openOver("SummerGacha2025"); }, "Gacha");
  wireButton(
      part(p("menuMC.trainingBtn")), [this] { openOver("SummerTraining"); }, "Training");
  // One page a boss the art pictures and the record names: no page starts a boss the record lacks.
  const int frames = std::max(1, part<MovieClip>(battlePart("enemyMC"))->totalFrames());
  m_page = 1;
  m_pages = std::max(1, std::min(frames, static_cast<int>(m_bosses.size())));
  part<TextField>(battlePart("pageMC.txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
}

void SummerMenu2025::drawHearts() { bossevent::drawHearts(part(battlePart("energyMC")), "heart_", HEARTS, m_energy); }

// --- the battle panel ------------------------------------------------------------------------------------------

void SummerMenu2025::openBattle() {
  part(p("battleMC"))->setVisible(true);
  wire(battlePart("btnClose"), [this] { part(p("battleMC"))->setVisible(false); });
  wire(battlePart("attackBtn"), [this] { startBattle(); });
  wire(battlePart("energyMC.heartBtn"), [this] { confirmRefill(); });
  wire(battlePart("pageMC.btn_prev"), [this] { turn(false); });
  wire(battlePart("pageMC.btn_next"), [this] { turn(true); });
  drawPage();
}

void SummerMenu2025::turn(bool next) {
  const int before = m_page;
  if (next && m_page < m_pages) ++m_page;
  if (!next && m_page > 1) --m_page;
  if (m_page != before) drawPage();
  part<TextField>(battlePart("pageMC.txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
}

void SummerMenu2025::drawPage() {
  auto enemy = part<MovieClip>(battlePart("enemyMC"));
  enemy->gotoAndStop(m_page);
  part<TextField>(battlePart("pageMC.txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
  if (m_bosses.empty()) return;
  const Boss& b = m_bosses[static_cast<size_t>(m_page - 1)];
  const bool unlocked = platform::toBoolean(platform::at(m_unlocked, b.key()));
  // Each frame has its own picture and marks: they are looked up in the frame shown.
  if (auto mark = enemy->getChildByName("unlocked")) mark->setVisible(unlocked);
  if (auto mark = enemy->getChildByName("locked")) mark->setVisible(!unlocked);
  part<TextField>(detailPart("nameTxt"))->setText(b.bossName);
  part<TextField>(detailPart("decTxt"))->setText(b.bossDescription);
  part<TextField>(detailPart("lvMc.lvLow.txt"))->setText(std::to_string(b.bossLevel[0]));
  part<TextField>(detailPart("lvMc.lvHigh.txt"))->setText(std::to_string(b.bossLevel[1]));
  part<TextField>(detailPart("goldMc.txt"))->setText(std::to_string(b.bossGold));
  part<TextField>(detailPart("xpMc.txt"))->setText(std::to_string(b.bossXp));
  for (int i = 0; i < PAGE_REWARDS; ++i) {
    const std::string slot = "rewardItem" + std::to_string(i);
    auto holder = part<DisplayObjectContainer>(detailPart(slot + ".holder"));
    GF::removeAllChild(holder.get());
    const bool shown = static_cast<size_t>(i) < b.bossReward.size();
    part(detailPart(slot))->setVisible(shown);
    if (shown) Tolvenhart::loadItemIcon(holder, bossevent::gendered(b.bossReward[static_cast<size_t>(i)]), "icon");
  }
}

// --- the energy refill -----------------------------------------------------------------------------------------

void SummerMenu2025::confirmRefill() {
  shell().showConfirmation("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?",
                           guard([this] { refillAmf(); }));
}

void SummerMenu2025::refillAmf() {
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".refillEnergy",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onRefilled(reply); }));
}

void SummerMenu2025::onRefilled(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  m_energy = *energy;
  Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
  refreshHud();
  drawHearts();
}

// --- the battle ------------------------------------------------------------------------------------------------

void SummerMenu2025::startBattle() {
  if (m_bosses.empty() || m_bosses[static_cast<size_t>(m_page - 1)].bossId.empty())
    return shell().showMessage("The event's boss could not be read.");
  const Boss& b = m_bosses[static_cast<size_t>(m_page - 1)];
  overlay(true);
  // This event numbers its bosses by the page, from 1.
  bossevent::sendStart(shell(), *bossevent::startRow(SERVICE), b.bossId.front(), m_page,
                       guard([this](const Value& reply) { onStartEventAmf(reply); }));
}

void SummerMenu2025::onStartEventAmf(const Value& raw) {
  overlay(false);
  const bossevent::StartAnswer answer = bossevent::readStart(*bossevent::startRow(SERVICE), raw);
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
  // A copy: the launch replaces the screen, whose closing empties the boss list.
  const Boss b = m_bosses[static_cast<size_t>(m_page - 1)];
  auto keep = shared_from_this();
  bossevent::startEventBattle(shell(), Character::is_summer_event_2025, answer.code, b.bossBackground, b.bossId);
  destroy();
}

// --- the battle milestones -------------------------------------------------------------------------------------

void SummerMenu2025::openTrack() {
  part(p("milestoneMC"))->setVisible(true);
  wire(trackPart("btnClose"), [this] { closeTrack(); });
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".getBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onTrack(reply); }));
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    part<TextField>(trackPart("requiredBattleTxt" + std::to_string(i)))
        ->setText(std::to_string(ms.rewardReq) + " Battles");
    bossevent::drawPrize(shell(), events(), part(trackPart("IconMc_" + std::to_string(i))),
                         { ms.rewardId, ms.rewardQty > 1 ? "x" + std::to_string(ms.rewardQty) : "", true }, {});
  }
}

void SummerMenu2025::onTrack(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  struct Track {
    int64_t battles { 0 };
    std::vector<bool> claimed;
  };
  const auto got = reply.read([](Figures& f) {
    Track t { f.get("milestone", range::count) };
    for (const Value& entry : f.list("rewards", MOST_ENTRIES)) t.claimed.push_back(platform::toBoolean(entry));
    return t;
  });
  if (!got) return shell().showMessage(got.refusal());
  part<TextField>(trackPart("txt_draws"))->setText("You've Battles " + std::to_string(got->battles) + " times !");
  for (int i = 0; i < MILESTONES; ++i) {
    const size_t at = static_cast<size_t>(i);
    const bool claimable = at < m_milestones.size() && at < got->claimed.size() && !got->claimed[at] &&
                           got->battles >= m_milestones[at].rewardReq;
    auto button = part(trackPart("btn_claim_" + std::to_string(i)));
    button->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
  }
}

void SummerMenu2025::claim(int index) {
  shell().amf_manager->service(std::string(SERVICE) + ".claimBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& reply) { onClaimed(reply); }));
}

void SummerMenu2025::onClaimed(const Value& raw) {
  const auto rewards = bossevent::claimedRewards(shell(), raw);
  if (!rewards) return;
  Character::addRewards(*rewards);
  refreshHud();
  shell().giveReward(1, *rewards, "winter");
  openTrack();
}

void SummerMenu2025::closeTrack() {
  part(p("milestoneMC"))->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(trackPart("IconMc_" + std::to_string(i))));
}

// --- the reward list -------------------------------------------------------------------------------------------

void SummerMenu2025::openRewardList() {
  part(p("rewardListMC"))->setVisible(true);
  wire(p("rewardListMC.panel.btnClose"), [this] { closeRewardList(); });
  bossevent::drawRewardList(shell(), events(), RECORD, [this](int r, int k) { return part(listSlot(r, k)); });
}

void SummerMenu2025::closeRewardList() {
  part(p("rewardListMC"))->setVisible(false);
  bossevent::emptyRewardList([this](int r, int k) { return part(listSlot(r, k)); });
}

// --- closing ---------------------------------------------------------------------------------------------------

void SummerMenu2025::teardown() {
  auto keepAlive = shared_from_this();
  m_keep.reset();
  if (art()) art()->removeEventListener(m_removed);
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  bossevent::releaseArt(m, art());
  m_bosses.clear();
  m_milestones.clear();
}

}  // namespace dw
