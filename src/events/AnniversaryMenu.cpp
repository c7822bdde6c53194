/*
 * Reads the event record once at construction, then lets server replies drive what is shown: the
 * first reply reaches opened(), which stores the battle state and wires the hub and its overlays.
 * Most overlays draw their prizes from the record and take counts, energy and claim flags from
 * replies. The boss picked on a detail page travels through m_selected to startBattle(), and from
 * there through the boss id kept in Character to onStart(), which hands over to the battle and
 * destroys the hub. Battle energy belongs to the host and quiz energy to m_minigameEnergy, with
 * m_minigameOpen telling a refill which of them is meant.
 */
#include "events/AnniversaryMenu.h"

#include <cmath>

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "events/AnniversaryParts.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using anniversary::numbered;

DW_REGISTER_FEATURE(AnniversaryMenu::NAME, AnniversaryMenu);

namespace {

using eventparts::NONE;
using eventparts::PRIZE;

// Every icon is a prize slot.
const PartsTable SPENDING_TIER = PartsTable {
  { "tokenTxt", Screen::Text },
  { "claimBtn" },
  { "claimBtn.txt", Screen::Text },
  { "IconMc.lockMC" },
  { "IconMc.tickMC" }
}.add(eventparts::prize("IconMc"));
// Paths of the clips, texts and buttons the methods fetch with part() and wire(). The numbered
// rows take their sizes from the class constants that also bound the drawing loops, so iconMc_
// with BOSS_ICONS = 5 covers iconMc_0 to iconMc_4. A change to a constant therefore changes both
// the parts expected in the art and the slots drawn.
const PartsTable PARTS =
    PartsTable { { "menuMC", Screen::Holder } }
        .add({ { "btn_close" },
               { "btn_rewardList" },
               { "btn_sento" },
               { "btn_milestone" },
               { "btn_battle" },
               { "btn_minigame" },
               { "btn_specialBattle" },
               { "btn_leaderboard" },
               { "btn_gacha" },
               { "btn_spending" },
               { "btn_wishingTree" } },
             "menuMC")
        .add({ { "bossDetailMc", Screen::Holder } })
        .add({ { "enemyMC", Screen::Clip },
               { "txt_name", Screen::Text },
               { "goldMc.txt", Screen::Text },
               { "xpMc.txt", Screen::Text },
               { "tokenTxt", Screen::Text },
               { "txt_refresh", Screen::Text },
               { "btn_help" },
               { "btn_refresh" },
               { "btn_start" },
               { "btn_close" },
               { "energyMC", Screen::Holder },
               { "energyMC.heartBtn" } },
             "bossDetailMc")
        .rows("bossDetailMc.energyMC.heart_", AnniversaryMenu::BATTLE_HEARTS, NONE, Screen::Object)
        .rows("bossDetailMc.iconMc_", AnniversaryMenu::BOSS_ICONS, PRIZE)
        .add({ { "specialBossDetailMc", Screen::Holder } })
        .add({ { "enemyMC", Screen::Clip },
               { "goldMc.txt", Screen::Text },
               { "xpMc.txt", Screen::Text },
               { "btn_start" },
               { "btn_close" } },
             "specialBossDetailMc")
        .rows("specialBossDetailMc.iconMc_", AnniversaryMenu::BOSS_ICONS, PRIZE)
        .add({ { "milestoneMC", Screen::Holder },
               { "milestoneMC.btn_close" },
               { "milestoneMC.txt_draws", Screen::Text } })
        .rows("milestoneMC.reward_", AnniversaryMenu::MILESTONES, eventparts::milestoneTier("lock"))
        .add(bossevent::RewardList::parts("", "btn_close", true, PRIZE))
        .add({ { "minigameCoverMC", Screen::Holder } })
        .add({ { "txt_desc", Screen::Text },
               { "tokenTxt", Screen::Text },
               { "btn_start" },
               { "btn_close" },
               { "heartBtn" },
               { "getMoreBtn" } },
             "minigameCoverMC")
        .rows("minigameCoverMC.heart_", AnniversaryMenu::MINIGAME_HEARTS, NONE, Screen::Object)
        .rows("minigameCoverMC.iconMc_", AnniversaryMenu::MINIGAME_ICONS, PRIZE)
        .add(PartsTable { { "wishingTreeMC", Screen::Holder } }
                 .add({ { "btn_close" },
                        { "btn_claim" },
                        { "btn_rewardList" },
                        { "rewardMC", Screen::Holder },
                        { "rewardMC.btn_confirm" },
                        { "rewardListMC", Screen::Holder },
                        { "rewardListMC.btn_close" } },
                      "wishingTreeMC")
                 .add(eventparts::prize("wishingTreeMC.rewardMC.IconMc")))
        .rows("wishingTreeMC.rewardListMC.IconMc_", AnniversaryMenu::WISH_ICONS, PRIZE)
        .add({ { "spendingMC", Screen::Holder }, { "spendingMC.btnClose" }, { "spendingMC.tokenTxt", Screen::Text } })
        .rows("spendingMC.IconMc_", AnniversaryMenu::SPENDING_TIERS, SPENDING_TIER)
        .add(bossevent::Previews::parts());
// The table is registered under panelMC, which is why its paths leave that name out.
DW_REGISTER_PARTS_UNDER(AnniversaryMenu::NAME, "panelMC", PARTS);

// The pages over the hub; "hide all" hides them and the hub.
constexpr std::string_view PAGES[] = { "wishingTreeMC", "spendingMC",          "milestoneMC",
                                       "rewardListMC",  "specialBossDetailMc", "bossDetailMc",
                                       "previewMC",     "previewItemMC",       "minigameCoverMC" };
// Token texts handed to the host's row. The spending page's tokenTxt is not among them because it
// shows the amount spent, written by drawSpending(), and not the balance.
constexpr std::string_view TOKENS[] = { "bossDetailMc.tokenTxt", "minigameCoverMC.tokenTxt" };
// Until the state has come only the close is wired: a refused first call still leaves the way back.
const auto ROW =
    bossevent::BossEventMenu::memberRow<AnniversaryMenu>({ .pages = PAGES,
                                                           .hubWaits = false,
                                                           .hearts = "bossDetailMc.energyMC",
                                                           .heartCount = AnniversaryMenu::BATTLE_HEARTS,
                                                           .tokens = TOKENS,
                                                           .escape = bossevent::BossEventMenu::Row::Escape::None });
// Limit passed when the milestone claim flags are read from a reply; the page itself has only
// eight slots.
constexpr size_t MOST_ENTRIES = 100;

}  // namespace

