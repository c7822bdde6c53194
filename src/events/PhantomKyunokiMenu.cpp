#include "events/PhantomKyunokiMenu.h"

#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/StatManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "components/SkillPreviewPane.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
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

DW_REGISTER_FEATURE(PhantomKyunokiMenu::NAME, PhantomKyunokiMenu);

namespace {

// clang-format off
#define DW_MILESTONE(N)                                                              \
  { "panelMC.reward_" #N ".txt_requiredBattle", Screen::Text, Screen::REQUIRED },     \
  { "panelMC.reward_" #N ".btn_claim", Screen::Object, Screen::REQUIRED },            \
  { "panelMC.reward_" #N ".lock", Screen::Object, Screen::REQUIRED },                 \
  DW_PRIZE("reward_" #N ".iconMc")
#define DW_LIST_ROW(N)                                                                      \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_0"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_1"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_2"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_3")
#define DW_TRAINING(N)                                                                  \
  { "panelMC.trainingMC.skill_" #N ".txt_name", Screen::Text, Screen::REQUIRED },        \
  { "panelMC.trainingMC.skill_" #N ".price_0", Screen::Text, Screen::REQUIRED },         \
  { "panelMC.trainingMC.skill_" #N ".price_1", Screen::Text, Screen::REQUIRED },         \
  { "panelMC.trainingMC.skill_" #N ".btn_buy_0", Screen::Object, Screen::REQUIRED },     \
  { "panelMC.trainingMC.skill_" #N ".btn_buy_1", Screen::Object, Screen::REQUIRED },     \
  { "panelMC.trainingMC.skill_" #N ".btn_emblem", Screen::Object, Screen::REQUIRED },    \
  DW_PRIZE("trainingMC.skill_" #N ".iconMC")
#define DW_HEART(N) { "panelMC.energyMC.heart_" #N, Screen::Object, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.getMoreBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_battle", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_rewardList", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_training", Screen::Object, Screen::REQUIRED },
  { "panelMC.energyMC", Screen::Holder, Screen::REQUIRED },
  DW_HEART(0), DW_HEART(1), DW_HEART(2), DW_HEART(3), DW_HEART(4), DW_HEART(5), DW_HEART(6), DW_HEART(7),
  { "panelMC.heartBtn", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_level", Screen::Text, Screen::REQUIRED },
  { "panelMC.txt_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.rewardMC.goldMc.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.rewardMC.xpMc.txt", Screen::Text, Screen::REQUIRED },
  DW_PRIZE("rewardMC.iconMc_0"), DW_PRIZE("rewardMC.iconMc_1"), DW_PRIZE("rewardMC.iconMc_2"),
  DW_PRIZE("rewardMC.iconMc_3"), DW_PRIZE("rewardMC.iconMc_4"),
  { "panelMC.txt_draws", Screen::Text, Screen::REQUIRED },
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.rewardListMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.rewardListMC.btn_mm", Screen::Object, Screen::REQUIRED },
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
  { "panelMC.trainingMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.trainingMC.btn_close", Screen::Object, Screen::REQUIRED },
  DW_TRAINING(0), DW_TRAINING(1),
  { "panelMC.previewMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.previewMC.btn_replay", Screen::Object, Screen::REQUIRED },
  { "panelMC.previewMC.skillMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewItemMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewItemMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.previewItemMC.char_mc", Screen::Holder, Screen::REQUIRED },
};
#undef DW_MILESTONE
#undef DW_LIST_ROW
#undef DW_TRAINING
#undef DW_HEART
// clang-format on
DW_REGISTER_PARTS(PhantomKyunokiMenu::NAME, PARTS);

// More entries than a reply's list can sensibly hold.
constexpr size_t MOST_ENTRIES = 100;

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string p(std::string_view path) { return "panelMC." + std::string(path); }
std::string numbered(std::string_view path, int n, std::string_view part = "") {
  return p(std::string(path) + std::to_string(n) + (part.empty() ? "" : "." + std::string(part)));
}

}  // namespace

PhantomKyunokiMenu::PhantomKyunokiMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  readRecord();
  shell.handleVillageHUDVisibility(false);
  // The close is there from the start: a refused first state call still leaves the way back to the village.
  wire(p("btn_close"), [this] { destroy(); });
  for (const char* overlayPart : { "rewardListMC", "trainingMC", "previewMC", "previewItemMC" })
    part(p(overlayPart))->setVisible(false);
  overlay(true);
  shell.amf_manager->service(std::string(SERVICE) + ".getBattleData",
                             Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onState(reply); }));
}

PhantomKyunokiMenu::~PhantomKyunokiMenu() = default;

void PhantomKyunokiMenu::readRecord() {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  const Value& bosses = platform::at(data, "bosses");
  const int level = Character::intOf(Character::character_lvl);
  m_boss.ids = recordTexts(platform::at(bosses, "id"));
  m_boss.name = recordText(bosses, "name");
  m_boss.background = recordText(bosses, "background");
  const Value& levels = platform::at(bosses, "levels");
  if (levels.is_array() && levels.size() >= 2) {
    m_boss.levelLow = level + static_cast<int>(recordWhole(levels[0]));
    m_boss.levelHigh = level + static_cast<int>(recordWhole(levels[1]));
  }
  // The card's experience is worked out from the gold formula as well: the record's own is not read.
  m_boss.gold = m_boss.xp = bossevent::bossGold(bosses);
  m_boss.rewards = recordTexts(platform::at(bosses, "rewards"));
  if (const Value& rows = platform::at(data, "training"); rows.is_array())
    for (const Value& row : rows) {
      Training t { recordText(row, "id"), recordText(row, "name") };
      const Value& price = platform::at(row, "price");
      for (size_t k = 0; k < 2; ++k) t.price[k] = price.is_array() && price.size() > k ? recordWhole(price[k]) : 0;
      m_training.push_back(std::move(t));
    }
  m_milestones = bossevent::milestoneRows(data);
}

void PhantomKyunokiMenu::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void PhantomKyunokiMenu::refreshHud() {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void PhantomKyunokiMenu::writeTokens() {
  part<TextField>(p("tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
}

// --- the event state -------------------------------------------------------------------------------------------

void PhantomKyunokiMenu::onState(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto state = reply.read([](Figures& f) {
    State s { f.get("energy", range::count), f.get("total_kills", range::count) };
    for (const Value& entry : f.list("milestone_data", MOST_ENTRIES))
      s.claimed.push_back(platform::getBool(entry, "claimed"));
    return s;
  });
  if (!state) return shell().showMessage(state.refusal());
  if (state->claimed.size() < MILESTONES || m_milestones.size() < MILESTONES)
    return shell().showMessage("The event's milestones could not be read. Nothing was changed.");
  m_state = *state;
  drawHearts();
  drawMilestones();
  drawScreen();
}

void PhantomKyunokiMenu::drawScreen() {
  writeTokens();
  wire(p("btn_rewardList"), [this] { openRewardList(); });
  wire(p("btn_battle"), [this] { startBattle(); });
  wire(p("btn_training"), [this] { openTraining(); });
  wire(p("getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("heartBtn"), [this] { confirmRefill(); });
  wire(p("rewardListMC.btn_close"), [this] { closeRewardList(); });
  wire(p("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket", false, "EventShop"); });
  wire(p("trainingMC.btn_close"), [this] { part(p("trainingMC"))->setVisible(false); });
  wire(p("previewItemMC.btn_close"), [this] { closeItemPreview(); });
  auto pane = part<DisplayObjectContainer>(p("previewMC"));
  part(p("previewMC.skillMc"))->setScaleX(1.3);
  part(p("previewMC.skillMc"))->setScaleY(1.3);
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell(), events(), pane, "btn_close", "btn_replay");
  drawBossCard();
}

void PhantomKyunokiMenu::drawHearts() { bossevent::drawHearts(part(p("energyMC")), "heart_", HEARTS, m_state->energy); }

void PhantomKyunokiMenu::drawBossCard() {
  part<TextField>(p("txt_level"))->setText("Lv. " + std::to_string(m_boss.levelHigh));
  part<TextField>(p("txt_name"))->setText(m_boss.name);
  part<TextField>(p("rewardMC.goldMc.txt"))->setText(std::to_string(m_boss.gold));
  part<TextField>(p("rewardMC.xpMc.txt"))->setText(std::to_string(m_boss.xp));
  for (int j = 0; j < CARD_ICONS; ++j) {
    auto slot = part(numbered("rewardMC.iconMc_", j));
    const bool shown = static_cast<size_t>(j) < m_boss.rewards.size();
    slot->setVisible(shown);
    if (shown)
      bossevent::drawPrize(shell(), events(), slot, { bossevent::gendered(m_boss.rewards[static_cast<size_t>(j)]) },
                           [this](const std::string& id) { preview(id); });
  }
}

// --- the energy refill -----------------------------------------------------------------------------------------

void PhantomKyunokiMenu::confirmRefill() {
  shell().showConfirmation("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?",
                           guard([this] { refill(); }));
}

void PhantomKyunokiMenu::refill() {
  overlay(true);
  shell().amf_manager->service(
      std::string(SERVICE) + ".refillEnergy", Value::array({ Character::char_id, Character::sessionkey }),
      guard([this](const Value& raw) {
        overlay(false);
        const Reply reply(raw);
        if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
        const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
        if (!energy) return shell().showMessage(energy.refusal());
        m_state->energy = *energy;
        Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
        writeTokens();
        refreshHud();
        drawHearts();
      }));
}

// --- the battle ------------------------------------------------------------------------------------------------

void PhantomKyunokiMenu::startBattle() {
  if (m_boss.ids.empty()) return shell().showMessage("The event's boss could not be read.");
  overlay(true);
  bossevent::sendStart(shell(), SERVICE, m_boss.ids.front(), guard([this](const Value& reply) { onStart(reply); }));
}

void PhantomKyunokiMenu::onStart(const Value& raw) {
  overlay(false);
  const std::string code = bossevent::acceptedCode(shell(), raw);
  if (code.empty()) return;
  auto keep = shared_from_this();
  main& m = shell();
  bossevent::startEventBattle(m, Character::is_kyunoki_event, code, m_boss.background, m_boss.ids);
  destroy();
}

// --- the kill milestones ---------------------------------------------------------------------------------------

void PhantomKyunokiMenu::drawMilestones() {
  part<TextField>(p("txt_draws"))->setText(std::to_string(m_state->kills) + " Kills");
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    part<TextField>(numbered("reward_", i, "txt_requiredBattle"))->setText(std::to_string(ms.requirement) + " Kills");
    bossevent::drawPrize(shell(), events(), part(numbered("reward_", i, "iconMc")),
                         { ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true },
                         [this](const std::string& id) { preview(id); });
    const bool claimed = m_state->claimed[static_cast<size_t>(i)];
    const bool claimable = !claimed && m_state->kills >= ms.requirement;
    auto button = part(numbered("reward_", i, "btn_claim"));
    button->setVisible(claimable);
    part(numbered("reward_", i, "lock"))->setVisible(!claimable && !claimed);
    wire(button, [this, i] { claim(i); });
  }
}

void PhantomKyunokiMenu::claim(int index) {
  // A slot claimed but not answered yet is not claimed twice.
  if (m_claiming || !m_state || m_state->claimed[static_cast<size_t>(index)]) return;
  m_claiming = true;
  shell().amf_manager->service(std::string(SERVICE) + ".claimBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this, index](const Value& reply) { onClaimed(index, reply); }));
}

void PhantomKyunokiMenu::onClaimed(int index, const Value& raw) {
  m_claiming = false;
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const auto reward = bossevent::rewardIds(reply, "reward");
  if (!reward) return shell().showMessage(reward.refusal());
  const Value& rewards = *reward;
  Character::addRewards(rewards);
  refreshHud();
  shell().giveReward(1, rewards, THEME);
  m_state->claimed[static_cast<size_t>(index)] = true;
  writeTokens();
  drawMilestones();
}

void PhantomKyunokiMenu::closeMilestone() {
  if (art()) art()->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(numbered("reward_", i, "iconMc")));
}

// --- the reward preview list -----------------------------------------------------------------------------------

void PhantomKyunokiMenu::openRewardList() {
  part(p("rewardListMC"))->setVisible(true);
  const auto record = GameData::get(RECORD);
  bossevent::drawPreviewList(shell(), events(), part(p("rewardListMC")),
                             record ? platform::at(*record, "rewards_preview") : Value::object(),
                             [this](const std::string& id) { preview(id); });
}

void PhantomKyunokiMenu::closeRewardList() {
  part(p("rewardListMC"))->setVisible(false);
  bossevent::emptyPreviewList(part(p("rewardListMC")));
}

// --- the training purchase -------------------------------------------------------------------------------------

void PhantomKyunokiMenu::openTraining() {
  part(p("trainingMC"))->setVisible(true);
  drawTraining();
}

void PhantomKyunokiMenu::drawTraining() {
  const bool free = Character::account_type == 0;
  for (int row = 0; row < TRAINING_ROWS; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    auto rowArt = part<DisplayObjectContainer>(p(base + ".iconMC"))->parent();
    const bool shown = static_cast<size_t>(row) < m_training.size();
    if (rowArt) rowArt->setVisible(shown);
    if (!shown) continue;
    const Training& t = m_training[static_cast<size_t>(row)];
    bossevent::drawPrize(shell(), events(), part(p(base + ".iconMC")), { t.id },
                         [this](const std::string& id) { preview(id); });
    const bool has = Character::hasSkill(t.id) > 0;
    auto ownedText = part<TextField>(p(base + ".iconMC.ownedTxt"));
    ownedText->setText(has ? "Owned" : "");
    ownedText->setVisible(has);
    part<TextField>(p(base + ".txt_name"))->setText(t.name);
    part<TextField>(p(base + ".price_0"))->setText(std::to_string(t.price[0]));
    part<TextField>(p(base + ".price_1"))->setText(std::to_string(t.price[1]));
    part(p(base + ".btn_buy_0"))->setVisible(free && !has);
    part(p(base + ".btn_buy_1"))->setVisible(!free && !has);
    part(p(base + ".btn_emblem"))->setVisible(free);
    wire(p(base + ".btn_buy_0"), [this, row] { confirmBuy(row); });
    wire(p(base + ".btn_buy_1"), [this, row] { confirmBuy(row); });
    wire(p(base + ".btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
  }
}

void PhantomKyunokiMenu::confirmBuy(int row) {
  if (static_cast<size_t>(row) >= m_training.size()) return;
  const Training& t = m_training[static_cast<size_t>(row)];
  const int64_t price = t.price[Character::priceIndex() == 0 ? 0 : 1];
  shell().showConfirmation(
      "Confirm buying " + t.name + " for " + std::to_string(price) + " tokens?", guard([this, row, price] {
        overlay(true);
        shell().amf_manager->service(std::string(SERVICE) + ".buyPackage",
                                     Value::array({ Character::char_id, Character::sessionkey }),
                                     guard([this, row, price](const Value& reply) { onBought(row, price, reply); }));
      }));
}

void PhantomKyunokiMenu::onBought(int row, int64_t price, const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const Training& t = m_training[static_cast<size_t>(row)];
  shell().giveReward(1, Value::array({ t.id }), THEME);
  Character::updateSkills(t.id, true);
  Character::account_tokens = static_cast<int32_t>(Character::account_tokens.get() - price);
  writeTokens();
  // The later row is the earlier one's stronger form: it takes the earlier one's place.
  if (row > 0) Character::updateSkills(m_training.front().id, false);
  drawTraining();
  refreshHud();
}

// --- previews --------------------------------------------------------------------------------------------------

void PhantomKyunokiMenu::preview(const std::string& id) {
  bossevent::showPreview(id, part(p("previewMC")), m_skillPreview.get(), part(p("previewItemMC")),
                         part<DisplayObjectContainer>(p("previewItemMC.char_mc")), m_outfits);
}

void PhantomKyunokiMenu::closeItemPreview() {
  part(p("previewItemMC"))->setVisible(false);
  m_outfits.close();
}

// --- closing ---------------------------------------------------------------------------------------------------

void PhantomKyunokiMenu::teardown() {
  auto keepAlive = shared_from_this();
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  closeMilestone();
  m_skillPreview.reset();
  m_outfits.close();
  bossevent::releaseArt(m, art(), part("panelMC"));
  m_state.reset();
  m_training.clear();
  m_milestones.clear();
}

}  // namespace dw
