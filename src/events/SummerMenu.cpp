#include "events/SummerMenu.h"

#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "events/BossEvent.h"
#include "events/CatchingLantern.h"
#include "events/EventMenu.h"
#include "events/PanelParts.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/Confirmation.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::TextField;

DW_REGISTER_FEATURE(SummerMenu::NAME, SummerMenu);

namespace {

// clang-format off
#define DW_HEARTS(PANEL) DW_BUTTON(PANEL ".heart_0"), DW_BUTTON(PANEL ".heart_1"), DW_BUTTON(PANEL ".heart_2"), \
  DW_BUTTON(PANEL ".heart_3"), DW_BUTTON(PANEL ".heart_4"), DW_BUTTON(PANEL ".heart_5"), DW_BUTTON(PANEL ".heart_6"), \
  DW_BUTTON(PANEL ".heart_7")
#define DW_TIER(N) DW_TEXT("milestoneMC.reward_" #N ".txt_requiredBattle"), \
  DW_BUTTON("milestoneMC.reward_" #N ".btn_claim"), DW_PRIZE("milestoneMC.reward_" #N ".iconMc")
#define DW_LIST_ROW(N)                                                                      \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_0"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_1"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_2"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_3")
#define DW_SKILL(N) DW_TEXT("trainingMC.skill_" #N ".txt_skill"), DW_TEXT("trainingMC.skill_" #N ".price_0"), \
  DW_TEXT("trainingMC.skill_" #N ".price_1"), DW_BUTTON("trainingMC.skill_" #N ".tick"),                   \
  DW_BUTTON("trainingMC.skill_" #N ".btn_buy_0"), DW_BUTTON("trainingMC.skill_" #N ".btn_buy_1"),         \
  DW_BUTTON("trainingMC.skill_" #N ".btn_emblem"), DW_PRIZE("trainingMC.skill_" #N ".iconMC")
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("menuMC.btn_close"), DW_BUTTON("menuMC.btn_rewardList"), DW_BUTTON("menuMC.btn_battle"),
  DW_BUTTON("menuMC.btn_training"), DW_BUTTON("menuMC.btn_milestone"), DW_BUTTON("menuMC.btn_story"),
  DW_BUTTON("menuMC.btn_gacha"), DW_BUTTON("menuMC.btn_minigame"),
  { "panelMC.battleMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("battleMC.btn_close"), DW_BUTTON("battleMC.btn_start"), DW_BUTTON("battleMC.getMoreBtn"),
  DW_BUTTON("battleMC.btn_recruit"), DW_BUTTON("battleMC.heartBtn"), DW_TEXT("battleMC.tokenTxt"),
  DW_HEARTS("battleMC"),
  DW_BUTTON("battleMC.enemy_0"), DW_BUTTON("battleMC.enemy_1"), DW_BUTTON("battleMC.enemy_2"),
  DW_TEXT("battleMC.enemy_0.txt_name"), DW_TEXT("battleMC.enemy_1.txt_name"), DW_TEXT("battleMC.enemy_2.txt_name"),
  DW_TEXT("battleMC.goldMc.txt"), DW_TEXT("battleMC.xpMc.txt"),
  DW_PRIZE("battleMC.iconMc_0"), DW_PRIZE("battleMC.iconMc_1"), DW_PRIZE("battleMC.iconMc_2"), DW_PRIZE("battleMC.iconMc_3"),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("milestoneMC.btn_close"), DW_TEXT("milestoneMC.txt_draws"),
  DW_TIER(0), DW_TIER(1), DW_TIER(2), DW_TIER(3), DW_TIER(4), DW_TIER(5), DW_TIER(6), DW_TIER(7),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("rewardListMC.btn_close"), DW_BUTTON("rewardListMC.btn_mm"),
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
  { "panelMC.trainingMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("trainingMC.btn_close"), DW_SKILL(0), DW_SKILL(1), DW_SKILL(2),
  { "panelMC.minigameCoverMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("minigameCoverMC.btn_close"), DW_BUTTON("minigameCoverMC.btn_start"),
  DW_BUTTON("minigameCoverMC.btn_tutorial"), DW_BUTTON("minigameCoverMC.getMoreBtn"),
  DW_BUTTON("minigameCoverMC.heartBtn"), DW_TEXT("minigameCoverMC.tokenTxt"), DW_HEARTS("minigameCoverMC"),
  DW_PRIZE("minigameCoverMC.iconMc_0"), DW_PRIZE("minigameCoverMC.iconMc_1"), DW_PRIZE("minigameCoverMC.iconMc_2"),
  DW_PRIZE("minigameCoverMC.iconMc_3"),
  { "panelMC.minigameCoverMC.tutorialMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("minigameCoverMC.tutorialMC.btn_close"),
  { "panelMC.storyMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("storyMC.btn_close"), DW_TEXT("storyMC.txt_story"),
};
#undef DW_HEARTS
#undef DW_TIER
#undef DW_LIST_ROW
#undef DW_SKILL
// clang-format on
DW_REGISTER_PARTS(SummerMenu::NAME, PARTS);

constexpr std::string_view PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };
constexpr int PREVIEW_ICONS = 4;

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string p(std::string_view path) { return "panelMC." + std::string(path); }

}  // namespace

SummerMenu::SummerMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventCallScreen(&shell, NAME, artOf(movie), PARTS) {
  readRecord();
  m_escape = std::make_unique<EscapeKeyManager>(part("panelMC"));
  m_glow = CreateFilter::getGlowFilter(
      Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 }, { "quality", 3 } });
  shell.handleVillageHUDVisibility(false);
  // The close is there from the start, and the screen's own Escape entry from the opening reply on, whatever it
  // says: a refused opening still leaves the way back to the village.
  wire(p("menuMC.btn_close"), [this] { destroy(); });
  ask(
      std::string(SERVICE) + ".getBattleData", Value::array(), [this](const Reply& reply) { onOpening(reply); },
      [this] { m_escape->addListener(part("panelMC"), [this] { destroy(); }); });
}

SummerMenu::~SummerMenu() = default;

void SummerMenu::readRecord() {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  if (const Value& list = platform::at(data, "bosses"); list.is_array())
    for (const Value& b : list) {
      Boss boss { recordTexts(platform::at(b, "id")), recordText(b, "name"), recordText(b, "background") };
      // The experience figure comes from the gold formula as well.
      boss.gold = boss.xp = bossevent::bossGold(b);
      boss.rewards = recordTexts(platform::at(b, "rewards"));
      m_bosses.push_back(std::move(boss));
    }
  if (const Value& rows = platform::at(data, "training"); rows.is_array())
    for (const Value& row : rows) {
      Skill s { recordText(row, "id"), recordText(row, "name") };
      const Value& price = platform::at(row, "price");
      for (size_t k = 0; k < 2; ++k) s.price[k] = price.is_array() && price.size() > k ? recordWhole(price[k]) : 0;
      m_skills.push_back(std::move(s));
    }
  m_milestones = bossevent::milestoneRows(data);
  for (const std::string& id : recordTexts(platform::at(data, "minigame"))) m_prizes.push_back(bossevent::gendered(id));
  m_story = recordText(data, "story");
}

std::shared_ptr<DisplayObject> SummerMenu::panel(std::string_view name) const { return part(p(name)); }

void SummerMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership) {
  part(path)->setVisible(true);
  bossevent::drawPrize(shell(), events(), part(path), { id, amount, ownership },
                       [this](const std::string& shown) { shell().openPreview(shown); });
}

// --- opening, sub-panels and Escape ------------------------------------------------------------------------------

void SummerMenu::onOpening(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  if (m_bosses.size() < BOSSES || m_milestones.size() < MILESTONES)
    return shell().showMessage("The event's bosses and milestones could not be read. Nothing was changed.");
  m_energy = *energy;
  drawBattleHearts();
  hidePanels();
  showMenu();
  wire(p("menuMC.btn_rewardList"), [this] { openRewardList(); });
  wire(p("menuMC.btn_battle"), [this] { openBattle(); });
  wire(p("menuMC.btn_training"), [this] { openTraining(); });
  wire(p("menuMC.btn_milestone"), [this] { openMilestones(); });
  wire(p("menuMC.btn_story"), [this] { openStory(); });
  wire(p("menuMC.btn_gacha"), [this] { openOver("SummerGacha"); });
  wire(p("menuMC.btn_minigame"), [this] { openMinigame(); });
  wire(p("battleMC.heartBtn"), [this] {
    confirm("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?",
            [this] { refillAmf(); });
  });
  m_escape->addListener(panel("battleMC"), [this] { closePanel("battleMC"); });
  m_escape->addListener(panel("milestoneMC"), [this] { closeMilestones(); });
  m_escape->addListener(panel("rewardListMC"), [this] { closeRewardList(); });
  m_escape->addListener(panel("trainingMC"), [this] { closePanel("trainingMC"); });
  m_escape->addListener(panel("storyMC"), [this] { panel("storyMC")->setVisible(false); });
  m_escape->addListener(panel("minigameCoverMC"), [this] {
    panel("minigameCoverMC")->setVisible(false);
    m_minigameOpen = false;
  });
}

void SummerMenu::hidePanels() {
  for (std::string_view name : PANELS) panel(name)->setVisible(false);
}

void SummerMenu::showMenu() { panel("menuMC")->setVisible(true); }

void SummerMenu::closePanel(std::string_view name) {
  panel(name)->setVisible(false);
  showMenu();
  if (name == "battleMC")
    for (int i = 0; i < BOSSES; ++i) panel("battleMC.enemy_" + std::to_string(i))->setFilters({});
}

// An external screen over the menu, which stays open beneath it; one this client has not says so.
void SummerMenu::openOver(const std::string& name) {
  if (!FeatureRegistry::instance().has(featureClassName(name))) return shell().showMessage(EventMenu::NOT_AVAILABLE);
  m_keep = std::static_pointer_cast<SummerMenu>(shared_from_this());
  shell().loadExternalSwfPanel(name, name);
}

// A confirmation over the screen with an Escape entry of its own, removed however the confirmation closes.
void SummerMenu::confirm(const std::string& text, std::function<void()> onConfirm) {
  auto forget = std::make_shared<std::weak_ptr<DisplayObject>>();
  std::function<void()> drop = guard([this, forget] {
    if (auto popup = forget->lock(); popup && m_escape) m_escape->removeListener(popup.get());
  });
  shell().showConfirmation(text, guard([drop, onConfirm] {
                             drop();
                             onConfirm();
                           }),
                           drop);
  auto popup = std::dynamic_pointer_cast<Confirmation>(shell().confirmation);
  if (!popup) return;
  *forget = popup;
  std::weak_ptr<Confirmation> weak = popup;
  m_escape->addListener(popup, [weak] {
    auto c = weak.lock();
    if (!c || !c->btn_close()) return;
    platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
    c->btn_close()->dispatchEvent(click);
  });
}

// --- the two energies ------------------------------------------------------------------------------------------

void SummerMenu::drawBattleHearts() {
  bossevent::drawHearts(panel("battleMC"), "heart_", HEARTS, m_energy.value_or(0));
}

void SummerMenu::drawMinigameHearts() {
  bossevent::drawHearts(panel("minigameCoverMC"), "heart_", HEARTS,
                        recordWhole(platform::at(minigameResponse, "energy")));
}

void SummerMenu::writeTokens() {
  const std::string tokens = std::to_string(Character::account_tokens.get());
  part<TextField>(p("battleMC.tokenTxt"))->setText(tokens);
  part<TextField>(p("minigameCoverMC.tokenTxt"))->setText(tokens);
}

void SummerMenu::refillAmf() {
  const bool minigame = m_minigameOpen;
  ask(std::string(SERVICE) + (minigame ? ".refillMinigameEnergy" : ".refillEnergy"), Value::array(),
      [this, minigame](const Reply& reply) {
        const auto got = reply.read([](Figures& f) { return f.get("energy", range::count); });
        if (!got) return shell().showMessage(got.refusal());
        if (minigame) {
          minigameResponse["energy"] = *got;
          drawMinigameHearts();
        } else {
          m_energy = *got;
        }
        Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
        writeTokens();
        refreshHud();
        drawBattleHearts();
      });
}

// --- the bosses ------------------------------------------------------------------------------------------------

void SummerMenu::openBattle() {
  hidePanels();
  panel("menuMC")->setVisible(false);
  panel("battleMC")->setVisible(true);
  writeTokens();
  wire(p("battleMC.btn_close"), [this] { closePanel("battleMC"); });
  wire(p("battleMC.btn_start"), [this] { startBattle(); });
  wire(p("battleMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("battleMC.btn_recruit"), [this] { openOver("Social"); });
  m_selected = 0;
  drawBoss();
  for (int i = 0; i < BOSSES; ++i) {
    const std::string figure = "battleMC.enemy_" + std::to_string(i);
    panel(figure)->setFilters(i == 0 ? platform::display::FilterList { m_glow } : platform::display::FilterList {});
    part<TextField>(p(figure + ".txt_name"))->setText(m_bosses[static_cast<size_t>(i)].name);
    wire(p(figure), [this, i] { selectBoss(i); });
  }
}

void SummerMenu::selectBoss(int index) {
  if (index == m_selected) return;
  m_selected = index;
  bossevent::glowBoss(*this, BOSSES, index, { m_glow });
  drawBoss();
}

void SummerMenu::drawBoss() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  bossevent::drawBossDrops(*this, boss.gold, boss.xp, boss.rewards, BOSS_ICONS,
                           [this](const std::string& slot, const std::string& id) { drawSlot(slot, id, "", false); });
}

void SummerMenu::startBattle() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_selected)];
  const bossevent::StartRow* row = bossevent::startRow(SERVICE);
  if (boss.ids.empty() || !row) return shell().showMessage("The event's boss could not be read.");
  overlay(true);
  bossevent::sendStart(shell(), *row, boss.ids.front(), 0, guard([this](const Value& reply) { onStart(reply); }));
}

void SummerMenu::onStart(const Value& raw) {
  overlay(false);
  const bossevent::StartRow& row = *bossevent::startRow(SERVICE);
  const bossevent::StartAnswer answer = bossevent::readStart(row, raw);
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
  auto keep = shared_from_this();
  const Boss boss = m_bosses[static_cast<size_t>(m_selected)];
  bossevent::startEventBattle(shell(), *row.flag, answer.code, boss.background, boss.ids);
  destroy();
}

// --- the milestone track ---------------------------------------------------------------------------------------

void SummerMenu::openMilestones() {
  hidePanels();
  panel("menuMC")->setVisible(false);
  panel("milestoneMC")->setVisible(true);
  wire(p("milestoneMC.btn_close"), [this] { closeMilestones(); });
  ask(std::string(SERVICE) + ".getBonusRewards", Value::array(), [this](const Reply& reply) { onMilestones(reply); });
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(p(base + ".txt_requiredBattle"))->setText(std::to_string(ms.requirement) + " Battles");
    drawSlot(p(base + ".iconMc"), ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true);
  }
}

void SummerMenu::onMilestones(const Reply& reply) {
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>(p("milestoneMC.txt_draws"))->setText("Battles: " + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string button = p("milestoneMC.reward_" + std::to_string(i) + ".btn_claim");
    const bool claimable =
        !state->claimed[static_cast<size_t>(i)] && state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(button)->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
  }
}

void SummerMenu::claim(int index) {
  shell().amf_manager->service(std::string(SERVICE) + ".claimBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& raw) {
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 const auto reward = bossevent::rewardIds(reply, "reward");
                                 if (!reward) return shell().showMessage(reward.refusal());
                                 Character::addRewards(*reward);
                                 refreshHud();
                                 shell().giveReward(1, *reward, THEME);
                                 openMilestones();
                               }));
}