// Builds everything the pages need before the event is opened: record data first, then the
// preview, reward list and quiz refill helpers.
AnniversaryMenu::AnniversaryMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : BossEventMenu(shell, movie, ROW, PARTS) {
  readRecord();
  m_previews = std::make_unique<bossevent::Previews>(*this, bossevent::Previews::Row {});
  m_rewardList = std::make_unique<bossevent::RewardList>(
      *this, bossevent::RewardList::Row { .record = std::string(RECORD),
                                          .market = true,
                                          .preview = [this](const std::string& id) { preview(id); },
                                          .closed = [this] { showMenu(); } });
  // The quiz has its own refill call. Its callback stores the new energy before drawing, since
  // drawMinigameHearts() reads the member and not an argument.
  m_minigameRefill = std::make_unique<bossevent::EnergyPage>(
      *this, bossevent::EnergyPage::Row { .service = std::string(SERVICE), .method = "refillMinigameEnergy" },
      [this](int64_t energy) {
        m_minigameEnergy = energy;
        writeTokens();
        drawHearts();
        drawMinigameHearts();
      });
  // Stays last, so that the record and the three helpers exist before a reply or a click can use
  // them.
  open();
}

AnniversaryMenu::~AnniversaryMenu() = default;

// Evaluates a record formula with the character's level as its one variable and cuts the fraction
// toward zero: "level * 10.5" at level 3 gives 31.5 and returns 31. A result that is infinite or
// not a number becomes 0, because converting such a double to an integer is undefined in C++.
int64_t AnniversaryMenu::figureOf(const std::string& formula) {
  const double figure =
      Util::calculateFromString(formula, Value { { "level", Character::intOf(Character::character_lvl) } });
  return std::isfinite(figure) ? static_cast<int64_t>(std::trunc(figure)) : 0;
}

