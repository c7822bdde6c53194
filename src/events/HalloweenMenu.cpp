#include "events/HalloweenMenu.h"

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
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(HalloweenMenu::NAME, HalloweenMenu);

namespace {

// clang-format off
#define DW_SLOT(PATH)                                                      \
  { "panelMC." PATH, Screen::Holder, Screen::REQUIRED },                   \
  { "panelMC." PATH ".amountTxt", Screen::Text, Screen::OPTIONAL },        \
  { "panelMC." PATH ".ownedTxt", Screen::Text, Screen::REQUIRED }
#define DW_DETAIL(PART) "panelMC.bossDetailMc.content." PART
#define DW_TRACK(PART) "panelMC.milestoneMC.content." PART
#define DW_MILESTONE(N)                                                   \
  DW_SLOT("milestoneMC.content.iconMc" #N),                               \
  { DW_TRACK("btn_claim_" #N), Screen::Object, Screen::REQUIRED },        \
  { DW_TRACK("requiredBattleTxt" #N), Screen::Text, Screen::OPTIONAL }
#define DW_LIST_ROW(N)                                                                                  \
  DW_SLOT("rewardListMC.content.item_" #N ".iconMC_0"), DW_SLOT("rewardListMC.content.item_" #N ".iconMC_1"), \
  DW_SLOT("rewardListMC.content.item_" #N ".iconMC_2"), DW_SLOT("rewardListMC.content.item_" #N ".iconMC_3")
#define DW_HEART(N) { DW_DETAIL("energyMC.heart_" #N), Screen::Object, Screen::REQUIRED }
#define DW_REWARD(N)                                                          \
  { DW_DETAIL("rewardItem" #N), Screen::Object, Screen::OPTIONAL },            \
  { DW_DETAIL("rewardItem" #N ".holder"), Screen::Holder, Screen::OPTIONAL }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC.content.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.content.rewardListBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.content.gachaBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.content.battleBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.content.trainingBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.content.materialMarketBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.bossDetailMc", Screen::Holder, Screen::REQUIRED },
  { DW_DETAIL("btnClose"), Screen::Object, Screen::REQUIRED },
  { DW_DETAIL("attackBtn"), Screen::Object, Screen::REQUIRED },
  { DW_DETAIL("milestoneBtn"), Screen::Object, Screen::REQUIRED },
  { DW_DETAIL("rulesBtn"), Screen::Object, Screen::REQUIRED },
  { DW_DETAIL("energyMC"), Screen::Holder, Screen::REQUIRED },
  { DW_DETAIL("energyMC.heartBtn"), Screen::Object, Screen::REQUIRED },
  DW_HEART(0), DW_HEART(1), DW_HEART(2), DW_HEART(3), DW_HEART(4), DW_HEART(5), DW_HEART(6), DW_HEART(7),
  { DW_DETAIL("pageMC.btn_prev"), Screen::Object, Screen::REQUIRED },
  { DW_DETAIL("pageMC.btn_next"), Screen::Object, Screen::REQUIRED },
  { DW_DETAIL("pageMC.txt_page"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("nameTxt"), Screen::Text, Screen::OPTIONAL },
  { DW_DETAIL("lvMc.lvLow.txt"), Screen::Text, Screen::OPTIONAL },
  { DW_DETAIL("lvMc.lvHigh.txt"), Screen::Text, Screen::OPTIONAL },
  { DW_DETAIL("goldMc.txt"), Screen::Text, Screen::OPTIONAL },
  { DW_DETAIL("xpMc.txt"), Screen::Text, Screen::OPTIONAL },
  { DW_DETAIL("enemyMc"), Screen::Clip, Screen::OPTIONAL },
  { DW_DETAIL("killMC.killTxt"), Screen::Text, Screen::OPTIONAL },
  DW_REWARD(0), DW_REWARD(1), DW_REWARD(2), DW_REWARD(3), DW_REWARD(4),
  { "panelMC.rulesMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.rulesMC.content.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  { DW_TRACK("btnClose"), Screen::Object, Screen::REQUIRED },
  { DW_TRACK("txt_title"), Screen::Text, Screen::OPTIONAL },
  { DW_TRACK("txt_draws"), Screen::Text, Screen::OPTIONAL },
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3),
  DW_MILESTONE(4), DW_MILESTONE(5), DW_MILESTONE(6), DW_MILESTONE(7),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.rewardListMC.content.btnClose", Screen::Object, Screen::REQUIRED },
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
};
#undef DW_SLOT
#undef DW_DETAIL
#undef DW_TRACK
#undef DW_MILESTONE
#undef DW_LIST_ROW
#undef DW_HEART
#undef DW_REWARD
// clang-format on
DW_REGISTER_PARTS(HalloweenMenu::NAME, PARTS);

// More entries than a reply's list can sensibly hold.
constexpr size_t MOST_ENTRIES = 100;
// Kills shown for a boss: more than any event counts.
constexpr Range KILLS { "kill count", 0, 1000000 };

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string bossPart(std::string_view part) { return "panelMC.bossDetailMc.content." + std::string(part); }
std::string track(std::string_view part) { return "panelMC.milestoneMC.content." + std::string(part); }
std::string listSlot(int row, int k) {
  return "panelMC.rewardListMC.content.item_" + std::to_string(row) + ".iconMC_" + std::to_string(k);
}

int64_t whole(double n) { return std::isfinite(n) ? static_cast<int64_t>(std::trunc(n)) : 0; }
int64_t whole(const Value& v) { return bossevent::recordWhole(v); }
void setText(const std::shared_ptr<TextField>& field, std::string_view text) {
  if (field) field->setText(text);
}

}  // namespace

HalloweenMenu::HalloweenMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  readRecord();
  shell.handleVillageHUDVisibility(false);
  // The close is there from the start: a refused state call still leaves the way back to the village.
  wire("panelMC.menuMC.content.btn_close", [this] { destroy(); });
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

HalloweenMenu::~HalloweenMenu() = default;

void HalloweenMenu::readRecord() {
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
        b.bossLevel[k] = level + static_cast<int>(levels.is_array() && levels.size() > k ? whole(levels[k]) : 0);
      const std::string gold = bossevent::recordText(entry, "gold");
      const std::string xp = bossevent::recordText(entry, "xp");
      b.bossGold = whole(Util::calculateFromString(gold, variables));
      b.bossXp = whole(Util::calculateFromString(xp.empty() ? gold : xp, variables));
      b.bossReward = bossevent::recordTexts(platform::at(entry, "rewards"));
      m_bosses.push_back(std::move(b));
    }
  if (const Value& rows = platform::at(data, "milestone_battle"); rows.is_array())
    for (const Value& row : rows)
      m_milestones.push_back({ bossevent::gendered(bossevent::recordText(row, "id")), whole(platform::at(row, "requirement")),
                               whole(platform::at(row, "quantity")) });
}

void HalloweenMenu::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void HalloweenMenu::refreshHud() {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

// --- opening ---------------------------------------------------------------------------------------------------

void HalloweenMenu::onState(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  // The kills per boss, where the reply has them: each boss's count must stand.
  const Value& kills = reply["kill_counts"];
  const auto state = reply.read([&](Figures& f) {
    State s { f.get("energy", range::count) };
    if (kills.is_object()) {
      Figures counts = f.in(kills);
      for (const Boss& b : m_bosses)
        if (!b.bossId.empty()) counts.get(b.bossId.front(), KILLS, 0);
      s.killCounts = kills;
    }
    return s;
  });
  if (!state) return shell().showMessage(state.refusal());
  State s = *state;
  if (reply.has("final_boss_unlocked") && !reply["final_boss_unlocked"].is_null())
    s.finalBossUnlocked = reply.flag("final_boss_unlocked");
  m_state = std::move(s);
  for (const char* sub : { "milestoneMC", "rewardListMC", "bossDetailMc", "rulesMC" })
    part(std::string("panelMC.") + sub)->setVisible(false);
  wire("panelMC.menuMC.content.rewardListBtn", [this] { openRewardList(); });
  wire("panelMC.menuMC.content.battleBtn", [this] { openBossPages(); });
  wire("panelMC.menuMC.content.gachaBtn", [this] { openOver("HalloweenGacha"); });
  wire("panelMC.menuMC.content.trainingBtn", [this] { openOver("HalloweenTraining"); });
  wire("panelMC.menuMC.content.materialMarketBtn", [this] { shell().loadPanel("Panels.MaterialMarket"); });
}

void HalloweenMenu::openOver(const std::string& name) {
  // The screen's controller takes the menu's place as the shell's newest external screen; the menu stays open
  // beneath with its state.
  m_keep = std::static_pointer_cast<HalloweenMenu>(shared_from_this());
  shell().loadExternalSwfPanel(name, name);
}

// --- the boss pages --------------------------------------------------------------------------------------------

void HalloweenMenu::openBossPages() {
  part("panelMC.bossDetailMc")->setVisible(true);
  wire(bossPart("btnClose"), [this] { part("panelMC.bossDetailMc")->setVisible(false); });
  wire(bossPart("attackBtn"), [this] { startBattle(); });
  wire(bossPart("energyMC.heartBtn"), [this] { confirmRefill(); });
  wire(bossPart("milestoneBtn"), [this] { openMilestones(); });
  wire(bossPart("rulesBtn"), [this] { part("panelMC.rulesMC")->setVisible(true); });
  wire("panelMC.rulesMC.content.btnClose", [this] { part("panelMC.rulesMC")->setVisible(false); });
  wire(bossPart("pageMC.btn_prev"), [this] { turn(false); });
  wire(bossPart("pageMC.btn_next"), [this] { turn(true); });
  m_page = 1;
  drawPage();
  drawHearts();
}

void HalloweenMenu::turn(bool next) {
  if (next && m_page < pages()) ++m_page;
  if (!next && m_page > 1) --m_page;
  drawPage();
}

void HalloweenMenu::drawPage() {
  part<TextField>(bossPart("pageMC.txt_page"))->setText(std::to_string(m_page) + "/" + std::to_string(pages()));
  if (m_bosses.empty()) return;
  const Boss& b = m_bosses[static_cast<size_t>(m_page - 1)];
  setText(part<TextField>(bossPart("nameTxt")), b.bossName);
  setText(part<TextField>(bossPart("lvMc.lvLow.txt")), std::to_string(b.bossLevel[0]));
  setText(part<TextField>(bossPart("lvMc.lvHigh.txt")), std::to_string(b.bossLevel[1]));
  setText(part<TextField>(bossPart("goldMc.txt")), std::to_string(b.bossGold));
  setText(part<TextField>(bossPart("xpMc.txt")), std::to_string(b.bossXp));
  if (auto enemy = part<MovieClip>(bossPart("enemyMc"))) {
    enemy->gotoAndStop(m_page);
    // Each frame has its own picture and lock: the lock is looked up in the frame shown.
    if (auto lock = enemy->getChildByPath("mc.lock"))
      lock->setVisible(m_page == pages() && m_state && m_state->finalBossUnlocked == false);
  }
  if (auto kills = part<TextField>(bossPart("killMC.killTxt")); kills && m_state && m_state->killCounts) {
    const Value& count = b.bossId.empty() ? Value() : platform::at(*m_state->killCounts, b.bossId.front());
    kills->setText(std::to_string(whole(count)) + "/" + std::to_string(KILLS_GOAL) + " Kills");
  }
  for (int i = 0; i < PAGE_REWARDS; ++i) {
    auto slot = part(bossPart("rewardItem" + std::to_string(i)));
    if (!slot) continue;
    slot->setVisible(false);
    auto holder = part<DisplayObjectContainer>(bossPart("rewardItem" + std::to_string(i) + ".holder"));
    if (holder) GF::removeAllChild(holder.get());
    if (static_cast<size_t>(i) >= b.bossReward.size() || !holder) continue;
    slot->setVisible(true);
    Tolvenhart::loadItemIcon(holder, bossevent::gendered(b.bossReward[static_cast<size_t>(i)]), "icon");
  }
}

void HalloweenMenu::drawHearts() {
  bossevent::drawHearts(part(bossPart("energyMC")), "heart_", HEARTS, m_state ? m_state->energy : 0);
}

// --- the energy refill -----------------------------------------------------------------------------------------

void HalloweenMenu::confirmRefill() {
  shell().showConfirmation("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?",
                           guard([this] { refillAmf(); }));
}

void HalloweenMenu::refillAmf() {
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".refillEnergy",
                               Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& reply) { onRefilled(reply); }));
}

void HalloweenMenu::onRefilled(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  if (m_state) m_state->energy = *energy;
  Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
  refreshHud();
  drawHearts();
}

// --- the battle ------------------------------------------------------------------------------------------------

void HalloweenMenu::startBattle() {
  if (m_bosses.empty() || m_bosses[static_cast<size_t>(m_page - 1)].bossId.empty())
    return shell().showMessage("The event's boss could not be read.");
  const Boss& b = m_bosses[static_cast<size_t>(m_page - 1)];
  overlay(true);
  bossevent::sendStart(shell(), *bossevent::startRow(SERVICE), b.bossId.front(), m_page - 1,
                       guard([this](const Value& reply) { onStartEventAmf(reply); }));
}

void HalloweenMenu::onStartEventAmf(const Value& raw) {
  overlay(false);
  const bossevent::StartAnswer answer = bossevent::readStart(*bossevent::startRow(SERVICE), raw);
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
  // A copy: the launch replaces the screen, whose closing empties the boss list.
  const Boss b = m_bosses[static_cast<size_t>(m_page - 1)];
  auto keep = shared_from_this();
  bossevent::startEventBattle(shell(), Character::is_halloween_event, answer.code, b.bossBackground, b.bossId);
  destroy();
}

// --- the milestone track ---------------------------------------------------------------------------------------

void HalloweenMenu::openMilestones() {
  part("panelMC.milestoneMC")->setVisible(true);
  setText(part<TextField>(track("txt_title")), "Halloween Milestone");
  wire(track("btnClose"), [this] { closeMilestones(); });
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + ".getBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey, 0 }),
                               guard([this](const Value& reply) { onMilestones(reply); }));
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    setText(part<TextField>(track("requiredBattleTxt" + std::to_string(i))), std::to_string(ms.rewardReq) + " Battles");
    bossevent::drawPrize(shell(), events(), part(track("iconMc" + std::to_string(i))),
                         { ms.rewardId, ms.rewardQty > 1 ? "x" + std::to_string(ms.rewardQty) : "", true }, {});
  }
}

void HalloweenMenu::onMilestones(const Value& raw) {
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
  setText(part<TextField>(track("txt_draws")), "You've Battled " + std::to_string(got->battles) + " times !");
  for (int i = 0; i < MILESTONES; ++i) {
    auto button = part(track("btn_claim_" + std::to_string(i)));
    const size_t at = static_cast<size_t>(i);
    // A slot without a milestone of the record, or without the reply's flag, keeps its button hidden.
    const bool claimable = at < m_milestones.size() && at < got->claimed.size() && !got->claimed[at] &&
                           got->battles >= m_milestones[at].rewardReq;
    button->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
  }
}

void HalloweenMenu::claim(int index) {
  shell().amf_manager->service(std::string(SERVICE) + ".claimBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& reply) { onClaimed(reply); }));
}

void HalloweenMenu::onClaimed(const Value& raw) {
  const auto rewards = bossevent::claimedRewards(shell(), raw);
  if (!rewards) return;
  openMilestones();
  Character::addRewards(*rewards);
  refreshHud();
  shell().giveReward(1, *rewards, THEME);
}

void HalloweenMenu::closeMilestones() {
  part("panelMC.milestoneMC")->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(track("iconMc" + std::to_string(i))));
}

// --- the reward list -------------------------------------------------------------------------------------------

void HalloweenMenu::openRewardList() {
  part("panelMC.rewardListMC")->setVisible(true);
  wire("panelMC.rewardListMC.content.btnClose", [this] { closeRewardList(); });
  bossevent::drawRewardList(shell(), events(), RECORD, [this](int r, int k) { return part(listSlot(r, k)); });
}

void HalloweenMenu::closeRewardList() {
  part("panelMC.rewardListMC")->setVisible(false);
  bossevent::emptyRewardList([this](int r, int k) { return part(listSlot(r, k)); });
}

// --- closing ---------------------------------------------------------------------------------------------------

void HalloweenMenu::teardown() {
  auto keepAlive = shared_from_this();
  m_keep.reset();
  if (art()) art()->removeEventListener(m_removed);
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  // The menu's own listeners went with the kit's registry; the shell's shared one is left to its other users.
  bossevent::releaseArt(m, art());
  m_state.reset();
  m_bosses.clear();
  m_milestones.clear();
}

}  // namespace dw
