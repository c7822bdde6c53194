#include "events/ChristmasMenu.h"

#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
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

// clang-format off
#define DW_CARD(N)                                                                       \
  { "panelMC.bossDetailMc.enemy_" #N, Screen::Holder, Screen::REQUIRED },                 \
  { "panelMC.bossDetailMc.enemy_" #N ".enemyMC", Screen::Clip, Screen::REQUIRED },        \
  { "panelMC.bossDetailMc.enemy_" #N ".txt_name", Screen::Text, Screen::REQUIRED }
#define DW_MILESTONE(N)                                                                     \
  { "panelMC.milestoneMC.reward_" #N ".txt_requiredBattle", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".btn_claim", Screen::Object, Screen::REQUIRED },       \
  { "panelMC.milestoneMC.reward_" #N ".lock", Screen::Object, Screen::REQUIRED },            \
  DW_PRIZE("milestoneMC.reward_" #N ".iconMc")
#define DW_LIST_ROW(N)                                                                      \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_0"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_1"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_2"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_3")
#define DW_DETAIL_HEART(N) DW_BUTTON("bossDetailMc.content.heart_" #N)
#define DW_COVER_HEART(N) DW_BUTTON("minigameCoverMC.heart_" #N)
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("menuMC.btn_close"), DW_BUTTON("menuMC.btn_rewardList"), DW_BUTTON("menuMC.btn_milestone"),
  DW_BUTTON("menuMC.btn_battle"), DW_BUTTON("menuMC.btn_newYear"), DW_BUTTON("menuMC.btn_minigame"),
  DW_BUTTON("menuMC.btn_leaderboard"), DW_BUTTON("menuMC.btn_gacha"), DW_BUTTON("menuMC.btn_materialmarket"),
  { "panelMC.bossDetailMc", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("bossDetailMc.btn_close"),
  DW_CARD(0), DW_CARD(1), DW_CARD(2),
  { "panelMC.bossDetailMc.content", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("bossDetailMc.content.btn_close"), DW_BUTTON("bossDetailMc.content.btn_start"),
  DW_BUTTON("bossDetailMc.content.heartBtn"),
  DW_DETAIL_HEART(0), DW_DETAIL_HEART(1), DW_DETAIL_HEART(2), DW_DETAIL_HEART(3), DW_DETAIL_HEART(4),
  DW_DETAIL_HEART(5), DW_DETAIL_HEART(6), DW_DETAIL_HEART(7), DW_DETAIL_HEART(8), DW_DETAIL_HEART(9),
  { "panelMC.bossDetailMc.content.tokenTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.enemyMC", Screen::Clip, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.goldMc.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.xpMc.txt", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.txt_level", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.txt_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.bossDetailMc.content.txt_description", Screen::Text, Screen::REQUIRED },
  DW_PRIZE("bossDetailMc.content.iconMc_0"), DW_PRIZE("bossDetailMc.content.iconMc_1"),
  DW_PRIZE("bossDetailMc.content.iconMc_2"), DW_PRIZE("bossDetailMc.content.iconMc_3"),
  DW_PRIZE("bossDetailMc.content.iconMc_4"),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("milestoneMC.btn_close"),
  { "panelMC.milestoneMC.txt_draws", Screen::Text, Screen::REQUIRED },
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3),
  DW_MILESTONE(4), DW_MILESTONE(5), DW_MILESTONE(6), DW_MILESTONE(7),
  { "panelMC.newYearMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("newYearMC.btn_close"), DW_BUTTON("newYearMC.btn_claim"),
  DW_PRIZE("newYearMC.iconMc_0"), DW_PRIZE("newYearMC.iconMc_1"), DW_PRIZE("newYearMC.iconMc_2"),
  { "panelMC.minigameCoverMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("minigameCoverMC.btn_close"), DW_BUTTON("minigameCoverMC.heartBtn"),
  DW_BUTTON("minigameCoverMC.btn_start"), DW_BUTTON("minigameCoverMC.getMoreBtn"),
  { "panelMC.minigameCoverMC.tokenTxt", Screen::Text, Screen::REQUIRED },
  DW_COVER_HEART(0), DW_COVER_HEART(1), DW_COVER_HEART(2), DW_COVER_HEART(3),
  DW_COVER_HEART(4), DW_COVER_HEART(5), DW_COVER_HEART(6), DW_COVER_HEART(7),
  DW_PRIZE("minigameCoverMC.iconMc_0"), DW_PRIZE("minigameCoverMC.iconMc_1"),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("rewardListMC.btn_close"), DW_BUTTON("rewardListMC.btn_mm"),
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
  { "panelMC.previewMC", Screen::Holder, Screen::REQUIRED },
  DW_BUTTON("previewMC.btn_close"), DW_BUTTON("previewMC.btn_replay"),
  { "panelMC.previewMC.skillMc", Screen::Holder, Screen::REQUIRED },
};
#undef DW_CARD
#undef DW_MILESTONE
#undef DW_LIST_ROW
#undef DW_DETAIL_HEART
#undef DW_COVER_HEART
// clang-format on
DW_REGISTER_PARTS(ChristmasMenu::NAME, PARTS);

constexpr std::string_view OVERLAYS[] = { "milestoneMC", "rewardListMC", "bossDetailMc",   "bossDetailMc.content",
                                          "previewMC",   "newYearMC",    "minigameCoverMC" };
constexpr std::string_view PREVIEW_KINDS[] = { "hair", "set", "back", "weapon", "skill" };
constexpr int PREVIEW_ICONS = 4;

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;
constexpr std::string_view THEME_MILESTONE = "winter", THEME_NEW_YEAR = "christmas";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
std::string p(std::string_view path) { return "panelMC." + std::string(path); }
bool isSkill(std::string_view id) { return id.find("skill_") != std::string_view::npos; }

}  // namespace

ChristmasMenu::ChristmasMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventCallScreen(&shell, NAME, artOf(movie), PARTS) {
  readRecord();
  shell.handleVillageHUDVisibility(false);
  // The close is there from the start: a refused first state call still leaves the way back to the village.
  wire(p("menuMC.btn_close"), [this] { destroy(); });
  hideOverlays();
  auto pane = part<DisplayObjectContainer>(p("previewMC"));
  part(p("previewMC.skillMc"))->setScaleX(1.5);
  part(p("previewMC.skillMc"))->setScaleY(1.5);
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell, events(), pane, "btn_close", "btn_replay");
  ask(std::string(SERVICE) + ".getBattleData", Value::array(), [this](const Reply& reply) { onState(reply); });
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
  wire(p("menuMC.btn_rewardList"), [this] { openRewardList(); });
  wire(p("menuMC.btn_milestone"), [this] { openMilestones(); });
  wire(p("menuMC.btn_battle"), [this] { openBossList(); });
  wire(p("menuMC.btn_newYear"), [this] { openNewYear(); });
  wire(p("menuMC.btn_minigame"), [this] { openMinigame(); });
  auto external = [this](const char* name) {
    m_keep = std::static_pointer_cast<ChristmasMenu>(shared_from_this());
    shell().loadExternalSwfPanel(name, name);
  };
  wire(p("menuMC.btn_leaderboard"), [external] { external("Leaderboard"); });
  wire(p("menuMC.btn_gacha"), [external] { external("ChristmasGacha"); });
  wire(p("menuMC.btn_materialmarket"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
}

void ChristmasMenu::hideOverlays() {
  for (std::string_view name : OVERLAYS) part(p(name))->setVisible(false);
}

void ChristmasMenu::showHub() { part(p("menuMC"))->setVisible(true); }

void ChristmasMenu::openOverlay(std::string_view name) {
  hideOverlays();
  part(p("menuMC"))->setVisible(false);
  part(p(name))->setVisible(true);
}

void ChristmasMenu::closeOverlay(std::string_view name) {
  part(p(name))->setVisible(false);
  showHub();
}

// --- the two energies ------------------------------------------------------------------------------------------

void ChristmasMenu::drawBattleHearts() {
  bossevent::drawHearts(part(p("bossDetailMc.content")), "heart_", BATTLE_HEARTS, m_energy.value_or(0));
}

void ChristmasMenu::drawMinigameHearts() {
  bossevent::drawHearts(part(p("minigameCoverMC")), "heart_", MINIGAME_HEARTS,
                        recordWhole(platform::at(minigameResponse, "energy")));
}

void ChristmasMenu::writeTokens() {
  const std::string tokens = std::to_string(Character::account_tokens.get());
  part<TextField>(p("bossDetailMc.content.tokenTxt"))->setText(tokens);
  part<TextField>(p("minigameCoverMC.tokenTxt"))->setText(tokens);
}

void ChristmasMenu::confirmRefill(Energy energy) {
  shell().showConfirmation("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?",
                           guard([this, energy] { refill(energy); }));
}

void ChristmasMenu::refill(Energy energy) {
  const std::string method = energy == Energy::Minigame ? ".refillMinigameEnergy" : ".refillEnergy";
  ask(std::string(SERVICE) + method, Value::array(), [this, energy](const Reply& reply) {
    const auto got = reply.read([](Figures& f) { return f.get("energy", range::count); });
    if (!got) return shell().showMessage(got.refusal());
    if (energy == Energy::Minigame)
      minigameResponse["energy"] = *got;
    else
      m_energy = *got;
    Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
    writeTokens();
    refreshHud();
    drawBattleHearts();
    if (m_minigameFetched) drawMinigameHearts();
  });
}

// --- the bosses ------------------------------------------------------------------------------------------------

void ChristmasMenu::openBossList() {
  openOverlay("bossDetailMc");
  wire(p("bossDetailMc.btn_close"), [this] { closeOverlay("bossDetailMc"); });
  for (int i = 0; i < BOSSES; ++i) {
    const std::string card = "bossDetailMc.enemy_" + std::to_string(i);
    part<MovieClip>(p(card + ".enemyMC"))->gotoAndStop(i + 1);
    part<TextField>(p(card + ".txt_name"))->setText(m_bosses[static_cast<size_t>(i)].name);
    wire(p(card), [this, i] { openBoss(i); });
  }
}

void ChristmasMenu::openBoss(int index) {
  m_boss = index;
  const Boss& boss = m_bosses[static_cast<size_t>(index)];
  const std::string base = "bossDetailMc.content.";
  part(p("bossDetailMc.content"))->setVisible(true);
  part<MovieClip>(p(base + "enemyMC"))->gotoAndStop(index + 1);
  wire(p(base + "btn_close"), [this] { part(p("bossDetailMc.content"))->setVisible(false); });
  wire(p(base + "btn_start"), [this] { startBattle(); });
  wire(p(base + "heartBtn"), [this] { confirmRefill(Energy::Battle); });
  writeTokens();
  part<TextField>(p(base + "goldMc.txt"))->setText(std::to_string(boss.gold));
  part<TextField>(p(base + "xpMc.txt"))->setText(std::to_string(boss.xp));
  part<TextField>(p(base + "txt_level"))->setText("Lv. " + std::to_string(boss.levelHigh));
  part<TextField>(p(base + "txt_name"))->setText(boss.name);
  part<TextField>(p(base + "txt_description"))->setText(boss.description);
  for (int j = 0; j < BOSS_ICONS; ++j) {
    const std::string slot = p(base + "iconMc_" + std::to_string(j));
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
  overlay(true);
  bossevent::sendStart(shell(), SERVICE, boss.ids.front(), guard([this](const Value& reply) { onStart(reply); }));
}

void ChristmasMenu::onStart(const Value& raw) {
  overlay(false);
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
  wire(p("milestoneMC.btn_close"), [this] { closeMilestones(); });
  ask(std::string(SERVICE) + ".getBonusRewards", Value::array(), [this](const Reply& reply) { onMilestones(reply); });
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    part<TextField>(p(base + ".txt_requiredBattle"))->setText(std::to_string(ms.requirement) + " Battles");
    drawSlot(p(base + ".iconMc"), ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true);
  }
}

void ChristmasMenu::onMilestones(const Reply& reply) {
  const auto state = bossevent::battleMilestones(reply, MILESTONES);
  if (!state) return shell().showMessage(state.refusal());
  part<TextField>(p("milestoneMC.txt_draws"))->setText("Battles: " + std::to_string(state->battles));
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string base = "milestoneMC.reward_" + std::to_string(i);
    const bool claimed = state->claimed[static_cast<size_t>(i)];
    const bool claimable = !claimed && state->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(p(base + ".btn_claim"))->setVisible(claimable);
    part(p(base + ".lock"))->setVisible(!claimable && !claimed);
    if (claimable) wire(p(base + ".btn_claim"), [this, i] { claim(i); });
  }
}

void ChristmasMenu::claim(int index) {
  if (m_claiming) return;
  m_claiming = true;
  shell().amf_manager->service(std::string(SERVICE) + ".claimBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& raw) {
                                 m_claiming = false;
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 const auto reward = bossevent::rewardIds(reply, "reward");
                                 if (!reward) return shell().showMessage(reward.refusal());
                                 Character::addRewards(*reward);
                                 refreshHud();
                                 shell().giveReward(1, *reward, THEME_MILESTONE);
                                 openMilestones();
                               }));
}

void ChristmasMenu::closeMilestones() {
  closeOverlay("milestoneMC");
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part(p("milestoneMC.reward_" + std::to_string(i) + ".iconMc")));
}

// --- the New Year gift -----------------------------------------------------------------------------------------

void ChristmasMenu::openNewYear() {
  openOverlay("newYearMC");
  wire(p("newYearMC.btn_close"), [this] { closeOverlay("newYearMC"); });
  wire(p("newYearMC.btn_claim"), [this] { claimNewYear(); });
  bool anyOwned = false;
  for (int i = 0; i < NEW_YEAR_ICONS; ++i) {
    const std::string slot = p("newYearMC.iconMc_" + std::to_string(i));
    if (static_cast<size_t>(i) >= m_newYear.size()) {
      part(slot)->setVisible(false);
      continue;
    }
    const std::string& id = m_newYear[static_cast<size_t>(i)];
    drawSlot(slot, id, "", true);
    anyOwned = anyOwned || bossevent::owned(id);
  }
  for (const std::string& id : m_newYear) anyOwned = anyOwned || bossevent::owned(id);
  part(p("newYearMC.btn_claim"))->setVisible(!anyOwned);
}

void ChristmasMenu::claimNewYear() {
  overlay(true);
  shell().amf_manager->service(std::string(NEW_YEAR_CLAIM), Value::array({ Character::char_id, Character::sessionkey }),
                               guard([this](const Value& raw) {
                                 overlay(false);
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().getNotice(bossevent::refusalText(reply));
                                 const auto rewards = bossevent::rewardIds(reply, "rewards");
                                 if (!rewards) return shell().getNotice(rewards.refusal());
                                 shell().giveReward(1, *rewards, THEME_NEW_YEAR);
                                 Character::addRewards(*rewards);
                                 openNewYear();
                               }));
}

// --- the slime minigame ----------------------------------------------------------------------------------------

void ChristmasMenu::openMinigame() {
  ask(std::string(SERVICE) + ".getMinigameData", Value::array(), [this](const Reply& reply) {
    const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
    if (!energy) return shell().showMessage(energy.refusal());
    minigameResponse = reply.raw();
    minigameResponse["energy"] = *energy;
    m_minigameFetched = true;
    drawCover();
  });
}

void ChristmasMenu::drawCover() {
  m_coverOpen = true;
  part(p("minigameCoverMC"))->setVisible(true);
  wire(p("minigameCoverMC.btn_close"), [this] {
    m_coverOpen = false;
    part(p("minigameCoverMC"))->setVisible(false);
  });
  wire(p("minigameCoverMC.heartBtn"), [this] { confirmRefill(Energy::Minigame); });
  wire(p("minigameCoverMC.btn_start"), [this] { startMinigame(); });
  wire(p("minigameCoverMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  writeTokens();
  drawMinigameHearts();
  for (int k = 0; k < 2; ++k) {
    const std::string slot = p("minigameCoverMC.iconMc_" + std::to_string(k));
    if (static_cast<size_t>(k) < m_minigameIds.size())
      drawSlot(slot, m_minigameIds[static_cast<size_t>(k)], "", true);
    else
      part(slot)->setVisible(false);
  }
}

void ChristmasMenu::startMinigame() {
  ask(std::string(SERVICE) + ".startMinigame", Value::array(), [this](const Reply& reply) { onMinigameStart(reply); });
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
  wire(p("rewardListMC.btn_close"), [this] { closeRewardList(); });
  wire(p("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  const auto record = GameData::get(RECORD);
  const Value& lists = record ? platform::at(*record, "rewards_preview") : Value::object();
  for (int r = 0; r < static_cast<int>(std::size(PREVIEW_KINDS)); ++r) {
    const std::vector<std::string> ids = recordTexts(platform::at(lists, PREVIEW_KINDS[static_cast<size_t>(r)]));
    for (int k = 0; k < PREVIEW_ICONS; ++k) {
      const std::string slot = p("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k));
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
      bossevent::emptyPrize(part(p("rewardListMC.item_" + std::to_string(r) + ".iconMC_" + std::to_string(k))));
}

void ChristmasMenu::preview(const std::string& id) {
  if (!isSkill(id) || !m_skillPreview) return;
  part(p("previewMC"))->setVisible(true);
  m_skillPreview->play(id);
}

// --- closing ---------------------------------------------------------------------------------------------------

void ChristmasMenu::teardown() {
  auto keepAlive = shared_from_this();
  m_keep.reset();
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  closeGame();
  m_skillPreview.reset();
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  GF::removeAllChild(part("panelMC").get());
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  m_bosses.clear();
  m_milestones.clear();
  minigameResponse = Value::object();
}

}  // namespace dw
