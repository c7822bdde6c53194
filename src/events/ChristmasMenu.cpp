#include "events/ChristmasMenu.h"

#include <cmath>

#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "components/SkillPreviewPane.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "events/PetFrenzy.h"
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

DW_REGISTER_FEATURE(ChristmasMenu::NAME, ChristmasMenu);

namespace {

using eventparts::NONE;
using eventparts::PRIZE;

// Every icon is a prize slot.
constexpr Screen::Part CARD[] = { { "enemyMC", Screen::Clip }, { "txt_name", Screen::Text } };
const PartsTable PARTS =
    PartsTable { { "menuMC", Screen::Holder } }
        .add({ { "btn_close" },
               { "btn_rewardList" },
               { "btn_milestone" },
               { "btn_battle" },
               { "btn_newYear" },
               { "btn_minigame" },
               { "btn_leaderboard" },
               { "btn_gacha" },
               { "btn_materialmarket" } },
             "menuMC")
        .add({ { "bossDetailMc", Screen::Holder }, { "bossDetailMc.btn_close" } })
        .rows("bossDetailMc.enemy_", ChristmasMenu::BOSSES, CARD)
        .add({ { "bossDetailMc.content", Screen::Holder } })
        .add({ { "btn_close" },
               { "btn_start" },
               { "heartBtn" },
               { "tokenTxt", Screen::Text },
               { "enemyMC", Screen::Clip },
               { "goldMc.txt", Screen::Text },
               { "xpMc.txt", Screen::Text },
               { "txt_level", Screen::Text },
               { "txt_name", Screen::Text },
               { "txt_description", Screen::Text } },
             "bossDetailMc.content")
        .rows("bossDetailMc.content.heart_", ChristmasMenu::BATTLE_HEARTS, NONE, Screen::Object)
        .rows("bossDetailMc.content.iconMc_", ChristmasMenu::BOSS_ICONS, PRIZE)
        .add({ { "milestoneMC", Screen::Holder },
               { "milestoneMC.btn_close" },
               { "milestoneMC.txt_draws", Screen::Text } })
        .rows("milestoneMC.reward_", ChristmasMenu::MILESTONES, eventparts::milestoneTier("lock"), Screen::Object)
        .add({ { "newYearMC", Screen::Holder }, { "newYearMC.btn_close" }, { "newYearMC.btn_claim" } })
        .rows("newYearMC.iconMc_", ChristmasMenu::NEW_YEAR_ICONS, PRIZE)
        .add({ { "minigameCoverMC", Screen::Holder } })
        .add({ { "btn_close" }, { "heartBtn" }, { "btn_start" }, { "getMoreBtn" }, { "tokenTxt", Screen::Text } },
             "minigameCoverMC")
        .rows("minigameCoverMC.heart_", ChristmasMenu::MINIGAME_HEARTS, NONE, Screen::Object)
        .rows("minigameCoverMC.iconMc_", 2, PRIZE)
        .add(eventparts::rewardList(bossevent::LIST_ROWS, bossevent::LIST_SLOTS))
        .add(eventparts::SKILL_PREVIEW);
DW_REGISTER_PARTS_UNDER(ChristmasMenu::NAME, "panelMC", PARTS);

constexpr std::string_view OVERLAYS[] = { "milestoneMC", "rewardListMC", "bossDetailMc",   "bossDetailMc.content",
                                          "previewMC",   "newYearMC",    "minigameCoverMC" };
constexpr std::string_view PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };
constexpr int PREVIEW_ICONS = 4;

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;
constexpr std::string_view THEME_MILESTONE = "winter", THEME_NEW_YEAR = "christmas";

bool isSkill(std::string_view id) { return id.find("skill_") != std::string_view::npos; }

}  // namespace

ChristmasMenu::ChristmasMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME,
             Options { .parts = PARTS, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }) {
  readRecord();
  m_battleEnergy = std::make_unique<bossevent::EnergyPage>(
      *this, bossevent::EnergyPage::Row { .service = std::string(SERVICE) }, [this](int64_t energy) {
        m_energy = energy;
        refilled();
      });
  m_minigameEnergy = std::make_unique<bossevent::EnergyPage>(
      *this, bossevent::EnergyPage::Row { .service = std::string(SERVICE), .method = "refillMinigameEnergy" },
      [this](int64_t energy) {
        minigameResponse["energy"] = energy;
        refilled();
      });
  // The close is there from the start: a refused first state call still leaves the way back to the village.
  wire("menuMC.btn_close", [this] { destroy(); });
  hideOverlays();
  auto pane = part<DisplayObjectContainer>("previewMC");
  part("previewMC.skillMc")->setScaleX(1.5);
  part("previewMC.skillMc")->setScaleY(1.5);
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell, events(), pane, "btn_close", "btn_replay", true);
  call(
      std::string(SERVICE) + ".getBattleData", Value::array(), [this](const Reply& reply) { onState(reply); },
      bossevent::toldShort(shell));
}