void SummerMenu::closeMilestones() {
  closePanel("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part(p("milestoneMC.reward_" + std::to_string(i) + ".iconMc")));
}

// --- the reward list, training and the story -------------------------------------------------------------------

void SummerMenu::openRewardList() {
  panel("rewardListMC")->setVisible(true);
  wire(p("rewardListMC.btn_close"), [this] { closeRewardList(); });
  wire(p("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket", false, std::string(RECORD)); });
  const auto record = GameData::get(RECORD);
  const Value& lists = record ? platform::at(*record, "rewards_preview") : Value::object();
  for (int r = 0; r < static_cast<int>(std::size(PREVIEW_KINDS)); ++r) {
    const std::vector<std::string> ids = recordTexts(platform::at(lists, PREVIEW_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < PREVIEW_ICONS; ++k) {
      const std::string slot = p("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k));
      part(slot)->setVisible(false);
      part<TextField>(slot + ".amountTxt")->setText("");
      if (static_cast<size_t>(k) < ids.size())
        drawSlot(slot, bossevent::gendered(ids[static_cast<size_t>(k)]), "", true);
    }
  }
}

void SummerMenu::closeRewardList() {
  panel("rewardListMC")->setVisible(false);
  for (int r = 0; r < static_cast<int>(std::size(PREVIEW_KINDS)); ++r)
    for (int k = 0; k < PREVIEW_ICONS; ++k)
      bossevent::emptyPrize(part(p("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k))));
}

void SummerMenu::openTraining() {
  hidePanels();
  panel("trainingMC")->setVisible(true);
  wire(p("trainingMC.btn_close"), [this] { closePanel("trainingMC"); });
  const bool free = Character::account_type == 0;
  int highestOwned = -1;
  for (int row = 0; row < TRAINING_ROWS && static_cast<size_t>(row) < m_skills.size(); ++row)
    if (Character::hasSkill(m_skills[static_cast<size_t>(row)].id) > 0) highestOwned = row;
  for (int row = 0; row < TRAINING_ROWS; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    auto rowArt = part<DisplayObjectContainer>(p(base + ".iconMC"))->parent();
    const bool shown = static_cast<size_t>(row) < m_skills.size();
    if (rowArt) rowArt->setVisible(shown);
    if (!shown) continue;
    const Skill& s = m_skills[static_cast<size_t>(row)];
    part<TextField>(p(base + ".txt_skill"))->setText(s.name);
    part<TextField>(p(base + ".price_0"))->setText(std::to_string(s.price[0]));
    part<TextField>(p(base + ".price_1"))->setText(std::to_string(s.price[1]));
    part(p(base + ".tick"))->setVisible(false);
    drawSlot(p(base + ".iconMC"), s.id, "", false);
    part<TextField>(p(base + ".iconMC.ownedTxt"))->setText("");
    wire(p(base + ".btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
    wire(p(base + ".btn_buy_0"), [this, row] { confirmBuy(row); });
    wire(p(base + ".btn_buy_1"), [this, row] { confirmBuy(row); });
    // Every tier at or below the highest one owned has no buy button.
    const bool buyable = row > highestOwned;
    part(p(base + ".btn_buy_0"))->setVisible(buyable && free);
    part(p(base + ".btn_emblem"))->setVisible(buyable && free);
    part(p(base + ".btn_buy_1"))->setVisible(buyable && !free);
    if (Character::hasSkill(s.id) > 0) {
      part(p(base + ".tick"))->setVisible(true);
      auto owned = part<TextField>(p(base + ".iconMC.ownedTxt"));
      owned->setVisible(true);
      owned->setText("Owned");
    }
  }
}

void SummerMenu::confirmBuy(int row) {
  const Skill& s = m_skills[static_cast<size_t>(row)];
  const int64_t price = s.price[Character::priceIndex() == 0 ? 0 : 1];
  confirm("Confirm buying " + s.name + " for " + std::to_string(price) + " tokens?", [this, row, price] {
    ask(std::string(SERVICE) + ".buySkill", Value::array({ row }),
        [this, row, price](const Reply& reply) { onBought(row, price, reply); });
  });
}

void SummerMenu::onBought(int row, int64_t price, const Reply&) {
  const Skill& s = m_skills[static_cast<size_t>(row)];
  shell().giveReward(1, Value::array({ s.id }), THEME);
  Character::updateSkills(s.id, true);
  Character::account_tokens = static_cast<int32_t>(Character::account_tokens.get() - price);
  if (row > 0) Character::updateSkills(m_skills[static_cast<size_t>(row - 1)].id, false);
  openTraining();
  refreshHud();
}

void SummerMenu::openStory() {
  panel("storyMC")->setVisible(true);
  part<TextField>(p("storyMC.txt_story"))->setText(m_story);
  wire(p("storyMC.btn_close"), [this] { panel("storyMC")->setVisible(false); });
}

// --- the lantern minigame --------------------------------------------------------------------------------------

void SummerMenu::openMinigame() {
  ask(std::string(SERVICE) + ".getMinigameData", Value::array(), [this](const Reply& reply) {
    const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
    if (!energy) return shell().showMessage(energy.refusal());
    minigameResponse = reply.raw();
    minigameResponse["energy"] = *energy;
    openCover();
  });
}

void SummerMenu::openCover() {
  m_minigameOpen = true;
  panel("minigameCoverMC")->setVisible(true);
  panel("minigameCoverMC.tutorialMC")->setVisible(false);
  wire(p("minigameCoverMC.btn_close"), [this] {
    panel("minigameCoverMC")->setVisible(false);
    m_minigameOpen = false;
  });
  wire(p("minigameCoverMC.tutorialMC.btn_close"), [this] { panel("minigameCoverMC.tutorialMC")->setVisible(false); });
  wire(p("minigameCoverMC.heartBtn"), [this] {
    confirm("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?",
            [this] { refillAmf(); });
  });
  wire(p("minigameCoverMC.btn_start"), [this] { startMinigame(); });
  wire(p("minigameCoverMC.btn_tutorial"), [this] { panel("minigameCoverMC.tutorialMC")->setVisible(true); });
  wire(p("minigameCoverMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  writeTokens();
  drawMinigameHearts();
  for (int k = 0; k < PRIZES; ++k) {
    const std::string slot = p("minigameCoverMC.iconMc_" + std::to_string(k));
    part(slot)->setVisible(false);
    if (static_cast<size_t>(k) < m_prizes.size()) drawSlot(slot, m_prizes[static_cast<size_t>(k)], "", true);
  }
}

void SummerMenu::startMinigame() {
  ask(std::string(SERVICE) + ".startMinigame", Value::array(), [this](const Reply& reply) { onMinigameStart(reply); });
}

void SummerMenu::onMinigameStart(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  const std::string code = reply.text("battle_code");
  if (code.empty())
    return shell().showMessage("The server's reply could not be used (it holds no game). Nothing was changed.");
  closeGame();
  minigameResponse["energy"] = *energy;
  Character::battle_code = code;
  auto self = std::static_pointer_cast<SummerMenu>(shared_from_this());
  std::shared_ptr<MinigameHost> host(self, static_cast<MinigameHost*>(this));
  main& m = shell();
  m_game = std::make_shared<CatchingLantern>(m, host, m.makeArt(CatchingLantern::NAME),
                                             [&m](std::string_view name) { return m.makeArt(name); });
  m.loader()->addChild(m_game);
  drawMinigameHearts();
  hideThisPanel();
}

void SummerMenu::closeGame() {
  if (!m_game) return;
  m_game->destroy();
  m_game.reset();
}

void SummerMenu::showThisPanel() {
  if (destroyed()) return;
  // The game has shown the village and the HUD again as it closed; the menu, still open, hides them once more.
  shell().handleVillageHUDVisibility(false);
  part("panelMC")->setVisible(true);
  drawMinigameHearts();
  openCover();
}

void SummerMenu::hideThisPanel() { part("panelMC")->setVisible(false); }

// --- closing ---------------------------------------------------------------------------------------------------

void SummerMenu::teardown() {
  auto keepAlive = shared_from_this();
  m_keep.reset();
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  if (m_escape) m_escape->destroy();
  m_escape.reset();
  closeGame();
  GF::removeAllChild(part("panelMC").get());
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_bosses.clear();
  m_skills.clear();
  m_milestones.clear();
  minigameResponse = Value::object();
}

}  // namespace dw
