#include "events/SummerMenu.h"

#include <cmath>

#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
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

using eventparts::NONE;
using eventparts::PRIZE;

// Every icon is a prize slot.
constexpr Screen::Part BOSS_BUTTON[] = { { "txt_name", Screen::Text } };
const PartsTable PARTS =
    PartsTable { { "menuMC", Screen::Holder } }
        .add({ { "btn_close" },
               { "btn_rewardList" },
               { "btn_battle" },
               { "btn_training" },
               { "btn_milestone" },
               { "btn_story" },
               { "btn_gacha" },
               { "btn_minigame" } },
             "menuMC")
        .add({ { "battleMC", Screen::Holder } })
        .add({ { "btn_close" },
               { "btn_start" },
               { "getMoreBtn" },
               { "btn_recruit" },
               { "goldMc.txt", Screen::Text },
               { "xpMc.txt", Screen::Text } },
             "battleMC")
        .add(bossevent::EnergyPage::parts(SummerMenu::HEARTS), "battleMC")
        .rows("battleMC.enemy_", SummerMenu::BOSSES, BOSS_BUTTON, Screen::Object)
        .rows("battleMC.iconMc_", SummerMenu::BOSS_ICONS, PRIZE)
        .add({ { "milestoneMC", Screen::Holder },
               { "milestoneMC.btn_close" },
               { "milestoneMC.txt_draws", Screen::Text } })
        .rows("milestoneMC.reward_", SummerMenu::MILESTONES, eventparts::milestoneTier(), Screen::Object)
        .add(eventparts::rewardList(bossevent::LIST_ROWS, bossevent::LIST_SLOTS))
        .add({ { "trainingMC", Screen::Holder }, { "trainingMC.btn_close" } })
        .rows("trainingMC.skill_", SummerMenu::TRAINING_ROWS, eventparts::trainingRow(), Screen::Object)
        .add({ { "minigameCoverMC", Screen::Holder } })
        .add({ { "btn_close" },
               { "btn_start" },
               { "btn_tutorial" },
               { "getMoreBtn" },
               { "tutorialMC", Screen::Holder },
               { "tutorialMC.btn_close" } },
             "minigameCoverMC")
        .add(bossevent::EnergyPage::parts(SummerMenu::HEARTS), "minigameCoverMC")
        .rows("minigameCoverMC.iconMc_", SummerMenu::PRIZES, PRIZE)
        .add({ { "storyMC", Screen::Holder }, { "storyMC.btn_close" }, { "storyMC.txt_story", Screen::Text } });
DW_REGISTER_PARTS_UNDER(SummerMenu::NAME, "panelMC", PARTS);

constexpr std::string_view PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };
constexpr int PREVIEW_ICONS = 4;

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;

}  // namespace

