#include "events/YinYangMenu.h"

#include <cmath>

#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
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

using eventparts::NONE;
using eventparts::SLOT;

// The milestone and reward list icons are prize slots without a preview button.
constexpr Screen::Part BOSS_BUTTON[] = { { "txt", Screen::Text } };
constexpr Screen::Part REWARD[] = { { "holder", Screen::Holder } };
const PartsTable PARTS =
    PartsTable { { "btn_close" },
                 { "rewardListBtn" },
                 { "milestoneYinBtn" },
                 { "milestoneYangBtn" },
                 { "trainingBtn" },
                 { "materialMarketBtn" },
                 { "txt_title", Screen::Text },
                 { "energyMC", Screen::Holder },
                 { "energyMC.heartBtn" },
                 { "tokenMC.tokenTxt", Screen::Text },
                 { "tokenMC.getMoreBtn" } }
        .rows("enemy", YinYangMenu::BOSSES, BOSS_BUTTON, Screen::Object)
        .rows("energyMC.heart_", YinYangMenu::HEARTS, NONE, Screen::Object)
        .add({ { "bossDetailMc", Screen::Holder },
               { "bossDetailMc.panel.btnClose" },
               { "bossDetailMc.panel.attackBtn" } })
        .add({ { "nameTxt", Screen::Text },
               { "decTxt", Screen::Text },
               { "lvMc.lvLow.txt", Screen::Text },
               { "lvMc.lvHigh.txt", Screen::Text },
               { "goldMc.txt", Screen::Text },
               { "xpMc.txt", Screen::Text },
               { "bossHolder", Screen::Holder } },
             "bossDetailMc.panel.detailMc0")
        .rows("bossDetailMc.panel.detailMc0.rewardItem", YinYangMenu::BOSS_REWARDS, REWARD, Screen::Object)
        .add({ { "milestoneMC", Screen::Holder } })
        .add({ { "txt_title", Screen::Text }, { "btnClose" }, { "txt_draws", Screen::Text } }, "milestoneMC.panel")
        .rows("milestoneMC.panel.IconMc_", YinYangMenu::MILESTONES, SLOT)
        .rows("milestoneMC.panel.btn_claim_", YinYangMenu::MILESTONES, NONE, Screen::Object)
        .rows("milestoneMC.panel.requiredBattleTxt", YinYangMenu::MILESTONES, NONE, Screen::Text)
        .add(bossevent::RewardList::parts("panel", "panel.btnClose", false, eventparts::SLOT));
DW_REGISTER_PARTS_UNDER(YinYangMenu::NAME, "panelMC", PARTS);

std::string detailPart(std::string_view part) { return "bossDetailMc.panel.detailMc0." + std::string(part); }
std::string trackPart(std::string_view part) { return "milestoneMC.panel." + std::string(part); }
}  // namespace

YinYangMenu::YinYangMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, NAME, movie, PARTS, SERVICE, RECORD) {
  setRewardList({ .rows = "panel", .close = "panel.btnClose" });
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  m_bosses = readBosses(data, Xp::Gold, BOSSES);
  m_yin = readMilestones(platform::at(data, "milestone_battle_yin"));
  m_yang = readMilestones(platform::at(data, "milestone_battle_yang"));
  // The pages open over the menu at a press only: a refused opening leaves the menu and its close uncovered.
  for (const char* sub : { "milestoneMC", "rewardListMC", "bossDetailMc" }) part(sub)->setVisible(false);
  open("btn_close");
}

YinYangMenu::~YinYangMenu() = default;

void YinYangMenu::writeTokens() {
  part<TextField>("tokenMC.tokenTxt")->setText(std::to_string(Character::account_tokens.get()));
}

// --- opening ---------------------------------------------------------------------------------------------------

void YinYangMenu::onBattleData(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  m_energy = *energy;
  drawHearts();
  writeTokens();
  part<TextField>("txt_title")->setText("Yin & Yang");
  for (int i = 0; i < BOSSES; ++i) {
    const std::string button = "enemy" + std::to_string(i);
    part<TextField>(button + ".txt")
        ->setText(static_cast<size_t>(i) < m_bosses.size() ? m_bosses[static_cast<size_t>(i)].bossName : "");
    wire(button, [this, i] { openBoss(i); });
  }
  wire("rewardListBtn", [this] { openRewardList(); });
  wire("milestoneYinBtn", [this] { openTrack(0); });
  wire("milestoneYangBtn", [this] { openTrack(1); });
  wire("energyMC.heartBtn", [this] { confirmRefill(); });
  wire("trainingBtn", [this] { openOver("YinYangTraining"); });
  wire("materialMarketBtn", [this] { shell().loadPanel("Panels.MaterialMarket"); });
  wire("tokenMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
}

void YinYangMenu::drawHearts() { bossevent::drawHearts(part("energyMC"), "heart_", HEARTS, m_energy.value_or(0)); }

// --- the boss detail -------------------------------------------------------------------------------------------

void YinYangMenu::openBoss(int index) {
  if (static_cast<size_t>(index) >= m_bosses.size()) return shell().showMessage("The event's boss could not be read.");
  m_boss = index;
  const Boss& b = m_bosses[static_cast<size_t>(index)];
  part("bossDetailMc")->setVisible(true);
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
  wire("bossDetailMc.panel.btnClose", [this] { part("bossDetailMc")->setVisible(false); });
  wire("bossDetailMc.panel.attackBtn", [this] { startBossBattle(m_bosses[static_cast<size_t>(m_boss)], m_boss); });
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
  part("milestoneMC")->setVisible(true);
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
  part("milestoneMC")->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(trackPart("IconMc_" + std::to_string(i))));
}

// --- closing ---------------------------------------------------------------------------------------------------

void YinYangMenu::closing() {
  m_energy.reset();
  m_yin.clear();
  m_yang.clear();
}

}  // namespace dw