// Copies the record into members. The quiz and wish ids are appended, so a second call would
// double them; the constructor calls it once. If "bosses" is not an object the map stays empty,
// and the detail pages answer with a message instead of opening.
void AnniversaryMenu::readRecord() {
  const Value& data = record();
  if (const Value& bosses = platform::at(data, "bosses"); bosses.is_object())
    for (const auto& item : bosses.items()) {
      const Value& block = item.value();
      // Filled by position, so the order must match the fields of Boss: ids, name, gold, xp,
      // background, rewards. Four of them in a row are strings, and swapping two would still
      // compile.
      m_bosses[item.key()] = { anniversary::texts(platform::at(block, "id")),
                               anniversary::textAt(block, "name"),
                               anniversary::textAt(block, "gold"),
                               anniversary::textAt(block, "xp"),
                               anniversary::textAt(block, "background"),
                               anniversary::texts(platform::at(block, "rewards")) };
    }
  // Quiz and wish ids go through gendered() here, once. Boss rewards are kept as the record has
  // them and go through it in drawIcons().
  for (const std::string& id : anniversary::texts(platform::at(data, "minigame")))
    m_minigameIds.push_back(bossevent::gendered(id));
  for (const std::string& id : anniversary::texts(platform::at(data, "wishing_tree")))
    m_wishIds.push_back(bossevent::gendered(id));
  m_milestones = anniversary::rows(platform::at(data, "milestone_battle"));
  m_spendingRows = anniversary::rows(platform::at(data, "spending"));
}

// The hub page is not in PAGES, so hidePages() does not touch it and it has to be hidden
// separately.
void AnniversaryMenu::hideAll() {
  hidePages();
  part("menuMC")->setVisible(false);
}

// --- the event state and the hub page --------------------------------------------------------------------------

