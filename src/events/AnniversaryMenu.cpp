#include "events/AnniversaryMenu.h"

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
#include "events/AnniversaryParts.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using anniversary::numbered;
using anniversary::p;
using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(AnniversaryMenu::NAME, AnniversaryMenu);

namespace {

// clang-format off
#define DW_FIVE(PATH) DW_PRIZE(PATH "0"), DW_PRIZE(PATH "1"), DW_PRIZE(PATH "2"), DW_PRIZE(PATH "3"), DW_PRIZE(PATH "4")
#define DW_MILESTONE(N)                                                                      \
  { "panelMC.milestoneMC.reward_" #N, Screen::Holder, Screen::REQUIRED },                     \
  { "panelMC.milestoneMC.reward_" #N ".txt_requiredBattle", Screen::Text, Screen::REQUIRED }, \
  { "panelMC.milestoneMC.reward_" #N ".btn_claim", Screen::Object, Screen::REQUIRED },        \
  { "panelMC.milestoneMC.reward_" #N ".lock", Screen::Object, Screen::REQUIRED },             \
  DW_PRIZE("milestoneMC.reward_" #N ".iconMc")
#define DW_LIST_ROW(N)                                                                      \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_0"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_1"), \
  DW_PRIZE("rewardListMC.item_" #N ".iconMC_2"), DW_PRIZE("rewardListMC.item_" #N ".iconMC_3")
#define DW_OBJ(PATH) { "panelMC." PATH, Screen::Object, Screen::REQUIRED }
#define DW_TXT(PATH) { "panelMC." PATH, Screen::Text, Screen::REQUIRED }
#define DW_BOSS_HEARTS(A, B, C, D) DW_OBJ("bossDetailMc.energyMC.heart_" #A), DW_OBJ("bossDetailMc.energyMC.heart_" #B), \
  DW_OBJ("bossDetailMc.energyMC.heart_" #C), DW_OBJ("bossDetailMc.energyMC.heart_" #D)
#define DW_COVER_HEARTS(A, B, C, D) DW_OBJ("minigameCoverMC.heart_" #A), DW_OBJ("minigameCoverMC.heart_" #B), \
  DW_OBJ("minigameCoverMC.heart_" #C), DW_OBJ("minigameCoverMC.heart_" #D)
#define DW_WISH(N) DW_PRIZE("wishingTreeMC.rewardListMC.IconMc_" #N)
#define DW_TIER(N)                                                           \
  { "panelMC.spendingMC.IconMc_" #N, Screen::Holder, Screen::REQUIRED },      \
  DW_TXT("spendingMC.IconMc_" #N ".tokenTxt"),                                \
  DW_OBJ("spendingMC.IconMc_" #N ".claimBtn"),                                \
  DW_TXT("spendingMC.IconMc_" #N ".claimBtn.txt"),                            \
  DW_OBJ("spendingMC.IconMc_" #N ".IconMc.lockMC"),                           \
  DW_OBJ("spendingMC.IconMc_" #N ".IconMc.tickMC"),                           \
  DW_PRIZE("spendingMC.IconMc_" #N ".IconMc")
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.menuMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("menuMC.btn_close"), DW_OBJ("menuMC.btn_rewardList"), DW_OBJ("menuMC.btn_sento"),
  DW_OBJ("menuMC.btn_milestone"), DW_OBJ("menuMC.btn_battle"), DW_OBJ("menuMC.btn_minigame"),
  DW_OBJ("menuMC.btn_specialBattle"), DW_OBJ("menuMC.btn_leaderboard"), DW_OBJ("menuMC.btn_gacha"),
  DW_OBJ("menuMC.btn_spending"), DW_OBJ("menuMC.btn_wishingTree"),
  { "panelMC.bossDetailMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.bossDetailMc.enemyMC", Screen::Clip, Screen::REQUIRED },
  DW_TXT("bossDetailMc.txt_name"), DW_TXT("bossDetailMc.goldMc.txt"), DW_TXT("bossDetailMc.xpMc.txt"),
  DW_TXT("bossDetailMc.tokenTxt"), DW_TXT("bossDetailMc.txt_refresh"), DW_OBJ("bossDetailMc.btn_help"),
  DW_OBJ("bossDetailMc.btn_refresh"), DW_OBJ("bossDetailMc.btn_start"), DW_OBJ("bossDetailMc.btn_close"),
  { "panelMC.bossDetailMc.energyMC", Screen::Holder, Screen::REQUIRED },
  DW_BOSS_HEARTS(0, 1, 2, 3), DW_BOSS_HEARTS(4, 5, 6, 7), DW_BOSS_HEARTS(8, 9, 10, 11),
  DW_OBJ("bossDetailMc.energyMC.heartBtn"),
  DW_FIVE("bossDetailMc.iconMc_"),
  { "panelMC.specialBossDetailMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.specialBossDetailMc.enemyMC", Screen::Clip, Screen::REQUIRED },
  DW_TXT("specialBossDetailMc.goldMc.txt"), DW_TXT("specialBossDetailMc.xpMc.txt"),
  DW_OBJ("specialBossDetailMc.btn_start"), DW_OBJ("specialBossDetailMc.btn_close"),
  DW_FIVE("specialBossDetailMc.iconMc_"),
  { "panelMC.milestoneMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("milestoneMC.btn_close"), DW_TXT("milestoneMC.txt_draws"),
  DW_MILESTONE(0), DW_MILESTONE(1), DW_MILESTONE(2), DW_MILESTONE(3),
  DW_MILESTONE(4), DW_MILESTONE(5), DW_MILESTONE(6), DW_MILESTONE(7),
  { "panelMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("rewardListMC.btn_close"), DW_OBJ("rewardListMC.btn_mm"),
  DW_LIST_ROW(0), DW_LIST_ROW(1), DW_LIST_ROW(2), DW_LIST_ROW(3), DW_LIST_ROW(4),
  { "panelMC.minigameCoverMC", Screen::Holder, Screen::REQUIRED },
  DW_TXT("minigameCoverMC.txt_desc"), DW_TXT("minigameCoverMC.tokenTxt"), DW_OBJ("minigameCoverMC.btn_start"),
  DW_OBJ("minigameCoverMC.btn_close"), DW_OBJ("minigameCoverMC.heartBtn"), DW_OBJ("minigameCoverMC.getMoreBtn"),
  DW_COVER_HEARTS(0, 1, 2, 3), DW_COVER_HEARTS(4, 5, 6, 7),
  DW_FIVE("minigameCoverMC.iconMc_"), DW_PRIZE("minigameCoverMC.iconMc_5"),
  { "panelMC.wishingTreeMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("wishingTreeMC.btn_close"), DW_OBJ("wishingTreeMC.btn_claim"), DW_OBJ("wishingTreeMC.btn_rewardList"),
  { "panelMC.wishingTreeMC.rewardMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("wishingTreeMC.rewardMC.btn_confirm"), DW_PRIZE("wishingTreeMC.rewardMC.IconMc"),
  { "panelMC.wishingTreeMC.rewardListMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("wishingTreeMC.rewardListMC.btn_close"),
  DW_WISH(0), DW_WISH(1), DW_WISH(2), DW_WISH(3), DW_WISH(4), DW_WISH(5),
  DW_WISH(6), DW_WISH(7), DW_WISH(8), DW_WISH(9), DW_WISH(10), DW_WISH(11),
  { "panelMC.spendingMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("spendingMC.btnClose"), DW_TXT("spendingMC.tokenTxt"),
  DW_TIER(0), DW_TIER(1), DW_TIER(2), DW_TIER(3), DW_TIER(4), DW_TIER(5), DW_TIER(6),
  DW_TIER(7), DW_TIER(8), DW_TIER(9), DW_TIER(10), DW_TIER(11), DW_TIER(12),
  { "panelMC.previewMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("previewMC.btn_close"), DW_OBJ("previewMC.btn_replay"),
  { "panelMC.previewMC.skillMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.previewItemMC", Screen::Holder, Screen::REQUIRED },
  DW_OBJ("previewItemMC.btn_close"),
  { "panelMC.previewItemMC.char_mc", Screen::Holder, Screen::REQUIRED },
};
#undef DW_FIVE
#undef DW_MILESTONE
#undef DW_LIST_ROW
#undef DW_OBJ
#undef DW_TXT
#undef DW_BOSS_HEARTS
#undef DW_COVER_HEARTS
#undef DW_WISH
#undef DW_TIER
// clang-format on
DW_REGISTER_PARTS(AnniversaryMenu::NAME, PARTS);

// The ten parts that "hide all" hides.
constexpr std::string_view ALL_PARTS[] = { "wishingTreeMC",       "spendingMC",   "milestoneMC", "rewardListMC",
                                           "specialBossDetailMc", "bossDetailMc", "previewMC",   "previewItemMC",
                                           "minigameCoverMC",     "menuMC" };
constexpr size_t MOST_ENTRIES = 100;

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

}  // namespace

AnniversaryMenu::AnniversaryMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : EventCallScreen(&shell, NAME, artOf(movie), PARTS) {
  readRecord();
  shell.handleVillageHUDVisibility(false);
  // Until the state has come only the close is wired: a refused first call still leaves the way back.
  hideAll();
  part(p("menuMC"))->setVisible(true);
  wire(p("menuMC.btn_close"), [this] { destroy(); });
  ask(std::string(SERVICE) + ".getBattleData", Value::array(), [this](const Reply& reply) { onState(reply); });
}

AnniversaryMenu::~AnniversaryMenu() = default;

int64_t AnniversaryMenu::figureOf(const std::string& formula) {
  const double figure =
      Util::calculateFromString(formula, Value { { "level", Character::intOf(Character::character_lvl) } });
  return std::isfinite(figure) ? static_cast<int64_t>(std::trunc(figure)) : 0;
}

void AnniversaryMenu::readRecord() {
  const auto record = GameData::get(RECORD);
  const Value empty = Value::object();
  const Value& data = record ? *record : empty;
  if (const Value& bosses = platform::at(data, "bosses"); bosses.is_object())
    for (const auto& item : bosses.items()) {
      const Value& block = item.value();
      m_bosses[item.key()] = { anniversary::texts(platform::at(block, "id")),
                               anniversary::textAt(block, "name"),
                               anniversary::textAt(block, "gold"),
                               anniversary::textAt(block, "xp"),
                               anniversary::textAt(block, "background"),
                               anniversary::texts(platform::at(block, "rewards")) };
    }
  for (const std::string& id : anniversary::texts(platform::at(data, "minigame")))
    m_minigameIds.push_back(bossevent::gendered(id));
  for (const std::string& id : anniversary::texts(platform::at(data, "wishing_tree")))
    m_wishIds.push_back(bossevent::gendered(id));
  m_milestones = anniversary::rows(platform::at(data, "milestone_battle"));
  m_spendingRows = anniversary::rows(platform::at(data, "spending"));
}

void AnniversaryMenu::writeTokens() {
  const std::string tokens = std::to_string(Character::account_tokens.get());
  part<TextField>(p("bossDetailMc.tokenTxt"))->setText(tokens);
  part<TextField>(p("minigameCoverMC.tokenTxt"))->setText(tokens);
}

void AnniversaryMenu::hideAll() {
  for (std::string_view name : ALL_PARTS) part(p(name))->setVisible(false);
}

// --- the event state and the hub page --------------------------------------------------------------------------

void AnniversaryMenu::onState(const Reply& reply) {
  const auto state = reply.read([](Figures& f) {
    BattleState s { f.get("energy", range::count), {} };
    return s;
  });
  if (!state) return shell().showMessage(state.refusal());
  BattleState s = *state;
  s.enemy = reply.text("enemy");
  m_battle = s;
  drawBattleHearts();
  showMenu();
  wire(p("menuMC.btn_battle"), [this] { openBossDetail(); });
  wire(p("menuMC.btn_specialBattle"), [this] { openSpecialDetail(); });
  wire(p("menuMC.btn_milestone"), [this] { openMilestones(); });
  wire(p("menuMC.btn_rewardList"), [this] { openRewardList(); });
  wire(p("menuMC.btn_minigame"), [this] { askMinigame(); });
  wire(p("menuMC.btn_wishingTree"), [this] { openWishingTree(); });
  wire(p("menuMC.btn_spending"), [this] { openSpending(); });
  wire(p("menuMC.btn_sento"), [this] { shell().loadExternalSwfPanel("AnniversarySento", "AnniversarySento"); });
  wire(p("menuMC.btn_leaderboard"), [this] { shell().loadExternalSwfPanel("Leaderboard", "Leaderboard"); });
  wire(p("menuMC.btn_gacha"), [this] { shell().loadExternalSwfPanel("AnniversaryGacha", "AnniversaryGacha"); });
  // The overlays' own buttons.
  wire(p("bossDetailMc.btn_close"), [this] { closeDetail("bossDetailMc"); });
  wire(p("bossDetailMc.btn_start"), [this] { startBattle(); });
  wire(p("bossDetailMc.btn_refresh"), [this] { confirmRefresh(); });
  wire(p("bossDetailMc.energyMC.heartBtn"), [this] { confirmRefill(); });
  wire(p("specialBossDetailMc.btn_close"), [this] { closeDetail("specialBossDetailMc"); });
  wire(p("specialBossDetailMc.btn_start"), [this] { startBattle(); });
  wire(p("milestoneMC.btn_close"), [this] { closeMilestones(); });
  wire(p("rewardListMC.btn_close"), [this] { closeRewardList(); });
  wire(p("rewardListMC.btn_mm"), [this] { shell().loadPanel("Panels.MaterialMarket"); });
  wire(p("minigameCoverMC.btn_close"), [this] { closeCover(); });
  wire(p("minigameCoverMC.heartBtn"), [this] { confirmRefill(); });
  wire(p("minigameCoverMC.btn_start"), [this] { startMinigame(); });
  wire(p("minigameCoverMC.getMoreBtn"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(p("previewItemMC.btn_close"), [this] { closeItemPreview(); });
  for (int i = 0; i < MILESTONES; ++i)
    wire(p("milestoneMC.reward_" + std::to_string(i) + ".btn_claim"), [this, i] { claimMilestone(i); });
  auto pane = part<DisplayObjectContainer>(p("previewMC"));
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell(), events(), pane, "btn_close", "btn_replay");
  // The hub outlives the shell's hold on it while a screen it opened is over it.
  m_self = std::static_pointer_cast<AnniversaryMenu>(shared_from_this());
}

void AnniversaryMenu::showMenu() {
  hideAll();
  part(p("menuMC"))->setVisible(true);
}

void AnniversaryMenu::drawBattleHearts() {
  if (m_battle) bossevent::drawHearts(part(p("bossDetailMc.energyMC")), "heart_", BATTLE_HEARTS, m_battle->energy);
}

void AnniversaryMenu::drawMinigameHearts() {
  if (m_minigameEnergy) bossevent::drawHearts(part(p("minigameCoverMC")), "heart_", MINIGAME_HEARTS, *m_minigameEnergy);
}

void AnniversaryMenu::drawIcons(const std::string& holder, const std::vector<std::string>& rewards) {
  for (int j = 0; j < BOSS_ICONS; ++j) {
    auto slot = part(numbered(holder + ".iconMc_", j));
    const bool shown = static_cast<size_t>(j) < rewards.size();
    slot->setVisible(shown);
    if (!shown) continue;
    // The boss's drops have no preview: the preview button is hidden and the texts empty.
    bossevent::drawPrize(shell(), events(), slot, { bossevent::gendered(rewards[static_cast<size_t>(j)]) }, {});
    part(numbered(holder + ".iconMc_", j, "btn_preview"))->setVisible(false);
  }
}

void AnniversaryMenu::emptyIcons(const std::string& holder, int count) {
  for (int j = 0; j < count; ++j) bossevent::emptyPrize(part(numbered(holder, j)));
}

// --- the boss details ------------------------------------------------------------------------------------------

void AnniversaryMenu::openBossDetail() {
  if (!m_battle) return;
  const auto boss = m_bosses.find(m_battle->enemy);
  // A key the record holds no block for cannot be fought: the hub says so and stays on its page.
  if (boss == m_bosses.end())
    return shell().showMessage("The event's boss \"" + m_battle->enemy + "\" could not be read. Nothing was changed.");
  hideAll();
  m_selected = boss->first;
  part(p("bossDetailMc"))->setVisible(true);
  part<MovieClip>(p("bossDetailMc.enemyMC"))->gotoAndStop(m_selected);
  part<TextField>(p("bossDetailMc.txt_refresh"))->setText(std::to_string(REFRESH_COST));
  writeTokens();
  part<TextField>(p("bossDetailMc.goldMc.txt"))->setText(std::to_string(figureOf(boss->second.gold)));
  part<TextField>(p("bossDetailMc.xpMc.txt"))->setText(std::to_string(figureOf(boss->second.xp)));
  part<TextField>(p("bossDetailMc.txt_name"))->setText(boss->second.name);
  Tolvenhart::showDynamicTooltip(part(p("bossDetailMc.btn_help")),
                                 std::string(HELP_TEXT) + std::to_string(REFRESH_COST) + " tokens.");
  drawIcons("bossDetailMc", boss->second.rewards);
  drawBattleHearts();
}

void AnniversaryMenu::openSpecialDetail() {
  const auto boss = m_bosses.find(SPECIAL_BOSS);
  if (boss == m_bosses.end())
    return shell().showMessage("The event's special boss could not be read. Nothing was changed.");
  hideAll();
  m_selected = std::string(SPECIAL_BOSS);
  part(p("specialBossDetailMc"))->setVisible(true);
  part<MovieClip>(p("specialBossDetailMc.enemyMC"))->gotoAndStop(m_selected);
  part<TextField>(p("specialBossDetailMc.goldMc.txt"))->setText(std::to_string(figureOf(boss->second.gold)));
  part<TextField>(p("specialBossDetailMc.xpMc.txt"))->setText(std::to_string(figureOf(boss->second.xp)));
  drawIcons("specialBossDetailMc", boss->second.rewards);
}

void AnniversaryMenu::closeDetail(const std::string& detail) {
  part(p(detail))->setVisible(false);
  showMenu();
  emptyIcons(detail + ".iconMc_", BOSS_ICONS);
}

void AnniversaryMenu::confirmRefresh() {
  shell().showConfirmation(
      "Are you sure to refresh the boss for " + std::to_string(REFRESH_COST) + " tokens?", guard([this] {
        ask(std::string(SERVICE) + ".refreshEnemy", Value::array(), [this](const Reply& reply) { onRefreshed(reply); });
      }));
}

void AnniversaryMenu::onRefreshed(const Reply& reply) {
  const std::string enemy = reply.text("enemy");
  if (enemy.empty()) return shell().showMessage("The server's reply named no boss. Nothing was changed.");
  Character::account_tokens = Character::account_tokens.get() - REFRESH_COST;
  refreshHud();
  m_battle->enemy = enemy;
  openBossDetail();
}

// --- the energy refill -----------------------------------------------------------------------------------------

void AnniversaryMenu::confirmRefill() {
  shell().showConfirmation("Are you sure to refill full energy for " + std::to_string(REFILL_PRICE) + " tokens?",
                           guard([this] {
                             // The cover shown at the confirmation decides which energy is refilled.
                             const bool minigame = m_minigameOpen;
                             ask(std::string(SERVICE) + (minigame ? ".refillMinigameEnergy" : ".refillEnergy"),
                                 Value::array(), [this, minigame](const Reply& reply) { onRefilled(minigame, reply); });
                           }));
}

void AnniversaryMenu::onRefilled(bool minigame, const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().showMessage(energy.refusal());
  if (minigame)
    m_minigameEnergy = *energy;
  else
    m_battle->energy = *energy;
  Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
  writeTokens();
  refreshHud();
  drawBattleHearts();
  drawMinigameHearts();
}

// --- the battle ------------------------------------------------------------------------------------------------

void AnniversaryMenu::startBattle() {
  const std::string key = m_selected;
  Character::christmas_boss_num = 0;
  Character::christmas_boss_id = key;
  const double agility = platform::toNumber(StatManager::calculate_stats_with_data("agility"));
  const std::string charId = Character::textOf(Character::char_id);
  const std::string stats = bossevent::enemyStatsText(key);
  const std::string hash = bossevent::startHash(charId, key, stats, agility);
  overlay(true);
  shell().amf_manager->service(std::string(SERVICE) + (key == SPECIAL_BOSS ? ".startSpecialMission" : ".startBattle"),
                               Value::array({ Character::char_id, key, agility, stats, hash, Character::sessionkey }),
                               guard([this](const Value& reply) { onStart(reply); }));
}

void AnniversaryMenu::onStart(const Value& raw) {
  overlay(false);
  const Reply reply(raw);
  if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
  const std::string code = reply.text("code");
  if (code.empty() || !bossevent::startReplyHolds(Character::christmas_boss_id, code,
                                                  Character::textOf(Character::char_id), reply.text("hash")))
    return shell().showMessage(bossevent::refusalText(reply));
  const auto boss = m_bosses.find(Character::christmas_boss_id);
  if (boss == m_bosses.end()) return shell().showMessage(bossevent::UNKNOWN_ERROR);
  auto keep = shared_from_this();
  main& m = shell();
  const bool special = boss->first == SPECIAL_BOSS;
  bossevent::startEventBattle(m, special ? Character::is_anniversary_spenemy_event : Character::is_anniversary_event,
                              code, boss->second.background, boss->second.ids);
  destroy();
}

// --- the battle milestones -------------------------------------------------------------------------------------

void AnniversaryMenu::openMilestones() {
  hideAll();
  part(p("milestoneMC"))->setVisible(true);
  ask(std::string(SERVICE) + ".getBonusRewards", Value::array(), [this](const Reply& reply) { onMilestones(reply); });
  // Drawn before the reply: the requirements and prizes are the record's.
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(i);
    const bool shown = static_cast<size_t>(i) < m_milestones.size();
    part(p(slot))->setVisible(shown);
    part(p(slot + ".btn_claim"))->setVisible(false);
    part(p(slot + ".lock"))->setVisible(true);
    if (!shown) continue;
    const Row& row = m_milestones[static_cast<size_t>(i)];
    part<TextField>(p(slot + ".txt_requiredBattle"))->setText(std::to_string(row.requirement) + " Battles");
    bossevent::drawPrize(shell(), events(), part(p(slot + ".iconMc")),
                         { row.id, row.quantity > 1 ? "x" + std::to_string(row.quantity) : "", true },
                         [this](const std::string& id) { preview(id); });
  }
}

void AnniversaryMenu::onMilestones(const Reply& reply) {
  struct Claims {
    int64_t battles { 0 };
    std::vector<bool> claimed;
  };
  const auto claims = reply.read([](Figures& f) {
    Claims c { f.get("milestone", range::count), {} };
    for (const Value& entry : f.list("rewards", MOST_ENTRIES)) c.claimed.push_back(platform::toBoolean(entry));
    return c;
  });
  if (!claims) return shell().showMessage(claims.refusal());
  part<TextField>(p("milestoneMC.txt_draws"))->setText("Battles: " + std::to_string(claims->battles));
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(i);
    const bool claimed = static_cast<size_t>(i) < claims->claimed.size() && claims->claimed[static_cast<size_t>(i)];
    const bool claimable = !claimed && claims->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(p(slot + ".btn_claim"))->setVisible(claimable);
    part(p(slot + ".lock"))->setVisible(!claimable && !claimed);
  }
}

void AnniversaryMenu::claimMilestone(int index) {
  // A claim not answered yet is not sent twice.
  if (m_claiming) return;
  m_claiming = true;
  shell().amf_manager->service(std::string(SERVICE) + ".claimBonusRewards",
                               Value::array({ Character::char_id, Character::sessionkey, index }),
                               guard([this](const Value& raw) {
                                 m_claiming = false;
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 const auto reward = reply.read([](Figures& f) {
                                   Value ids = Value::array();
                                   for (const Value& id : f.list("reward", MOST_ENTRIES))
                                     if (id.is_string())
                                       ids.push_back(id);
                                     else
                                       f.refuse("a reward that is no id");
                                   return ids;
                                 });
                                 if (!reward) return shell().showMessage(reward.refusal());
                                 Character::addRewards(*reward);
                                 refreshHud();
                                 shell().giveReward(1, *reward, "winter");
                                 openMilestones();
                               }));
}

void AnniversaryMenu::closeMilestones() {
  part(p("milestoneMC"))->setVisible(false);
  showMenu();
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part(p("milestoneMC.reward_" + std::to_string(i) + ".iconMc")));
}

// --- the reward preview list -----------------------------------------------------------------------------------

void AnniversaryMenu::openRewardList() {
  hideAll();
  part(p("rewardListMC"))->setVisible(true);
  const auto record = GameData::get(RECORD);
  bossevent::drawPreviewList(shell(), events(), part(p("rewardListMC")),
                             record ? platform::at(*record, "rewards_preview") : Value::object(),
                             [this](const std::string& id) { preview(id); });
}

void AnniversaryMenu::closeRewardList() {
  part(p("rewardListMC"))->setVisible(false);
  showMenu();
  bossevent::emptyPreviewList(part(p("rewardListMC")));
}

// --- the memory quiz's cover -----------------------------------------------------------------------------------

void AnniversaryMenu::askMinigame() {
  ask(std::string(SERVICE) + ".getMinigameData", Value::array(), [this](const Reply& reply) {
    const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
    if (!energy) return shell().showMessage(energy.refusal());
    m_minigameEnergy = *energy;
    openCover();
  });
}

void AnniversaryMenu::openCover() {
  m_minigameOpen = true;
  part(p("minigameCoverMC"))->setVisible(true);
  part<TextField>(p("minigameCoverMC.txt_desc"))->setText("Match the food");
  writeTokens();
  drawMinigameHearts();
  for (int k = 0; k < MINIGAME_ICONS; ++k) {
    auto slot = part(numbered("minigameCoverMC.iconMc_", k));
    const bool shown = static_cast<size_t>(k) < m_minigameIds.size();
    slot->setVisible(shown);
    if (shown)
      bossevent::drawPrize(shell(), events(), slot, { m_minigameIds[static_cast<size_t>(k)], "", true },
                           [this](const std::string& id) { preview(id); });
  }
}

void AnniversaryMenu::closeCover() {
  m_minigameOpen = false;
  part(p("minigameCoverMC"))->setVisible(false);
  emptyIcons("minigameCoverMC.iconMc_", MINIGAME_ICONS);
}

void AnniversaryMenu::startMinigame() {
  ask(std::string(SERVICE) + ".startMinigame", Value::array(), [this](const Reply& reply) {
    const std::string code = reply.text("code");
    if (code.empty()) return shell().showMessage("The server's reply brought no quiz code. Nothing was changed.");
    Character::battle_code = code;
    closeCover();
    shell().loadExternalSwfPanel("AnniversaryMinigame", "AnniversaryMinigame");
  });
}

// --- previews --------------------------------------------------------------------------------------------------

void AnniversaryMenu::preview(const std::string& id) {
  bossevent::showPreview(id, part(p("previewMC")), m_skillPreview.get(), part(p("previewItemMC")),
                         part<DisplayObjectContainer>(p("previewItemMC.char_mc")), m_outfits);
}

void AnniversaryMenu::closeItemPreview() {
  part(p("previewItemMC"))->setVisible(false);
  m_outfits.close();
}

// --- closing ---------------------------------------------------------------------------------------------------

void AnniversaryMenu::teardown() {
  auto keepAlive = shared_from_this();
  m_self.reset();
  overlay(false);
  main& m = shell();
  m.handleVillageHUDVisibility(true);
  m_skillPreview.reset();
  m_outfits.close();
  bossevent::releaseArt(m, art(), part("panelMC"));
  m_battle.reset();
  m_minigameEnergy.reset();
  m_spending.reset();
  m_bosses.clear();
  m_milestones.clear();
  m_spendingRows.clear();
  m_minigameIds.clear();
  m_wishIds.clear();
}

}  // namespace dw