ChristmasMenu::~ChristmasMenu() = default;

void ChristmasMenu::readRecord() {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  m_bosses = bossevent::bossRows(data);
  for (const std::string& id : recordTexts(platform::at(data, "new_year")))
    m_newYear.push_back(bossevent::gendered(id));
  for (const std::string& id : recordTexts(platform::at(data, "minigame")))
    m_minigameIds.push_back(bossevent::gendered(id));
  m_milestones = bossevent::milestoneRows(data);
}

void ChristmasMenu::drawSlot(const std::string& path, const std::string& id, const std::string& amount,
                             bool ownership) {
  auto slot = part(path);
  slot->setVisible(true);
  bossevent::drawPrize(shell(), events(), slot, { id, amount, ownership },
                       [this](const std::string& shown) { preview(shown); });
  // Only skills are previewed here.
  part(path + ".btn_preview")->setVisible(isSkill(id));
}

// --- the state and the hub -------------------------------------------------------------------------------------

void ChristmasMenu::onState(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  if (m_bosses.size() < BOSSES || m_milestones.size() < MILESTONES)
    return shell().showMessage("The event's bosses and milestones could not be read. Nothing was changed.");
  m_energy = *energy;
  drawBattleHearts();
  hideOverlays();
  showHub();
  wire("menuMC.btn_rewardList", [this] { openRewardList(); });
  wire("menuMC.btn_milestone", [this] { openMilestones(); });
  wire("menuMC.btn_battle", [this] { openBossList(); });
  wire("menuMC.btn_newYear", [this] { openNewYear(); });
  wire("menuMC.btn_minigame", [this] { openMinigame(); });
  auto external = [this](const char* name) {
    m_keep = std::static_pointer_cast<ChristmasMenu>(shared_from_this());
    shell().loadExternalSwfPanel(name, name);
  };
  wire("menuMC.btn_leaderboard", [external] { external("Leaderboard"); });
  wire("menuMC.btn_gacha", [external] { external("ChristmasGacha"); });
  wire("menuMC.btn_materialmarket", [this] { shell().loadPanel("Panels.MaterialMarket"); });
}

void ChristmasMenu::hideOverlays() {
  for (std::string_view name : OVERLAYS) part(name)->setVisible(false);
}

void ChristmasMenu::showHub() { part("menuMC")->setVisible(true); }

void ChristmasMenu::openOverlay(std::string_view name) {
  hideOverlays();
  part("menuMC")->setVisible(false);
  part(name)->setVisible(true);
}

void ChristmasMenu::closeOverlay(std::string_view name) {
  part(name)->setVisible(false);
  showHub();
}

// --- the two energies ------------------------------------------------------------------------------------------

void ChristmasMenu::drawBattleHearts() {
  bossevent::drawHearts(part("bossDetailMc.content"), "heart_", BATTLE_HEARTS, m_energy.value_or(0));
}

void ChristmasMenu::drawMinigameHearts() {
  bossevent::drawHearts(part("minigameCoverMC"), "heart_", MINIGAME_HEARTS,
                        recordWhole(platform::at(minigameResponse, "energy")));
}

void ChristmasMenu::writeTokens() {
  const std::string tokens = std::to_string(Character::account_tokens.get());
  part<TextField>("bossDetailMc.content.tokenTxt")->setText(tokens);
  part<TextField>("minigameCoverMC.tokenTxt")->setText(tokens);
}

void ChristmasMenu::confirmRefill(Energy energy) {
  (energy == Energy::Minigame ? m_minigameEnergy : m_battleEnergy)->ask();
}

void ChristmasMenu::refilled() {
  writeTokens();
  drawBattleHearts();
  if (m_minigameFetched) drawMinigameHearts();
}

// --- the bosses ------------------------------------------------------------------------------------------------

void ChristmasMenu::openBossList() {
  openOverlay("bossDetailMc");
  wire("bossDetailMc.btn_close", [this] { closeOverlay("bossDetailMc"); });
  for (int i = 0; i < BOSSES; ++i) {
    const std::string card = "bossDetailMc.enemy_" + std::to_string(i);
    part<MovieClip>(card + ".enemyMC")->gotoAndStop(i + 1);
    part<TextField>(card + ".txt_name")->setText(m_bosses[static_cast<size_t>(i)].name);
    wire(card, [this, i] { openBoss(i); });
  }
}