void AnniversaryMenu::opened(const Reply& reply) {
  // Set before the buttons are wired, because openBossDetail() does nothing while m_battle is
  // empty. An energy the host does not have counts as 0.
  m_battle = BattleState { energy().value_or(0), reply.text("enemy") };
  wire("menuMC.btn_battle", [this] { openBossDetail(); });
  wire("menuMC.btn_specialBattle", [this] { openSpecialDetail(); });
  wire("menuMC.btn_milestone", [this] { openMilestones(); });
  wire("menuMC.btn_rewardList", [this] { openRewardList(); });
  wire("menuMC.btn_minigame", [this] { askMinigame(); });
  wire("menuMC.btn_wishingTree", [this] { openWishingTree(); });
  wire("menuMC.btn_spending", [this] { openSpending(); });
  // The bath house, leaderboard and gacha open over the hub, so nothing is hidden first, unlike
  // the hub's own detail pages.
  wire("menuMC.btn_sento", [this] { openOver("AnniversarySento"); });
  wire("menuMC.btn_leaderboard", [this] { openOver("Leaderboard"); });
  wire("menuMC.btn_gacha", [this] { openOver("AnniversaryGacha"); });
  // The overlays' own buttons.
  wire("bossDetailMc.btn_close", [this] { closeDetail("bossDetailMc"); });
  wire("bossDetailMc.btn_start", [this] { startBattle(); });
  wire("bossDetailMc.btn_refresh", [this] { confirmRefresh(); });
  wire("bossDetailMc.energyMC.heartBtn", [this] { confirmRefill(); });
  wire("specialBossDetailMc.btn_close", [this] { closeDetail("specialBossDetailMc"); });
  wire("specialBossDetailMc.btn_start", [this] { startBattle(); });
  wire("milestoneMC.btn_close", [this] { closeMilestones(); });
  wire("minigameCoverMC.btn_close", [this] { closeCover(); });
  wire("minigameCoverMC.heartBtn", [this] { confirmRefill(); });
  wire("minigameCoverMC.btn_start", [this] { startMinigame(); });
  wire("minigameCoverMC.getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  // The index is captured by value; a reference would outlive the loop variable by the time the
  // button is clicked. Slots without a record row are wired too, but openMilestones() keeps them
  // hidden.
  for (int i = 0; i < MILESTONES; ++i)
    wire("milestoneMC.reward_" + std::to_string(i) + ".btn_claim", [this, i] { claimMilestone(i); });
}

// The common way back from an overlay. hideAll() hides the hub as well, so showing it must come
// second.
void AnniversaryMenu::showMenu() {
  hideAll();
  part("menuMC")->setVisible(true);
}

// Draws nothing until the quiz energy is known. refilled() relies on this, as a battle refill can
// happen before the quiz has been asked for.
void AnniversaryMenu::drawMinigameHearts() {
  if (m_minigameEnergy) bossevent::drawHearts(part("minigameCoverMC"), "heart_", MINIGAME_HEARTS, *m_minigameEnergy);
}

// Fills the five reward slots of a detail page, where `holder` is the page's name without the slot
// prefix. With three rewards, slots 0 to 2 are drawn and slots 3 and 4 hidden; rewards past the
// fifth are not shown.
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

// Here `holder` is the full slot prefix, such as "bossDetailMc.iconMc_", and not the page name
// that drawIcons() takes. The number is appended straight to it.
void AnniversaryMenu::emptyIcons(const std::string& holder, int count) {
  for (int j = 0; j < count; ++j) bossevent::emptyPrize(part(numbered(holder, j)));
}

// Ids must already have gone through gendered(), as readRecord() does for its lists. Ids beyond
// `count` are left out, and an empty list hides the whole row.
void AnniversaryMenu::drawPrizes(const std::string& holder, const std::vector<std::string>& ids, int count) {
  for (int k = 0; k < count; ++k) {
    auto slot = part(numbered(holder, k));
    const bool shown = static_cast<size_t>(k) < ids.size();
    slot->setVisible(shown);
    if (shown)
      bossevent::drawPrize(shell(), events(), slot, { ids[static_cast<size_t>(k)], "", true },
                           [this](const std::string& id) { preview(id); });
  }
}

// --- the boss details ------------------------------------------------------------------------------------------

void AnniversaryMenu::openBossDetail() {
  // Opens the page for the boss in m_battle, and runs again after a paid refresh to redraw it for
  // the new one. The lookup comes before anything is hidden, so a missing block leaves the current
  // page as it was.
  if (!m_battle) return;
  const auto boss = m_bosses.find(m_battle->enemy);
  // A key the record holds no block for cannot be fought: the hub says so and stays on its page.
  if (boss == m_bosses.end())
    return shell().showMessage("The event's boss \"" + m_battle->enemy + "\" could not be read. Nothing was changed.");
  hideAll();
  // Remembered for startBattle(). The same key serves as the frame label of enemyMC below, so the
  // art needs a frame named after each boss key.
  m_selected = boss->first;
  part("bossDetailMc")->setVisible(true);
  part<MovieClip>("bossDetailMc.enemyMC")->gotoAndStop(m_selected);
  part<TextField>("bossDetailMc.txt_refresh")->setText(std::to_string(REFRESH_COST));
  writeTokens();
  part<TextField>("bossDetailMc.goldMc.txt")->setText(std::to_string(figureOf(boss->second.gold)));
  part<TextField>("bossDetailMc.xpMc.txt")->setText(std::to_string(figureOf(boss->second.xp)));
  part<TextField>("bossDetailMc.txt_name")->setText(boss->second.name);
  // The help text ends in "for ", so the cost completes the sentence: "... for 50 tokens."
  Tolvenhart::showDynamicTooltip(part("bossDetailMc.btn_help"),
                                 std::string(HELP_TEXT) + std::to_string(REFRESH_COST) + " tokens.");
  drawIcons("bossDetailMc", boss->second.rewards);
  drawHearts();
}

// Works from a fixed record key and needs no m_battle, since the special boss is not the one named
// by the server.
void AnniversaryMenu::openSpecialDetail() {
  const auto boss = m_bosses.find(SPECIAL_BOSS);
  if (boss == m_bosses.end())
    return shell().showMessage("The event's special boss could not be read. Nothing was changed.");
  hideAll();
  // This key is also what makes startBattle() call startSpecialMission instead of startBattle on
  // the service.
  m_selected = std::string(SPECIAL_BOSS);
  part("specialBossDetailMc")->setVisible(true);
  part<MovieClip>("specialBossDetailMc.enemyMC")->gotoAndStop(m_selected);
  part<TextField>("specialBossDetailMc.goldMc.txt")->setText(std::to_string(figureOf(boss->second.gold)));
  part<TextField>("specialBossDetailMc.xpMc.txt")->setText(std::to_string(figureOf(boss->second.xp)));
  drawIcons("specialBossDetailMc", boss->second.rewards);
}

// Serves both detail pages, so `detail` is the page's part name. The icons are emptied once the
// page is out of sight, and the next opening draws them again.
void AnniversaryMenu::closeDetail(const std::string& detail) {
  part(detail)->setVisible(false);
  showMenu();
  emptyIcons(detail + ".iconMc_", BOSS_ICONS);
}

// The request goes out only after the player agrees. No tokens are taken here; onRefreshed() does
// that once the reply names a boss.
void AnniversaryMenu::confirmRefresh() {
  shell().showConfirmation("Are you sure to refresh the boss for " + std::to_string(REFRESH_COST) + " tokens?",
                           guard([this] {
                             call(
                                 std::string(SERVICE) + ".refreshEnemy", Value::array(),
                                 [this](const Reply& reply) { onRefreshed(reply); }, bossevent::toldShort(shell()));
                           }));
}

// An empty name returns before the balance is touched. Otherwise the cost comes off the local
// balance, so 120 tokens become 70, and the HUD is refreshed to show it.
void AnniversaryMenu::onRefreshed(const Reply& reply) {
  const std::string enemy = reply.text("enemy");
  if (enemy.empty()) return shell().showMessage("The server's reply named no boss. Nothing was changed.");
  Character::account_tokens = Character::account_tokens.get() - REFRESH_COST;
  bossevent::refreshHud(shell());
  // Must precede openBossDetail(), which looks the boss up by this name.
  m_battle->enemy = enemy;
  openBossDetail();
}

// --- the energy refill -----------------------------------------------------------------------------------------

// The cover shown at the question decides which energy is refilled.
void AnniversaryMenu::confirmRefill() { (m_minigameOpen ? *m_minigameRefill : energyPage()).ask(); }

// The host drew the tokens and the battle hearts.
void AnniversaryMenu::refilled() {
  // Copies the host's refilled energy into the battle state, so that battleState() agrees with the
  // hearts on screen.
  if (m_battle) m_battle->energy = energy().value_or(0);
  drawMinigameHearts();
}

// --- the battle ------------------------------------------------------------------------------------------------

void AnniversaryMenu::startBattle() {
  // Starts whichever boss was last opened, so a detail page must have set m_selected first. The
  // key is also stored in Character, where onStart() reads it back to check the reply and find the
  // boss.
  const std::string key = m_selected;
  Character::christmas_boss_num = 0;
  Character::christmas_boss_id = key;
  const double agility = platform::toNumber(StatManager::calculate_stats_with_data("agility"));
  const std::string charId = Character::textOf(Character::char_id);
  const std::string stats = bossevent::enemyStatsText(key);
  // The hash is built from the same character id, key, stats and agility that are sent below.
  // Changing one of them between this line and the call would leave the hash describing other
  // values than the request.
  const std::string hash = bossevent::startHash(charId, key, stats, agility);
  // The start takes the session key last.
  call(
      std::string(SERVICE) + (key == SPECIAL_BOSS ? ".startSpecialMission" : ".startBattle"),
      Value::array({ Character::char_id, key, agility, stats, hash, Character::sessionkey }),
      [this](const Reply& reply) { onStart(reply); }, bossevent::toldShort(shell(), { .session = Session::None }));
}

// Two conditions let the battle begin: a non-empty code, and a reply hash that startReplyHolds()
// accepts for this boss, code and character. If either fails, the refusal is shown and the hub
// stays open.
void AnniversaryMenu::onStart(const Reply& reply) {
  const std::string code = reply.text("code");
  if (code.empty() || !bossevent::startReplyHolds(Character::christmas_boss_id, code,
                                                  Character::textOf(Character::char_id), reply.text("hash")))
    return shell().showMessage(bossevent::refusalText(reply));
  const auto boss = m_bosses.find(Character::christmas_boss_id);
  if (boss == m_bosses.end()) return shell().showMessage(bossevent::UNKNOWN_ERROR);
  // Holds a reference to the hub for the rest of this method, so that destroy() cannot free the
  // object while its own code is still running.
  auto keep = shared_from_this();
  main& m = shell();
  const bool special = boss->first == SPECIAL_BOSS;
  // Runs before destroy() because `boss` points into m_bosses, which closing() clears. The special
  // boss raises a different event flag in Character than the daily one.
  bossevent::startEventBattle(m, special ? Character::is_anniversary_spenemy_event : Character::is_anniversary_event,
                              code, boss->second.background, boss->second.ids);
  destroy();
}

// --- the battle milestones -------------------------------------------------------------------------------------

void AnniversaryMenu::openMilestones() {
  // Also called after a successful claim, so that fresh counts and flags are fetched. The request
  // carries no data, and its reply goes to onMilestones().
  hideAll();
  part("milestoneMC")->setVisible(true);
  call(
      std::string(SERVICE) + ".getBonusRewards", Value::array(), [this](const Reply& reply) { onMilestones(reply); },
      bossevent::toldShort(shell()));
  // Drawn before the reply: the requirements and prizes are the record's.
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(i);
    const bool shown = static_cast<size_t>(i) < m_milestones.size();
    part(slot)->setVisible(shown);
    // Until the reply tells the battle count and the claims, a slot shows its lock and no claim
    // button.
    part(slot + ".btn_claim")->setVisible(false);
    part(slot + ".lock")->setVisible(true);
    if (!shown) continue;
    const Row& row = m_milestones[static_cast<size_t>(i)];
    part<TextField>(slot + ".txt_requiredBattle")->setText(std::to_string(row.requirement) + " Battles");
    // A quantity of 1 is drawn without text, while 3 reads "x3".
    bossevent::drawPrize(shell(), events(), part(slot + ".iconMc"),
                         { row.id, row.quantity > 1 ? "x" + std::to_string(row.quantity) : "", true },
                         [this](const std::string& id) { preview(id); });
  }
}

