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

std::string p(std::string_view part) { return "panelMC." + std::string(part); }
std::string battlePart(std::string_view part) { return p("battleMC." + std::string(part)); }
std::string detailPart(std::string_view part) { return p("battleMC.detailMc0." + std::string(part)); }
std::string trackPart(std::string_view part) { return p("milestoneMC." + std::string(part)); }
std::string listSlot(int row, int k) {
  return p("rewardListMC.panel.item_" + std::to_string(row) + ".iconMC_" + std::to_string(k));
}

}  // namespace

std::string SummerMenu2025::keyOf(const Boss& boss) {
  std::string out;
  for (const std::string& id : boss.bossId) out += (out.empty() ? "" : ",") + id;
  return out;
}

SummerMenu2025::SummerMenu2025(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, NAME, movie, PARTS, SERVICE, RECORD) {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  m_bosses = readBosses(data, Xp::Gold);
  m_milestones = readMilestones(platform::at(data, "milestone_battle"));
  open(p("menuMC.btnClose"));
}

SummerMenu2025::~SummerMenu2025() = default;

// --- opening ---------------------------------------------------------------------------------------------------

void SummerMenu2025::onBattleData(const Reply& reply) {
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
      part(p("menuMC.rewardListBtn")),
      [this] {
        openRewardList(p("rewardListMC"), p("rewardListMC.panel.btnClose"),
                       [this](int r, int k) { return part(listSlot(r, k)); });
      },
      "Reward List");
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
  const bool unlocked = platform::toBoolean(platform::at(m_unlocked, keyOf(b)));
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

void SummerMenu2025::refilled(int64_t energy) {
  m_energy = energy;
  drawHearts();
}

// --- the battle ------------------------------------------------------------------------------------------------

void SummerMenu2025::startBattle() {
  if (m_bosses.empty()) return shell().showMessage("The event's boss could not be read.");
  // This event numbers its bosses by the page, from 1.
  startBossBattle(m_bosses[static_cast<size_t>(m_page - 1)], m_page);
}

// --- the battle milestones -------------------------------------------------------------------------------------

void SummerMenu2025::openTrack() {
  part(p("milestoneMC"))->setVisible(true);
  wire(trackPart("btnClose"), [this] { closeTrack(); });
  askMilestones(Value::array(), 0, [this](const bossevent::BattleMilestones& got) { onTrack(got); });
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    part<TextField>(trackPart("requiredBattleTxt" + std::to_string(i)))
        ->setText(std::to_string(ms.rewardReq) + " Battles");
    bossevent::drawPrize(shell(), events(), part(trackPart("IconMc_" + std::to_string(i))),
                         { ms.rewardId, amountText(ms.rewardQty), true }, {});
  }
}

void SummerMenu2025::onTrack(const bossevent::BattleMilestones& got) {
  part<TextField>(trackPart("txt_draws"))->setText("You've Battles " + std::to_string(got.battles) + " times !");
  for (int i = 0; i < MILESTONES; ++i) {
    const size_t at = static_cast<size_t>(i);
    const bool claimable = at < m_milestones.size() && at < got.claimed.size() && !got.claimed[at] &&
                           got.battles >= m_milestones[at].rewardReq;
    auto button = part(trackPart("btn_claim_" + std::to_string(i)));
    button->setVisible(claimable);
    if (claimable)
      wire(button, [this, i] { claimMilestone(Value::array({ i }), [this](const Value& r) { onClaimed(r); }); });
  }
}

void SummerMenu2025::onClaimed(const Value& rewards) {
  granted(rewards, "winter");
  openTrack();
}

void SummerMenu2025::closeTrack() {
  part(p("milestoneMC"))->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(trackPart("IconMc_" + std::to_string(i))));
}

}  // namespace dw
