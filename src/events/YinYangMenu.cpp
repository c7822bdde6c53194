#include "events/YinYangMenu.h"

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
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;

DW_REGISTER_FEATURE(YinYangMenu::NAME, YinYangMenu);

namespace {

// clang-format off
#define DW_SLOT(PATH)                                                  \
  { "panelMC." PATH, Screen::Holder, Screen::REQUIRED },               \
  { "panelMC." PATH ".amountTxt", Screen::Text, Screen::REQUIRED },    \
  { "panelMC." PATH ".ownedTxt", Screen::Text, Screen::REQUIRED }
#define DW_DETAIL(PART) "panelMC.bossDetailMc.panel.detailMc0." PART
#define DW_TRACK(PART) "panelMC.milestoneMC.panel." PART
#define DW_MILESTONE(N)                                                 \
  DW_SLOT("milestoneMC.panel.IconMc_" #N),                              \
  { DW_TRACK("btn_claim_" #N), Screen::Object, Screen::REQUIRED },      \
  { DW_TRACK("requiredBattleTxt" #N), Screen::Text, Screen::REQUIRED }
#define DW_LIST_ROW(N)                                                                              \
  DW_SLOT("rewardListMC.panel.item_" #N ".iconMC_0"), DW_SLOT("rewardListMC.panel.item_" #N ".iconMC_1"), \
  DW_SLOT("rewardListMC.panel.item_" #N ".iconMC_2"), DW_SLOT("rewardListMC.panel.item_" #N ".iconMC_3")
#define DW_HEART(N) { "panelMC.energyMC.heart_" #N, Screen::Object, Screen::REQUIRED }
#define DW_REWARD(N)                                                      \
  { DW_DETAIL("rewardItem" #N), Screen::Object, Screen::REQUIRED },        \
  { DW_DETAIL("rewardItem" #N ".holder"), Screen::Holder, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.rewardListBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.milestoneYinBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.milestoneYangBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.trainingBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.materialMarketBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_title", Screen::Text, Screen::REQUIRED },
  { "panelMC.enemy0", Screen::Object, Screen::REQUIRED },
  { "panelMC.enemy0.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.enemy1", Screen::Object, Screen::REQUIRED },
  { "panelMC.enemy1.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.energyMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.energyMC.heartBtn", Screen::Object, Screen::REQUIRED },
  DW_HEART(0), DW_HEART(1), DW_HEART(2), DW_HEART(3), DW_HEART(4), DW_HEART(5),
  DW_HEART(6), DW_HEART(7), DW_HEART(8), DW_HEART(9), DW_HEART(10), DW_HEART(11),
  { "panelMC.tokenMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.tokenMC.getMoreBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.bossDetailMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.bossDetailMc.panel.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.bossDetailMc.panel.attackBtn", Screen::Object, Screen::REQUIRED },
  { DW_DETAIL("nameTxt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("decTxt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("lvMc.lvLow.txt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("lvMc.lvHigh.txt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("goldMc.txt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("xpMc.txt"), Screen::Text, Screen::REQUIRED },
  { DW_DETAIL("bossHolder"), Screen::Holder, Screen::REQUIRED },
  DW_REWARD(0), DW_REWARD(1), DW_REWARD(2), DW_REWARD(3),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  { DW_TRACK("txt_title"), Screen::Text, Screen::REQUIRED },
  { DW_TRACK("btnClose"), Screen::Object, Screen::REQUIRED },
  { DW_TRACK("txt_draws"), Screen::Text, Screen::REQUIRED },
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3),
  DW_MILESTONE(4), DW_MILESTONE(5), DW_MILESTONE(6), DW_MILESTONE(7),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.rewardListMC.panel.btnClose", Screen::Object, Screen::REQUIRED },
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
DW_REGISTER_PARTS(YinYangMenu::NAME, PARTS);

std::string p(std::string_view part) { return "panelMC." + std::string(part); }
std::string detailPart(std::string_view part) { return p("bossDetailMc.panel.detailMc0." + std::string(part)); }
std::string trackPart(std::string_view part) { return p("milestoneMC.panel." + std::string(part)); }
std::string listSlot(int row, int k) {
  return p("rewardListMC.panel.item_" + std::to_string(row) + ".iconMC_" + std::to_string(k));
}
}  // namespace

YinYangMenu::YinYangMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, NAME, movie, PARTS, SERVICE, RECORD) {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  m_bosses = readBosses(data, Xp::Gold, BOSSES);
  m_yin = readMilestones(platform::at(data, "milestone_battle_yin"));
  m_yang = readMilestones(platform::at(data, "milestone_battle_yang"));
  open(p("btn_close"));
}

YinYangMenu::~YinYangMenu() = default;

void YinYangMenu::writeTokens() {
  part<TextField>(p("tokenMC.tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
}

// --- opening ---------------------------------------------------------------------------------------------------

void YinYangMenu::onBattleData(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  m_energy = *energy;
  drawHearts();
  for (const char* sub : { "milestoneMC", "rewardListMC", "bossDetailMc" }) part(p(sub))->setVisible(false);
  writeTokens();
  part<TextField>(p("txt_title"))->setText("Yin & Yang");
  for (int i = 0; i < BOSSES; ++i) {
    const std::string button = "enemy" + std::to_string(i);
    part<TextField>(p(button + ".txt"))
        ->setText(static_cast<size_t>(i) < m_bosses.size() ? m_bosses[static_cast<size_t>(i)].bossName : "");
    wire(p(button), [this, i] { openBoss(i); });
  }
  wire(p("rewardListBtn"), [this] {
    openRewardList(p("rewardListMC"), p("rewardListMC.panel.btnClose"),
                   [this](int r, int k) { return part(listSlot(r, k)); });
  });
  wire(p("milestoneYinBtn"), [this] { openTrack(0); });
  wire(p("milestoneYangBtn"), [this] { openTrack(1); });
  wire(p("energyMC.heartBtn"), [this] { confirmRefill(); });
  wire(p("trainingBtn"), [this] { openOver("YinYangTraining"); });
  wire(p("materialMarketBtn"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  wire(p("tokenMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
}

void YinYangMenu::drawHearts() { bossevent::drawHearts(part(p("energyMC")), "heart_", HEARTS, m_energy.value_or(0)); }

// --- the boss detail -------------------------------------------------------------------------------------------

void YinYangMenu::openBoss(int index) {
  if (static_cast<size_t>(index) >= m_bosses.size()) return shell().showMessage("The event's boss could not be read.");
  m_boss = index;
  const Boss& b = m_bosses[static_cast<size_t>(index)];
  part(p("bossDetailMc"))->setVisible(true);
  part<TextField>(detailPart("nameTxt"))->setText(b.bossName);
  part<TextField>(detailPart("decTxt"))->setText(b.bossDescription);
  part<TextField>(detailPart("lvMc.lvLow.txt"))->setText(std::to_string(b.bossLevel[0]));
  part<TextField>(detailPart("lvMc.lvHigh.txt"))->setText(std::to_string(b.bossLevel[1]));
  part<TextField>(detailPart("goldMc.txt"))->setText(std::to_string(b.bossGold));
  part<TextField>(detailPart("xpMc.txt"))->setText(std::to_string(b.bossXp));
  auto holder = part<DisplayObjectContainer>(detailPart("bossHolder"));
  holder->setScaleX(BOSS_SCALE);
  holder->setScaleY(BOSS_SCALE);
  GF::removeAllChild(holder.get());
  if (!b.bossId.empty()) Tolvenhart::loadIconSWF("enemy", b.bossId.front(), holder, "StaticFullBody");
  for (int i = 0; i < BOSS_REWARDS; ++i) {
    const std::string slot = "rewardItem" + std::to_string(i);
    auto place = part<DisplayObjectContainer>(detailPart(slot + ".holder"));
    GF::removeAllChild(place.get());
    const bool shown = static_cast<size_t>(i) < b.bossReward.size();
    part(detailPart(slot))->setVisible(shown);
    if (shown) Tolvenhart::loadItemIcon(place, bossevent::gendered(b.bossReward[static_cast<size_t>(i)]), "icon");
  }
  wire(p("bossDetailMc.panel.btnClose"), [this] { part(p("bossDetailMc"))->setVisible(false); });
  wire(p("bossDetailMc.panel.attackBtn"), [this] { startBossBattle(m_bosses[static_cast<size_t>(m_boss)], m_boss); });
}

// --- the energy refill -----------------------------------------------------------------------------------------

void YinYangMenu::refilled(int64_t energy) {
  m_energy = energy;
  drawHearts();
  writeTokens();
}

// --- the Yin and Yang milestones -------------------------------------------------------------------------------

void YinYangMenu::openTrack(int type) {
  m_type = type;
  part(p("milestoneMC"))->setVisible(true);
  part<TextField>(trackPart("txt_title"))->setText(type == 0 ? "Yin Milestone" : "Yang Milestone");
  wire(trackPart("btnClose"), [this] { closeTrack(); });
  askMilestones(Value::array({ type }), 0, [this](const bossevent::BattleMilestones& got) { onTrack(got); });
  const auto& list = track(type);
  for (int i = 0; i < MILESTONES; ++i) {
    auto slot = part(trackPart("IconMc_" + std::to_string(i)));
    part(trackPart("btn_claim_" + std::to_string(i)))->setVisible(false);
    bossevent::emptyPrize(slot);
    const bool has = static_cast<size_t>(i) < list.size();
    part<TextField>(trackPart("requiredBattleTxt" + std::to_string(i)))
        ->setText(has ? std::to_string(list[static_cast<size_t>(i)].rewardReq) + " Battles" : "");
    if (!has) {
      part<TextField>(trackPart("IconMc_" + std::to_string(i) + ".amountTxt"))->setText("");
      part<TextField>(trackPart("IconMc_" + std::to_string(i) + ".ownedTxt"))->setVisible(false);
      continue;
    }
    const Milestone& ms = list[static_cast<size_t>(i)];
    bossevent::drawPrize(shell(), events(), slot, { ms.rewardId, amountText(ms.rewardQty), true }, {});
  }
}

void YinYangMenu::onTrack(const bossevent::BattleMilestones& got) {
  part<TextField>(trackPart("txt_draws"))->setText("You've Battles " + std::to_string(got.battles) + " times !");
  const auto& list = track(m_type);
  for (int i = 0; i < MILESTONES; ++i) {
    const size_t at = static_cast<size_t>(i);
    const bool claimable =
        at < list.size() && at < got.claimed.size() && !got.claimed[at] && got.battles >= list[at].rewardReq;
    auto button = part(trackPart("btn_claim_" + std::to_string(i)));
    button->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
  }
}

void YinYangMenu::claim(int index) {
  claimMilestone(Value::array({ m_type, index }), [this](const Value& rewards) { onClaimed(rewards); });
}

void YinYangMenu::onClaimed(const Value& rewards) {
  granted(rewards, "winter");
  writeTokens();
  closeTrack();
}

void YinYangMenu::closeTrack() {
  part(p("milestoneMC"))->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(trackPart("IconMc_" + std::to_string(i))));
}

// --- closing ---------------------------------------------------------------------------------------------------

void YinYangMenu::closing() {
  m_energy.reset();
  m_yin.clear();
  m_yang.clear();
}

}  // namespace dw