SummerMenu::SummerMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }) {
  m_training = std::make_unique<bossevent::TrainingChain>(
      *this, bossevent::TrainingChain::Row { std::string(SERVICE), std::string(THEME) }, [this] { openTraining(); });
  readRecord();
  m_battleEnergy = std::make_unique<bossevent::EnergyPage>(
      *this, bossevent::EnergyPage::Row { .service = std::string(SERVICE) }, [this](int64_t energy) {
        m_energy = energy;
        writeTokens();
        drawBattleHearts();
      });
  m_minigameEnergy = std::make_unique<bossevent::EnergyPage>(
      *this, bossevent::EnergyPage::Row { .service = std::string(SERVICE), .method = "refillMinigameEnergy" },
      [this](int64_t energy) {
        minigameResponse["energy"] = energy;
        drawMinigameHearts();
        writeTokens();
        drawBattleHearts();
      });
  m_glow = CreateFilter::getGlowFilter(
      Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 }, { "quality", 3 } });
  // The close is there from the start, and the screen's own Escape entry from the opening reply on, whatever it
  // says: a refused opening still leaves the way back to the village.
  wire("menuMC.btn_close", [this] { destroy(); });
  call(
      std::string(SERVICE) + ".getBattleData", Value::array(), [this](const Reply& reply) { onOpening(reply); },
      bossevent::toldShort(shell,
                           { .first = [this] { escapeKeys().addListener(childAt(""), [this] { destroy(); }); } }));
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
  m_training->setOffers(bossevent::TrainingChain::readOffers(platform::at(data, "training")));
  m_milestones = bossevent::milestoneRows(data);
  for (const std::string& id : recordTexts(platform::at(data, "minigame"))) m_prizes.push_back(bossevent::gendered(id));
  m_story = recordText(data, "story");
}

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
  wire("menuMC.btn_rewardList", [this] { openRewardList(); });
  wire("menuMC.btn_battle", [this] { openBattle(); });
  wire("menuMC.btn_training", [this] { openTraining(); });
  wire("menuMC.btn_milestone", [this] { openMilestones(); });
  wire("menuMC.btn_story", [this] { openStory(); });
  wire("menuMC.btn_gacha", [this] { openOver("SummerGacha"); });
  wire("menuMC.btn_minigame", [this] { openMinigame(); });
  wire("battleMC.heartBtn", [this] { refillQuestion(); });
  escapeKeys().addListener(part("battleMC"), [this] { closePanel("battleMC"); });
  escapeKeys().addListener(part("milestoneMC"), [this] { closeMilestones(); });
  escapeKeys().addListener(part("rewardListMC"), [this] { closeRewardList(); });
  escapeKeys().addListener(part("trainingMC"), [this] { closePanel("trainingMC"); });
  escapeKeys().addListener(part("storyMC"), [this] { part("storyMC")->setVisible(false); });
  escapeKeys().addListener(part("minigameCoverMC"), [this] {
    part("minigameCoverMC")->setVisible(false);
    m_minigameOpen = false;
  });
}

void SummerMenu::hidePanels() {
  for (std::string_view name : PANELS) part(name)->setVisible(false);
}

void SummerMenu::showMenu() { part("menuMC")->setVisible(true); }

void SummerMenu::closePanel(std::string_view name) {
  part(name)->setVisible(false);
  showMenu();
  if (name == "battleMC")
    for (int i = 0; i < BOSSES; ++i) part("battleMC.enemy_" + std::to_string(i))->setFilters({});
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
    if (auto popup = forget->lock()) escapeKeys().removeListener(popup.get());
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
  escapeKeys().addListener(popup, [weak] {
    auto c = weak.lock();
    if (!c || !c->btn_close()) return;
    platform::display::MouseEvent click { std::string(platform::display::MouseEvent::CLICK) };
    c->btn_close()->dispatchEvent(click);
  });
}

// --- the two energies ------------------------------------------------------------------------------------------

void SummerMenu::drawBattleHearts() { bossevent::drawHearts(part("battleMC"), "heart_", HEARTS, m_energy.value_or(0)); }

void SummerMenu::drawMinigameHearts() {
  bossevent::drawHearts(part("minigameCoverMC"), "heart_", HEARTS,
                        recordWhole(platform::at(minigameResponse, "energy")));
}

void SummerMenu::writeTokens() {
  const std::string tokens = std::to_string(Character::account_tokens.get());
  part<TextField>("battleMC.tokenTxt")->setText(tokens);
  part<TextField>("minigameCoverMC.tokenTxt")->setText(tokens);
}

// The cover open at the question decides which energy is refilled.
void SummerMenu::refillQuestion() { (m_minigameOpen ? m_minigameEnergy : m_battleEnergy)->ask(); }

// --- the bosses ------------------------------------------------------------------------------------------------