// Turns the reply into claim buttons and locks. If it cannot be read, the reason is shown and the
// slots stay locked as openMilestones() drew them.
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
  part<TextField>("milestoneMC.txt_draws")->setText("Battles: " + std::to_string(claims->battles));
  for (int i = 0; i < MILESTONES && static_cast<size_t>(i) < m_milestones.size(); ++i) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(i);
    // A flag list shorter than the milestones is allowed: a milestone without a flag counts as
    // unclaimed.
    const bool claimed = static_cast<size_t>(i) < claims->claimed.size() && claims->claimed[static_cast<size_t>(i)];
    // With 30 battles, an unclaimed milestone of 25 shows its button and one of 50 its lock. A
    // claimed milestone shows neither.
    const bool claimable = !claimed && claims->battles >= m_milestones[static_cast<size_t>(i)].requirement;
    part(slot + ".btn_claim")->setVisible(claimable);
    part(slot + ".lock")->setVisible(!claimable && !claimed);
  }
}

// Sends the zero-based slot index, whereas a spending tier is named by its requirement.
void AnniversaryMenu::claimMilestone(int index) {
  // A claim not answered yet is not sent twice.
  if (m_claiming) return;
  // The flag is shared with claimTier(), so a pending claim of either kind holds back the other.
  // The `first` hook below lowers it; without that, no later claim would be sent.
  m_claiming = true;
  call(
      std::string(SERVICE) + ".claimBonusRewards", Value::array({ index }),
      [this](const Reply& reply) {
        // Reopening the page asks the server again, which is how the claimed slot loses its
        // button.
        if (bossevent::grantClaim(shell(), reply, "reward", "winter")) openMilestones();
      },
      bossevent::toldShort(shell(), { .cover = false, .first = [this] { m_claiming = false; } }));
}