void ChristmasMenu::openBoss(int index) {
  m_boss = index;
  const Boss& boss = m_bosses[static_cast<size_t>(index)];
  const std::string base = "bossDetailMc.content.";
  part("bossDetailMc.content")->setVisible(true);
  part<MovieClip>(base + "enemyMC")->gotoAndStop(index + 1);
  wire(base + "btn_close", [this] { part("bossDetailMc.content")->setVisible(false); });
  wire(base + "btn_start", [this] { startBattle(); });
  wire(base + "heartBtn", [this] { confirmRefill(Energy::Battle); });
  writeTokens();
  part<TextField>(base + "goldMc.txt")->setText(std::to_string(boss.gold));
  part<TextField>(base + "xpMc.txt")->setText(std::to_string(boss.xp));
  part<TextField>(base + "txt_level")->setText("Lv. " + std::to_string(boss.levelHigh));
  part<TextField>(base + "txt_name")->setText(boss.name);
  part<TextField>(base + "txt_description")->setText(boss.description);
  for (int j = 0; j < BOSS_ICONS; ++j) {
    const std::string slot = base + "iconMc_" + std::to_string(j);
    part(slot)->setVisible(false);
    part(slot + ".btn_preview")->setVisible(false);
    if (static_cast<size_t>(j) >= boss.rewards.size()) continue;
    drawSlot(slot, bossevent::gendered(boss.rewards[static_cast<size_t>(j)]), "", false);
    // A boss's drops show neither a preview nor "Owned".
    part(slot + ".btn_preview")->setVisible(false);
  }
  drawBattleHearts();
}

void ChristmasMenu::startBattle() {
  const Boss& boss = m_bosses[static_cast<size_t>(m_boss)];
  if (boss.ids.empty()) return shell().showMessage("The event's boss could not be read.");
  cover(true);
  bossevent::sendStart(shell(), SERVICE, boss.ids.front(), guard([this](const Value& reply) { onStart(reply); }));
}

void ChristmasMenu::onStart(const Value& raw) {
  cover(false);
  const std::string code = bossevent::acceptedCode(shell(), raw);
  if (code.empty()) return;
  auto keep = shared_from_this();
  const Boss boss = m_bosses[static_cast<size_t>(m_boss)];
  bossevent::startEventBattle(shell(), Character::is_christmas_event, code, boss.background, boss.ids);
  destroy();
}

// --- the battle milestones -------------------------------------------------------------------------------------