void SummerMenu::openBattle() {
  hidePanels();
  part("menuMC")->setVisible(false);
  part("battleMC")->setVisible(true);
  writeTokens();
  wire("battleMC.btn_close", [this] { closePanel("battleMC"); });
  wire("battleMC.btn_start", [this] { startBattle(); });
  wire("battleMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("battleMC.btn_recruit", [this] { openOver("Social"); });
  m_selected = 0;
  drawBoss();
  for (int i = 0; i < BOSSES; ++i) {
    const std::string figure = "battleMC.enemy_" + std::to_string(i);
    part(figure)->setFilters(i == 0 ? platform::display::FilterList { m_glow } : platform::display::FilterList {});
    part<TextField>(figure + ".txt_name")->setText(m_bosses[static_cast<size_t>(i)].name);
    wire(figure, [this, i] { selectBoss(i); });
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
  cover(true);
  bossevent::sendStart(shell(), *row, boss.ids.front(), 0, guard([this](const Value& reply) { onStart(reply); }));
}

void SummerMenu::onStart(const Value& raw) {
  cover(false);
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
  part("menuMC")->setVisible(false);
  part("milestoneMC")->setVisible(true);
  wire("milestoneMC.btn_close", [this] { closeMilestones(); });
  call(
      std::string(SERVICE) + ".getBonusRewards", Value::array(), [this](const Reply& reply) { onMilestones(reply); },
      bossevent::toldShort(shell()));
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(base + ".txt_requiredBattle")->setText(std::to_string(ms.requirement) + " Battles");
    drawSlot(base + ".iconMc", ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true);
  }
}

void SummerMenu::onMilestones(const Reply& reply) {
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>("milestoneMC.txt_draws")->setText("Battles: " + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string button = "milestoneMC.reward_" + std::to_string(i) + ".btn_claim";
    const bool claimable =
        !state->claimed[static_cast<size_t>(i)] && state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(button)->setVisible(claimable);
    if (claimable) wire(button, [this, i] { claim(i); });
  }
}

void SummerMenu::claim(int index) {
  call(
      std::string(SERVICE) + ".claimBonusRewards", Value::array({ index }),
      [this](const Reply& reply) {
        const auto reward = bossevent::rewardIds(reply, "reward");
        if (!reward) return shell().showMessage(reward.refusal());
        Character::addRewards(*reward);
        bossevent::refreshHud(shell());
        shell().giveReward(1, *reward, THEME);
        openMilestones();
      },
      bossevent::toldShort(shell(), { .cover = false, .single = true }));
}

void SummerMenu::closeMilestones() {
  closePanel("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part("milestoneMC.reward_" + std::to_string(i) + ".iconMc"));
}

// --- the reward list, training and the story -------------------------------------------------------------------

void SummerMenu::openRewardList() {
  part("rewardListMC")->setVisible(true);
  wire("rewardListMC.btn_close", [this] { closeRewardList(); });
  wire("rewardListMC.btn_mm", [this] { shell().loadPanel("Panels.MaterialMarket", false, std::string(RECORD)); });
  const auto record = GameData::get(RECORD);
  const Value& lists = record ? platform::at(*record, "rewards_preview") : Value::object();
  for (int r = 0; r < static_cast<int>(std::size(PREVIEW_KINDS)); ++r) {
    const std::vector<std::string> ids = recordTexts(platform::at(lists, PREVIEW_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < PREVIEW_ICONS; ++k) {
      const std::string slot = "rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k);
      part(slot)->setVisible(false);
      part<TextField>(slot + ".amountTxt")->setText("");
      if (static_cast<size_t>(k) < ids.size())
        drawSlot(slot, bossevent::gendered(ids[static_cast<size_t>(k)]), "", true);
    }
  }
}

void SummerMenu::closeRewardList() {
  part("rewardListMC")->setVisible(false);
  for (int r = 0; r < static_cast<int>(std::size(PREVIEW_KINDS)); ++r)
    for (int k = 0; k < PREVIEW_ICONS; ++k)
      bossevent::emptyPrize(part("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k)));
}

void SummerMenu::openTraining() {
  hidePanels();
  part("trainingMC")->setVisible(true);
  wire("trainingMC.btn_close", [this] { closePanel("trainingMC"); });
  const bool free = Character::account_type == 0;
  int highestOwned = -1;
  for (int row = 0; row < TRAINING_ROWS && static_cast<size_t>(row) < m_training->offers().size(); ++row)
    if (Character::hasSkill(m_training->offers()[static_cast<size_t>(row)].id) > 0) highestOwned = row;
  for (int row = 0; row < TRAINING_ROWS; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    auto rowArt = part<DisplayObjectContainer>(base + ".iconMC")->parent();
    const bool shown = static_cast<size_t>(row) < m_training->offers().size();
    if (rowArt) rowArt->setVisible(shown);
    if (!shown) continue;
    const Skill& s = m_training->offers()[static_cast<size_t>(row)];
    part<TextField>(base + ".txt_skill")->setText(s.name);
    part<TextField>(base + ".price_0")->setText(std::to_string(s.price[0]));
    part<TextField>(base + ".price_1")->setText(std::to_string(s.price[1]));
    part(base + ".tick")->setVisible(false);
    drawSlot(base + ".iconMC", s.id, "", false);
    part<TextField>(base + ".iconMC.ownedTxt")->setText("");
    wire(base + ".btn_emblem", [this] { shell().loadPanel("Panels.Recharge"); });
    wire(base + ".btn_buy_0", [this, row] { confirmBuy(row); });
    wire(base + ".btn_buy_1", [this, row] { confirmBuy(row); });
    // Every tier at or below the highest one owned has no buy button.
    const bool buyable = row > highestOwned;
    part(base + ".btn_buy_0")->setVisible(buyable && free);
    part(base + ".btn_emblem")->setVisible(buyable && free);
    part(base + ".btn_buy_1")->setVisible(buyable && !free);
    if (Character::hasSkill(s.id) > 0) {
      part(base + ".tick")->setVisible(true);
      auto owned = part<TextField>(base + ".iconMC.ownedTxt");
      owned->setVisible(true);
      owned->setText("Owned");
    }
  }
}

void SummerMenu::confirmBuy(int row) {
  const Skill& s = m_training->offers()[static_cast<size_t>(row)];
  const int64_t price = bossevent::TrainingChain::accountPrice(s);
  confirm(bossevent::TrainingChain::question(s, price), [this, row, price] { m_training->buy(row, price); });
}

void SummerMenu::openStory() {
  part("storyMC")->setVisible(true);
  part<TextField>("storyMC.txt_story")->setText(m_story);
  wire("storyMC.btn_close", [this] { part("storyMC")->setVisible(false); });
}

// --- the lantern minigame --------------------------------------------------------------------------------------

void SummerMenu::openMinigame() {
  call(
      std::string(SERVICE) + ".getMinigameData", Value::array(),
      [this](const Reply& reply) {
        const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
        if (!energy) return shell().showMessage(energy.refusal());
        minigameResponse = reply.raw();
        minigameResponse["energy"] = *energy;
        openCover();
      },
      bossevent::toldShort(shell()));
}

void SummerMenu::openCover() {
  m_minigameOpen = true;
  part("minigameCoverMC")->setVisible(true);
  part("minigameCoverMC.tutorialMC")->setVisible(false);
  wire("minigameCoverMC.btn_close", [this] {
    part("minigameCoverMC")->setVisible(false);
    m_minigameOpen = false;
  });
  wire("minigameCoverMC.tutorialMC.btn_close", [this] { part("minigameCoverMC.tutorialMC")->setVisible(false); });
  wire("minigameCoverMC.heartBtn", [this] { refillQuestion(); });
  wire("minigameCoverMC.btn_start", [this] { startMinigame(); });
  wire("minigameCoverMC.btn_tutorial", [this] { part("minigameCoverMC.tutorialMC")->setVisible(true); });
  wire("minigameCoverMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  writeTokens();
  drawMinigameHearts();
  for (int k = 0; k < PRIZES; ++k) {
    const std::string slot = "minigameCoverMC.iconMc_" + std::to_string(k);
    part(slot)->setVisible(false);
    if (static_cast<size_t>(k) < m_prizes.size()) drawSlot(slot, m_prizes[static_cast<size_t>(k)], "", true);
  }
}

void SummerMenu::startMinigame() {
  call(
      std::string(SERVICE) + ".startMinigame", Value::array(), [this](const Reply& reply) { onMinigameStart(reply); },
      bossevent::toldShort(shell()));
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
  show(childAt(""), true);
  drawMinigameHearts();
  openCover();
}

void SummerMenu::hideThisPanel() { show(childAt(""), false); }

// --- closing ---------------------------------------------------------------------------------------------------

void SummerMenu::teardown() {
  m_keep.reset();
  closeGame();
  m_bosses.clear();
  m_milestones.clear();
  minigameResponse = Value::object();
}

}  // namespace dw