// The hub comes back before the prizes are emptied. Every slot is emptied, including those the
// record had no row for.
void AnniversaryMenu::closeMilestones() {
  part("milestoneMC")->setVisible(false);
  showMenu();
  for (int i = 0; i < MILESTONES; ++i)
    bossevent::emptyPrize(part("milestoneMC.reward_" + std::to_string(i) + ".iconMc"));
}

// --- the reward preview list -----------------------------------------------------------------------------------

void AnniversaryMenu::openRewardList() {
  // The list hides itself from here on: its `closed` callback, set in the constructor, brings the
  // hub back through showMenu().
  hideAll();
  m_rewardList->open();
}

// --- the memory quiz's cover -----------------------------------------------------------------------------------

void AnniversaryMenu::askMinigame() {
  // The cover opens only once the energy has arrived, and the energy is stored first because
  // openCover() draws the hearts from it.
  askMinigameData("energy", [this](const Reply&, int64_t energy) {
    m_minigameEnergy = energy;
    openCover();
  });
}

// Leaves the hub page visible beneath the cover. Raising m_minigameOpen makes confirmRefill() ask
// for quiz energy instead of battle energy.
void AnniversaryMenu::openCover() {
  m_minigameOpen = true;
  part("minigameCoverMC")->setVisible(true);
  part<TextField>("minigameCoverMC.txt_desc")->setText("Match the food");
  writeTokens();
  drawMinigameHearts();
  drawPrizes("minigameCoverMC.iconMc_", m_minigameIds, MINIGAME_ICONS);
}

