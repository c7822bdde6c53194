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

// Kills shown for a boss: more than any event counts.
constexpr Range KILLS { "kill count", 0, 1000000 };

std::string bossPart(std::string_view part) { return "panelMC.bossDetailMc.content." + std::string(part); }
std::string track(std::string_view part) { return "panelMC.milestoneMC.content." + std::string(part); }
std::string listSlot(int row, int k) {
  return "panelMC.rewardListMC.content.item_" + std::to_string(row) + ".iconMC_" + std::to_string(k);
}

int64_t whole(const Value& v) { return bossevent::recordWhole(v); }
void setText(const std::shared_ptr<TextField>& field, std::string_view text) {
  if (field) field->setText(text);
}

}  // namespace

HalloweenMenu::HalloweenMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, NAME, movie, PARTS, SERVICE, RECORD) {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  m_bosses = readBosses(data, Xp::OwnFormula);
  m_milestones = readMilestones(platform::at(data, "milestone_battle"));
  open("panelMC.menuMC.content.btn_close");
}

HalloweenMenu::~HalloweenMenu() = default;

// --- opening ---------------------------------------------------------------------------------------------------

void HalloweenMenu::onBattleData(const Reply& reply) {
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
  wire("panelMC.menuMC.content.rewardListBtn", [this] {
    openRewardList("panelMC.rewardListMC", "panelMC.rewardListMC.content.btnClose",
                   [this](int r, int k) { return part(listSlot(r, k)); });
  });
  wire("panelMC.menuMC.content.battleBtn", [this] { openBossPages(); });
  wire("panelMC.menuMC.content.gachaBtn", [this] { openOver("HalloweenGacha"); });
  wire("panelMC.menuMC.content.trainingBtn", [this] { openOver("HalloweenTraining"); });
  wire("panelMC.menuMC.content.materialMarketBtn", [this] { shell().loadPanel("Panels.MaterialMarket"); });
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

void HalloweenMenu::refilled(int64_t energy) {
  if (m_state) m_state->energy = energy;
  drawHearts();
}

// --- the battle ------------------------------------------------------------------------------------------------

void HalloweenMenu::startBattle() {
  if (m_bosses.empty()) return shell().showMessage("The event's boss could not be read.");
  startBossBattle(m_bosses[static_cast<size_t>(m_page - 1)], m_page - 1);
}

// --- the milestone track ---------------------------------------------------------------------------------------

void HalloweenMenu::openMilestones() {
  part("panelMC.milestoneMC")->setVisible(true);
  setText(part<TextField>(track("txt_title")), "Halloween Milestone");
  wire(track("btnClose"), [this] { closeMilestones(); });
  askMilestones(Value::array({ 0 }), 0, [this](const bossevent::BattleMilestones& got) { onMilestones(got); });
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    setText(part<TextField>(track("requiredBattleTxt" + std::to_string(i))), std::to_string(ms.rewardReq) + " Battles");
    bossevent::drawPrize(shell(), events(), part(track("iconMc" + std::to_string(i))),
                         { ms.rewardId, amountText(ms.rewardQty), true }, {});
  }
}

void HalloweenMenu::onMilestones(const bossevent::BattleMilestones& got) {
  setText(part<TextField>(track("txt_draws")), "You've Battled " + std::to_string(got.battles) + " times !");
  for (int i = 0; i < MILESTONES; ++i) {
    auto button = part(track("btn_claim_" + std::to_string(i)));
    const size_t at = static_cast<size_t>(i);
    // A slot without a milestone of the record, or without the reply's flag, keeps its button hidden.
    const bool claimable = at < m_milestones.size() && at < got.claimed.size() && !got.claimed[at] &&
                           got.battles >= m_milestones[at].rewardReq;
    button->setVisible(claimable);
    if (claimable)
      wire(button, [this, i] { claimMilestone(Value::array({ i }), [this](const Value& r) { onClaimed(r); }); });
  }
}

void HalloweenMenu::onClaimed(const Value& rewards) {
  openMilestones();
  granted(rewards, THEME);
}

void HalloweenMenu::closeMilestones() {
  part("panelMC.milestoneMC")->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(track("iconMc" + std::to_string(i))));
}

// --- closing ---------------------------------------------------------------------------------------------------

void HalloweenMenu::closing() { m_state.reset(); }

}  // namespace dw