void ChristmasMenu::openMilestones() {
  openOverlay("milestoneMC");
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

void ChristmasMenu::onMilestones(const Reply& reply) {
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>("milestoneMC.txt_draws")->setText("Battles: " + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    const bool claimed = state->claimed[static_cast<size_t>(i)];
    const bool claimable = !claimed && state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(base + ".btn_claim")->setVisible(claimable);
    part(base + ".lock")->setVisible(!claimable && !claimed);
    if (claimable) wire(base + ".btn_claim", [this, i] { claim(i); });
  }
}

void ChristmasMenu::claim(int index) {
  if (m_claiming) return;
  m_claiming = true;
  call(
      std::string(SERVICE) + ".claimBonusRewards", Value::array({ index }),
      [this](const Reply& reply) {
        const auto reward = bossevent::rewardIds(reply, "reward");
        if (!reward) return shell().showMessage(reward.refusal());
        Character::addRewards(*reward);
        bossevent::refreshHud(shell());
        shell().giveReward(1, *reward, THEME_MILESTONE);
        openMilestones();
      },
      bossevent::toldShort(shell(), { .cover = false, .first = [this] { m_claiming = false; } }));
}

void ChristmasMenu::closeMilestones() {
  closeOverlay("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part("milestoneMC.reward_" + std::to_string(i) + ".iconMc"));
}

// --- the New Year gift -----------------------------------------------------------------------------------------

void ChristmasMenu::openNewYear() {
  openOverlay("newYearMC");
  wire("newYearMC.btn_close", [this] { closeOverlay("newYearMC"); });
  wire("newYearMC.btn_claim", [this] { claimNewYear(); });
  bool anyOwned = false;
  for (int i = 0; i < NEW_YEAR_ICONS; ++i) {
    const std::string slot = "newYearMC.iconMc_" + std::to_string(i);
    if (static_cast<size_t>(i) >= m_newYear.size()) {
      part(slot)->setVisible(false);
      continue;
    }
    const std::string& id = m_newYear[static_cast<size_t>(i)];
    drawSlot(slot, id, "", true);
    anyOwned = anyOwned || bossevent::owned(id);
  }
  for (const std::string& id : m_newYear) anyOwned = anyOwned || bossevent::owned(id);
  part("newYearMC.btn_claim")->setVisible(!anyOwned);
}

void ChristmasMenu::claimNewYear() {
  // The gift's refusal is told in the notice popup.
  call(std::string(NEW_YEAR_CLAIM), Value::array(),
       [this](const Reply& reply) {
         const auto rewards = bossevent::rewardIds(reply, "rewards");
         if (!rewards) return shell().getNotice(rewards.refusal());
         shell().giveReward(1, *rewards, THEME_NEW_YEAR);
         Character::addRewards(*rewards);
         openNewYear();
       },
       { .refused = [this](const Reply& reply) { shell().getNotice(bossevent::refusalText(reply)); }, .single = true });
}

// --- the slime minigame ----------------------------------------------------------------------------------------

void ChristmasMenu::openMinigame() {
  call(
      std::string(SERVICE) + ".getMinigameData", Value::array(),
      [this](const Reply& reply) {
        const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
        if (!energy) return shell().showMessage(energy.refusal());
        minigameResponse = reply.raw();
        minigameResponse["energy"] = *energy;
        m_minigameFetched = true;
        drawCover();
      },
      bossevent::toldShort(shell()));
}

void ChristmasMenu::drawCover() {
  m_coverOpen = true;
  part("minigameCoverMC")->setVisible(true);
  wire("minigameCoverMC.btn_close", [this] {
    m_coverOpen = false;
    part("minigameCoverMC")->setVisible(false);
  });
  wire("minigameCoverMC.heartBtn", [this] { confirmRefill(Energy::Minigame); });
  wire("minigameCoverMC.btn_start", [this] { startMinigame(); });
  wire("minigameCoverMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  writeTokens();
  drawMinigameHearts();
  for (int k = 0; k < 2; ++k) {
    const std::string slot = "minigameCoverMC.iconMc_" + std::to_string(k);
    if (static_cast<size_t>(k) < m_minigameIds.size())
      drawSlot(slot, m_minigameIds[static_cast<size_t>(k)], "", true);
    else
      part(slot)->setVisible(false);
  }
}

void ChristmasMenu::startMinigame() {
  call(
      std::string(SERVICE) + ".startMinigame", Value::array(), [this](const Reply& reply) { onMinigameStart(reply); },
      bossevent::toldShort(shell()));
}

void ChristmasMenu::onMinigameStart(const Reply& reply) {
  const std::string code = reply.text("code");
  if (code.empty())
    return shell().showMessage("The server's reply could not be used (it holds no game). Nothing was changed.");
  closeGame();
  Character::battle_code = code;
  auto self = std::static_pointer_cast<ChristmasMenu>(shared_from_this());
  std::shared_ptr<MinigameHost> host(self, static_cast<MinigameHost*>(this));
  main& m = shell();
  m_game = std::make_shared<PetFrenzy>(m, host, m.makeArt(PetFrenzy::NAME),
                                       [&m](std::string_view name) { return m.makeArt(name); });
  m.loader()->addChild(m_game);
  hideThisPanel();
}

void ChristmasMenu::closeGame() {
  if (!m_game) return;
  m_game->destroy();
  m_game.reset();
}

void ChristmasMenu::showThisPanel() {
  if (destroyed()) return;
  art()->setVisible(true);
  drawMinigameHearts();
}

void ChristmasMenu::hideThisPanel() { art()->setVisible(false); }

// --- the reward preview list and the skill preview -------------------------------------------------------------

void ChristmasMenu::openRewardList() {
  openOverlay("rewardListMC");
  wire("rewardListMC.btn_close", [this] { closeRewardList(); });
  wire("rewardListMC.btn_mm", [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const auto record = GameData::get(RECORD);
  const Value& lists = record ? platform::at(*record, "rewards_preview") : Value::object();
  for (int r = 0; r < static_cast<int>(std::size(PREVIEW_KINDS)); ++r) {
    const std::vector<std::string> ids = recordTexts(platform::at(lists, PREVIEW_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < PREVIEW_ICONS; ++k) {
      const std::string slot = "rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k);
      part(slot + ".btn_preview")->setVisible(false);
      if (static_cast<size_t>(k) < ids.size())
        drawSlot(slot, bossevent::gendered(ids[static_cast<size_t>(k)]), "", true);
      else
        part(slot)->setVisible(false);
    }
  }
}

void ChristmasMenu::closeRewardList() {
  closeOverlay("rewardListMC");
  for (int r = 0; r < static_cast<int>(std::size(PREVIEW_KINDS)); ++r)
    for (int k = 0; k < PREVIEW_ICONS; ++k)
      bossevent::emptyPrize(part("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k)));
}

void ChristmasMenu::preview(const std::string& id) {
  if (!isSkill(id) || !m_skillPreview) return;
  part("previewMC")->setVisible(true);
  m_skillPreview->play(id);
}

// --- closing ---------------------------------------------------------------------------------------------------

void ChristmasMenu::teardown() {
  m_keep.reset();
  closeGame();
  m_skillPreview.reset();
  m_bosses.clear();
  m_milestones.clear();
  minigameResponse = Value::object();
}

}  // namespace dw