// Lowers the flag so that the heart button on the boss page refills battle energy again. The hub
// needs no showing, as openCover() did not hide it.
void AnniversaryMenu::closeCover() {
  m_minigameOpen = false;
  part("minigameCoverMC")->setVisible(false);
  emptyIcons("minigameCoverMC.iconMc_", MINIGAME_ICONS);
}

// Without a code the cover stays open and no quiz starts. With one, the code is stored in
// Character before the quiz screen is opened, so it is in place when that screen starts.
void AnniversaryMenu::startMinigame() {
  call(
      std::string(SERVICE) + ".startMinigame", Value::array(),
      [this](const Reply& reply) {
        const std::string code = reply.text("code");
        if (code.empty()) return shell().showMessage("The server's reply brought no quiz code. Nothing was changed.");
        Character::battle_code = code;
        closeCover();
        openOver("AnniversaryMinigame");
      },
      bossevent::toldShort(shell()));
}

// --- previews --------------------------------------------------------------------------------------------------

void AnniversaryMenu::preview(const std::string& id) { m_previews->show(id); }

// --- closing ---------------------------------------------------------------------------------------------------

void AnniversaryMenu::closing() {
  // Emptying the optionals also stops late work: openBossDetail(), drawMinigameHearts() and
  // onTierClaimed() return at once when theirs has no value.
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
