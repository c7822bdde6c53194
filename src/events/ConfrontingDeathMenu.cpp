#include "events/ConfrontingDeathMenu.h"

#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "components/SkillPreviewPane.h"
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
using platform::display::TextField;

DW_REGISTER_FEATURE(ConfrontingDeathMenu::NAME, ConfrontingDeathMenu);

namespace {

// clang-format off
#define DW_SLOT(PATH)                                                      \
  { "panelMC." PATH, Screen::Holder, Screen::REQUIRED },                   \
  { "panelMC." PATH ".amountTxt", Screen::Text, Screen::REQUIRED },        \
  { "panelMC." PATH ".ownedTxt", Screen::Text, Screen::REQUIRED }
#define DW_HEART(N) { "panelMC.bossDetailMc.energyMC.heart_" #N, Screen::Object, Screen::REQUIRED }
#define DW_MILESTONE(N)                                                                       \
  { "panelMC.milestoneMC.reward_" #N, Screen::Holder, Screen::REQUIRED },                     \
  { "panelMC.milestoneMC.reward_" #N ".txt_requiredBattle", Screen::Text, Screen::REQUIRED }, \
  DW_SLOT("milestoneMC.reward_" #N ".iconMc"),                                                \
  { "panelMC.milestoneMC.reward_" #N ".btn_claim", Screen::Object, Screen::REQUIRED },        \
  { "panelMC.milestoneMC.reward_" #N ".lock", Screen::Object, Screen::REQUIRED },             \
  { "panelMC.milestoneMC.reward_" #N ".skullMc.greenSkull", Screen::Object, Screen::REQUIRED }
#define DW_LIST_ROW(N)                                                                      \
  DW_SLOT("rewardListMC.item_" #N ".iconMC_0"), DW_SLOT("rewardListMC.item_" #N ".iconMC_1"), \
  DW_SLOT("rewardListMC.item_" #N ".iconMC_2"), DW_SLOT("rewardListMC.item_" #N ".iconMC_3")
#define DW_ROW(N, PART, KIND) { "panelMC.trainingMC.skill_" #N "." PART, Screen::KIND, Screen::OPTIONAL }
#define DW_TRAINING(N)                                                                              \
  { "panelMC.trainingMC.skill_" #N, Screen::Holder, Screen::OPTIONAL },                             \
  DW_ROW(N, "iconMC", Holder), DW_ROW(N, "iconMC.amountTxt", Text), DW_ROW(N, "iconMC.ownedTxt", Text), \
  DW_ROW(N, "txt_name", Text), DW_ROW(N, "price_0", Text), DW_ROW(N, "price_1", Text),              \
  DW_ROW(N, "btn_buy_0", Object), DW_ROW(N, "btn_buy_1", Object), DW_ROW(N, "btn_emblem", Object),   \
  DW_ROW(N, "btn_preview", Object), DW_ROW(N, "txt_bought_0", Object), DW_ROW(N, "txt_bought_1", Object)
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.btn_rewardList", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.btn_milestone", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.btn_battle", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.btn_training", Screen::Object, Screen::REQUIRED },
  { "panelMC.menuMC.btn_leaderboard", Screen::Object, Screen::REQUIRED },
  { "panelMC.bossDetailMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.bossDetailMc.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.bossDetailMc.btn_start", Screen::Object, Screen::REQUIRED },
  { "panelMC.bossDetailMc.btn_milestone", Screen::Object, Screen::REQUIRED },
  { "panelMC.bossDetailMc.energyMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.bossDetailMc.energyMC.heartBtn", Screen::Object, Screen::REQUIRED },
  DW_HEART(0), DW_HEART(1), DW_HEART(2), DW_HEART(3), DW_HEART(4), DW_HEART(5), DW_HEART(6), DW_HEART(7),
  { "panelMC.bossDetailMc.txt_level", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.txt_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.txt_description", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.rewardMC.goldMc.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.rewardMC.xpMc.txt", Screen::Text, Screen::REQUIRED },
  DW_SLOT("bossDetailMc.rewardMC.iconMc_0"), DW_SLOT("bossDetailMc.rewardMC.iconMc_1"),
  DW_SLOT("bossDetailMc.rewardMC.iconMc_2"), DW_SLOT("bossDetailMc.rewardMC.iconMc_3"),
  DW_SLOT("bossDetailMc.rewardMC.iconMc_4"),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.milestoneMC.txt_title", Screen::Text, Screen::REQUIRED },
  { "panelMC.milestoneMC.txt_draws", Screen::Text, Screen::REQUIRED },
  { "panelMC.milestoneMC.btn_close", Screen::Object, Screen::REQUIRED },
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3),
  DW_MILESTONE(4), DW_MILESTONE(5), DW_MILESTONE(6), DW_MILESTONE(7),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.rewardListMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.rewardListMC.btn_mm", Screen::Object, Screen::REQUIRED },
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
  { "panelMC.trainingMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.trainingMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.trainingMC.previewMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.trainingMC.previewMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.trainingMC.previewMC.btn_replay", Screen::Object, Screen::REQUIRED },
  { "panelMC.trainingMC.previewMC.skillMc", Screen::Holder, Screen::REQUIRED },
  DW_TRAINING(0), DW_TRAINING(1), DW_TRAINING(2),
};
#undef DW_SLOT
#undef DW_HEART
#undef DW_MILESTONE
#undef DW_LIST_ROW
#undef DW_ROW
#undef DW_TRAINING
// clang-format on
DW_REGISTER_PARTS(ConfrontingDeathMenu::NAME, PARTS);

std::string p(std::string_view part) { return "panelMC." + std::string(part); }
std::string bossPart(std::string_view part) { return p("bossDetailMc." + std::string(part)); }
std::string slotPart(int i, std::string_view part) {
  return p("milestoneMC.reward_" + std::to_string(i) + "." + std::string(part));
}
std::string rowPart(int i, std::string_view part = "") {
  return p("trainingMC.skill_" + std::to_string(i) + (part.empty() ? "" : "." + std::string(part)));
}
std::string listSlot(int row, int k) {
  return p("rewardListMC.item_" + std::to_string(row) + ".iconMC_" + std::to_string(k));
}
void setText(const std::shared_ptr<TextField>& field, std::string_view text) {
  if (field) field->setText(text);
}

}  // namespace

std::string ConfrontingDeathMenu::Page::runBoss() const {
  const std::vector<std::string> second = bossevent::recordTexts(platform::at(battles, "battle_2"));
  return second.empty() ? std::string() : second.front();
}

ConfrontingDeathMenu::ConfrontingDeathMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : ClassicEventMenu(shell, NAME, movie, PARTS, SERVICE, RECORD) {
  readRecord();
  m_preview = std::make_unique<SkillPreviewPane>(
      shell, events(), part<DisplayObjectContainer>(p("trainingMC.previewMC")), "btn_close", "btn_replay");
  open(p("menuMC.btn_close"));
}

ConfrontingDeathMenu::~ConfrontingDeathMenu() = default;

void ConfrontingDeathMenu::readRecord() {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  const Value& boss = platform::at(data, "bosses");
  // The experience shown is the gold formula's figure too; the record's xp is not read.
  m_page.boss = readBoss(boss, Xp::Gold);
  m_page.battles = platform::at(boss, "id").is_object() ? platform::at(boss, "id") : Value::object();
  m_page.backgrounds = bossevent::recordTexts(platform::at(boss, "background"));
  if (const Value& list = platform::at(data, "training"); list.is_array())
    for (const Value& entry : list) {
      Skill s { bossevent::recordText(entry, "id"), bossevent::recordText(entry, "name") };
      const Value& price = platform::at(entry, "price");
      for (size_t k = 0; k < 2; ++k)
        s.price[k] = price.is_array() && price.size() > k ? bossevent::recordWhole(price[k]) : 0;
      m_training.push_back(std::move(s));
    }
  m_milestones = readMilestones(platform::at(data, "milestone_battle"));
}

// --- opening ---------------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::onBattleData(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  m_energy = *energy;
  drawHearts();
  for (const char* sub : { "milestoneMC", "rewardListMC", "trainingMC", "bossDetailMc" })
    part(p(sub))->setVisible(false);
  part(p("menuMC"))->setVisible(true);
  wire(p("menuMC.btn_rewardList"), [this] { openRewards(); });
  wire(p("menuMC.btn_milestone"), [this] { openMilestones(); });
  wire(p("menuMC.btn_battle"), [this] { openBoss(); });
  wire(p("menuMC.btn_training"), [this] { openTraining(); });
  wire(p("menuMC.btn_leaderboard"), [this] { openOver("Leaderboard"); });
}

void ConfrontingDeathMenu::drawHearts() {
  bossevent::drawHearts(part(bossPart("energyMC")), "heart_", HEARTS, m_energy.value_or(0));
}

// --- the boss page ---------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::openBoss() {
  part(p("bossDetailMc"))->setVisible(true);
  wire(bossPart("btn_close"), [this] { part(p("bossDetailMc"))->setVisible(false); });
  wire(bossPart("btn_start"), [this] { startRun(); });
  wire(bossPart("energyMC.heartBtn"), [this] { confirmRefill(); });
  wire(bossPart("btn_milestone"), [this] { openMilestones(); });
  const Boss& boss = m_page.boss;
  part<TextField>(bossPart("rewardMC.goldMc.txt"))->setText(std::to_string(boss.bossGold));
  part<TextField>(bossPart("rewardMC.xpMc.txt"))->setText(std::to_string(boss.bossXp));
  part<TextField>(bossPart("txt_level"))->setText("Lv. " + std::to_string(boss.bossLevel[1]));
  part<TextField>(bossPart("txt_name"))->setText(boss.bossName);
  part<TextField>(bossPart("txt_description"))->setText(boss.bossDescription);
  for (int i = 0; i < BOSS_REWARDS; ++i) {
    const std::string slot = "rewardMC.iconMc_" + std::to_string(i);
    const bool shown = static_cast<size_t>(i) < boss.bossReward.size();
    part(bossPart(slot))->setVisible(shown);
    if (shown)
      Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(bossPart(slot)),
                               bossevent::gendered(boss.bossReward[static_cast<size_t>(i)]));
    part<TextField>(bossPart(slot + ".amountTxt"))->setText("");
    part<TextField>(bossPart(slot + ".ownedTxt"))->setText("");
  }
}

// --- the energy refill -----------------------------------------------------------------------------------------

void ConfrontingDeathMenu::refilled(int64_t energy) {
  m_energy = energy;
  drawHearts();
}

// --- the start of the run --------------------------------------------------------------------------------------

void ConfrontingDeathMenu::startRun() {
  const std::string bossId = m_page.runBoss();
  if (bossId.empty()) return shell().showMessage("The event's boss could not be read.");
  overlay(true);
  bossevent::sendStart(shell(), *bossevent::startRow(SERVICE), bossId, 0,
                       guard([this](const Value& reply) { onStarted(reply); }));
}

void ConfrontingDeathMenu::onStarted(const Value& raw) {
  overlay(false);
  const bossevent::StartAnswer answer = bossevent::readStart(*bossevent::startRow(SERVICE), raw);
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
  auto keep = shared_from_this();
  main& m = shell();
  Character::battle_code = answer.code;
  m.confronting_death_battle_counter = 0;
  // The run's battles come from the story's scenes; the menu starts none itself.
  m.loadConfrontingDeathDialogue("scene_1");
  destroy();
}

// --- the battle milestones -------------------------------------------------------------------------------------

void ConfrontingDeathMenu::openMilestones() {
  part(p("milestoneMC"))->setVisible(true);
  part<TextField>(p("milestoneMC.txt_title"))->setText("Milestone");
  wire(p("milestoneMC.btn_close"), [this] { closeMilestones(); });
  askMilestones(Value::array(), std::min<size_t>(MILESTONES, m_milestones.size()),
                [this](const bossevent::BattleMilestones& got) { onMilestones(got); });
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    part<TextField>(slotPart(i, "txt_requiredBattle"))->setText(std::to_string(ms.rewardReq) + " Battles");
    bossevent::drawPrize(shell(), events(), part(slotPart(i, "iconMc")),
                         { ms.rewardId, amountText(ms.rewardQty), true }, {});
  }
}

void ConfrontingDeathMenu::onMilestones(const bossevent::BattleMilestones& got) {
  part<TextField>(p("milestoneMC.txt_draws"))->setText("You've Battles " + std::to_string(got.battles) + " times !");
  // The slots beyond the record's milestones are left as the art has them.
  const size_t slots = std::min<size_t>(MILESTONES, m_milestones.size());
  for (int i = 0; i < static_cast<int>(slots); ++i) {
    const size_t at = static_cast<size_t>(i);
    const bool claimed = got.claimed[at];
    const bool claimable = !claimed && got.battles >= m_milestones[at].rewardReq;
    auto button = part(slotPart(i, "btn_claim"));
    button->setVisible(claimable);
    part(slotPart(i, "lock"))->setVisible(!claimable && !claimed);
    part(slotPart(i, "skullMc.greenSkull"))->setVisible(claimable || claimed);
    if (claimable)
      wire(button, [this, i] { claimMilestone(Value::array({ i }), [this](const Value& r) { onClaimed(r); }); });
  }
}

void ConfrontingDeathMenu::onClaimed(const Value& rewards) {
  granted(rewards, THEME);
  openMilestones();
}

void ConfrontingDeathMenu::closeMilestones() {
  part(p("milestoneMC"))->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(slotPart(i, "iconMc")));
}

// --- the reward list -------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::openRewards() {
  const bossevent::SlotAt slot = [this](int r, int k) { return part(listSlot(r, k)); };
  openRewardList(p("rewardListMC"), p("rewardListMC.btn_close"), slot);
  wire(p("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  // A hidden slot shows no amount when it is shown again.
  for (int r = 0; r < bossevent::LIST_ROWS; ++r)
    for (int k = 0; k < bossevent::LIST_SLOTS; ++k)
      if (!slot(r, k)->visible()) part<TextField>(listSlot(r, k) + ".amountTxt")->setText("");
}

// --- the training ----------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::openTraining() {
  part(p("trainingMC"))->setVisible(true);
  wire(p("trainingMC.btn_close"), [this] {
    m_preview->close();
    part(p("trainingMC"))->setVisible(false);
  });
  drawTraining();
}

void ConfrontingDeathMenu::drawTraining() {
  m_preview->close();
  const bool free = Character::account_type == 0;
  auto markOwned = [&](int i) {
    show(part(rowPart(i, "btn_buy_0")), false);
    show(part(rowPart(i, "btn_buy_1")), false);
    if (!free) show(part(rowPart(i, "btn_emblem")), false);
    setText(part<TextField>(rowPart(i, "iconMC.ownedTxt")), "Owned");
  };
  for (int i = 0; i < static_cast<int>(m_training.size()) && i < TRAINING_ROWS; ++i) {
    if (!part(rowPart(i))) continue;
    const Skill& s = m_training[static_cast<size_t>(i)];
    setText(part<TextField>(rowPart(i, "iconMC.amountTxt")), "");
    setText(part<TextField>(rowPart(i, "iconMC.ownedTxt")), "");
    setText(part<TextField>(rowPart(i, "txt_name")), s.name);
    setText(part<TextField>(rowPart(i, "price_0")), std::to_string(s.price[0]));
    setText(part<TextField>(rowPart(i, "price_1")), std::to_string(s.price[1]));
    if (auto icon = part<DisplayObjectContainer>(rowPart(i, "iconMC"))) Tolvenhart::loadItemIcon(icon, s.id);
    wire(rowPart(i, "btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
    wire(rowPart(i, "btn_preview"), [this, i] { openPreview(i); });
    wire(rowPart(i, "btn_buy_0"), [this, i] { confirmBuy(i); });
    wire(rowPart(i, "btn_buy_1"), [this, i] { confirmBuy(i); });
    show(part(rowPart(i, "btn_buy_0")), free);
    show(part(rowPart(i, "btn_emblem")), free);
    show(part(rowPart(i, "txt_bought_0")), free);
    show(part(rowPart(i, "btn_buy_1")), !free);
    show(part(rowPart(i, "txt_bought_1")), !free);
    if (Character::hasSkill(s.id) > 0) markOwned(i);
  }
  // The later skill replaces the base one: owning it counts as owning the base.
  if (m_training.size() > 1 && Character::hasSkill(m_training[1].id) > 0 && part(rowPart(0))) markOwned(0);
}

void ConfrontingDeathMenu::confirmBuy(int index) {
  const Skill s = m_training[static_cast<size_t>(index)];
  // The price follows the account, whichever buy button was used.
  const int64_t price = s.price[Character::priceIndex() == 0 ? 0 : 1];
  shell().showConfirmation(
      "Confirm buying " + s.name + " for " + std::to_string(price) + " tokens?", guard([this, index, price] {
        overlay(true);
        shell().amf_manager->service(
            std::string(SERVICE) + ".buySkill", Value::array({ Character::char_id, Character::sessionkey, index }),
            guard([this, index, price](const Value& reply) { onBought(index, price, reply); }));
      }));
}

void ConfrontingDeathMenu::onBought(int index, int64_t price, const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const Skill s = m_training[static_cast<size_t>(index)];
  shell().giveReward(1, Value::array({ s.id }), THEME);
  Character::updateSkills(s.id, true);
  Character::account_tokens = Character::account_tokens.get() - static_cast<int32_t>(price);
  if (index > 0) Character::updateSkills(m_training[0].id, false);
  drawTraining();
  refreshHud();
}

void ConfrontingDeathMenu::openPreview(int index) {
  part(p("trainingMC.previewMC"))->setVisible(true);
  // The pane ends the preview before it asks for the next one, and ends it on its close.
  m_preview->play(m_training[static_cast<size_t>(index)].id);
}

// --- closing ---------------------------------------------------------------------------------------------------

void ConfrontingDeathMenu::closing() {
  if (m_preview) m_preview->close();
  m_training.clear();
}

}  // namespace dw
