/*
 * Runs the festival hub: buttons that open a boss page, a gacha machine, a slot machine, a skill
 * training page and a spending track, with a milestone page behind the boss page. Milestone and
 * spending tiers are read from the game record once, in the constructor, while progress and
 * claimed flags are fetched each time a page opens and dropped when it closes. A tier and its
 * claimed flag are matched by index, so the two lists must keep the same order. Opening a page
 * hides the hub's buttons, and its close step brings them back.
 */
#include "events/FortuneFestival.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "events/EmbeddedScreen.h"
#include "events/GachaMachine.h"
#include "events/SlotMachineEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(FortuneFestival::NAME, FortuneFestival);

namespace {

// The token bar, the milestone page and the training page are optional, so code that needs one of
// them looks it up with childAt() and copes with its absence. The boss page's milestone button is
// not listed here and is tested the same way.
constexpr Screen::Part FESTIVAL_PARTS[] = {
  { "btnClose", Screen::Object },
  { "btn_FFbattle", Screen::Object },
  { "btn_FFgacha", Screen::Object },
  { "btn_FFminigame", Screen::Object },
  { "btn_FFpackage", Screen::Object },
  { "btn_FFrebate", Screen::Object },
  { "tokenBar", Screen::Holder, Screen::OPTIONAL },
  { "bossMC", Screen::Holder },
  { "bossMC.btn_close", Screen::Object },
  { "bossMC.btn_start", Screen::Object },
  { "bossMC.titleTxt", Screen::Text },
  { "bossMC.xpMc.txt", Screen::Text },
  { "bossMC.goldMc.txt", Screen::Text },
  { "milestoneMC", Screen::Holder, Screen::OPTIONAL },
  { "spendingMC", Screen::Holder },
  { "spendingMC.btnClose", Screen::Object },
  { "spendingMC.tokenTxt", Screen::Text },
  { "trainingMC", Screen::Holder, Screen::OPTIONAL },
  { "gachaMC", Screen::Holder },
  { "gambaMC", Screen::Holder },
  { "previewMC", Screen::Holder },
  { "previewMC.skillMc", Screen::Holder },
  { "previewItemMC", Screen::Holder },
  { "previewItemMC.char_mc", Screen::Holder },
  { "previewItemMC.btn_close", Screen::Object },
};
DW_REGISTER_PARTS_UNDER(FortuneFestival::NAME, "panelMC", FESTIVAL_PARTS);

// The upper bound given to the reader for the lists in a reply, both the training skills and the
// spending flags.
constexpr size_t MOST_ENTRIES = 1000;
constexpr Range CHANCE { "chance", 0, 100 };

}  // namespace

// --- the record --------------------------------------------------------------------------------------------------

std::optional<Value> FortuneFestival::bossConfig() {
  // Read again from the game data at each use, not cached, and returned as a copy that does not
  // depend on the record held here. No record, a boss that is not an object and a boss without an
  // id all give nullopt, so a caller that gets a value can rely on its id.
  const auto record = GameData::get(EVENT_NODE);
  if (!record) return std::nullopt;
  const Value& boss = platform::at(*record, "boss");
  if (!boss.is_object() || bossevent::recordText(boss, "id").empty()) return std::nullopt;
  return boss;
}

// A positive per-level figure wins over the flat one. For the key "xp", an xp_per_level of 50 at
// level 20 pays 1000; when xp_per_level is not above 0, the plain xp figure is returned whatever
// the level.
int64_t FortuneFestival::bossPayout(const Value& boss, std::string_view key) {
  const int64_t perLevel = bossevent::recordWhole(platform::at(boss, std::string(key) + "_per_level"));
  if (perLevel > 0) return perLevel * platform::parseInt(Character::character_lvl);
  return bossevent::recordWhole(platform::at(boss, key));
}

FortuneFestival::FortuneFestival(main& host, const std::shared_ptr<DisplayObject>& movie)
    : Screen(host, NAME,
             Options {
                 .parts = FESTIVAL_PARTS, .movie = movie, .root = "panelMC", .hidesVillage = true, .external = true }) {
  // The sale's reply names the skill sold and the balance after it; every skill is one of its own.
  m_training = std::make_unique<bossevent::TrainingChain>(
      *this,
      bossevent::TrainingChain::Row { .service = std::string(EVENT_SERVICE),
                                      .theme = std::string(REWARD_THEME),
                                      .replaces = bossevent::TrainingChain::Replaces::None,
                                      .readsReply = true },
      [this] {
        refreshTokens();
        initTrainingUI();
      });
  // The order of the rows here is the order of the slots on the pages, and a milestone is claimed
  // by its index, so the rows must not be sorted or filtered.
  if (const auto record = GameData::get(EVENT_NODE)) {
    for (const bossevent::Milestone& row : bossevent::milestoneRows(*record))
      m_milestoneData.push_back({ row.id, row.requirement, row.quantity });
    // Spending rewards pass through gendered() as they are read, so the stored id is the one that
    // is drawn, previewed and granted later.
    if (const Value& spending = platform::at(*record, "spending"); spending.is_array())
      for (const Value& row : spending)
        m_spendingData.push_back({ bossevent::gendered(bossevent::recordText(row, "id")),
                                   bossevent::recordWhole(platform::at(row, "requirement")),
                                   bossevent::recordWhole(platform::at(row, "quantity")) });
  }
  // The pages are hidden from here, whatever state the art starts in, so that the hub alone shows
  // at first.
  for (const char* page :
       { "spendingMC", "previewMC", "previewItemMC", "gambaMC", "gachaMC", "bossMC", "trainingMC", "milestoneMC" })
    show(page, false);
  placeTokenBar(TOKENBAR_MENU_X, TOKENBAR_MENU_Y);
  refreshTokens();
  wire(childAt("tokenBar.buyTokens"), [this] { shell().loadPanel("Panels.Recharge"); });
  wire(childAt("tokenBar.buyGold"), [this] { shell().loadExternalSwfPanel("Headquarter", "Headquarter"); });
  wire(childAt("btnClose"), [this] { closePanel(); });
  wire(childAt("btn_FFbattle"), [this] { openBattle(); });
  wire(childAt("btn_FFgacha"), [this] { openGacha(); });
  wire(childAt("btn_FFminigame"), [this] { openSlots(); });
  wire(childAt("btn_FFpackage"), [this] { openTraining(); });
  wire(childAt("btn_FFrebate"), [this] { openSpending(); });
  m_previews = std::make_unique<bossevent::Previews>(*this, bossevent::Previews::Row {});
}

FortuneFestival::~FortuneFestival() = default;

// The milestone page makes no use of this: it opens from the boss page, when the buttons are
// hidden already, and closes back to it.
void FortuneFestival::setMenuVisible(bool shown) {
  for (std::string_view b : MENU_BUTTONS) show(b, shown);
}

void FortuneFestival::placeTokenBar(double x, double y) {
  if (auto bar = childAt("tokenBar")) {
    bar->setX(x);
    bar->setY(y);
  }
}

void FortuneFestival::showTokenBar(bool shown) { show("tokenBar", shown); }

void FortuneFestival::refreshTokens() {
  // Called from callbacks too, the sale's and the slot machine's, which can arrive once the screen
  // has been destroyed; there is no text left to write then.
  if (destroyed()) return;
  text("tokenBar.txt_token", std::to_string(Character::account_tokens.get()));
  text("tokenBar.txt_gold", Character::character_gold.get());
}

// --- the boss page -------------------------------------------------------------------------------------------------

void FortuneFestival::openBattle() {
  // The boss is looked up before anything is shown, so a missing one leaves the hub as it was,
  // with a message.
  const auto boss = bossConfig();
  if (!boss) return shell().showMessage(NO_BOSS);
  show("bossMC", true);
  setMenuVisible(false);
  wire(childAt("bossMC.btn_close"), [this] { closeBattle(); });
  wire(childAt("bossMC.btn_start"), [this] { startBattle(); });
  // Without this button in the art the boss page still works, but it offers no way to the
  // milestones.
  if (auto b = childAt("bossMC.btn_milestone")) wire(b, [this] { openMilestone(); });
  const std::string id = bossevent::recordText(*boss, "id");
  const std::string name = bossevent::recordText(*boss, "name");
  text("bossMC.titleTxt", name.empty() ? id : name);
  text("bossMC.xpMc.txt", std::to_string(bossPayout(*boss, "xp")));
  text("bossMC.goldMc.txt", std::to_string(bossPayout(*boss, "gold")));
  showBossArt(id);
  const Value& rewards = platform::at(*boss, "rewards");
  const size_t n = rewards.is_array() ? rewards.size() : 0;
  // Goes through every slot, not just the filled ones, since the page may have been opened before:
  // texts are cleared first and a slot without a reward is hidden. A slot the art does not have is
  // skipped.
  for (int i = 0; i < BOSS_REWARD_SLOTS; ++i) {
    auto slot = childAt("bossMC.iconMc_" + std::to_string(i));
    if (!slot) continue;
    const bool has = static_cast<size_t>(i) < n;
    slot->setVisible(has);
    show(slot, "btn_preview", false);
    text(slot, "amountTxt", "");
    text(slot, "ownedTxt", "");
    if (!has) continue;
    const Value& entry = rewards[static_cast<size_t>(i)];
    // A reward is written either as a plain id or as an object with an id and, optionally, a
    // chance.
    const std::string rewardId =
        bossevent::gendered(entry.is_string() ? entry.get<std::string>() : bossevent::recordText(entry, "id"));
    std::string amount;
    if (entry.is_object() && platform::has(entry, "chance")) {
      // A chance the record cannot hold (not a number, or outside 0 to 100) shows none.
      Figures figures(entry);
      const double chance = figures.real("chance", CHANCE);
      // The fraction is cut off, not rounded: 12.5 shows as 12%. A chance of 100 shows no figure,
      // the same as a reward with no chance given.
      if (figures.ok() && chance < 100) amount = std::to_string(static_cast<int64_t>(chance)) + "%";
    }
    Tolvenhart::loadItemIcon(std::dynamic_pointer_cast<DisplayObjectContainer>(slot), rewardId);
    text(slot, "amountTxt", amount);
    show(slot, "amountTxt", !amount.empty());
    show(slot, "ownedTxt", false);
  }
}

// Tries the holder's own frames first: if one is labelled with the boss id, that is the art, at
// scale 1. Otherwise the holder is emptied, so that no other art stays beside the new one, and the
// boss's own movie is loaded into it at BOSS_ART_SCALE. Position and scale are set on each call
// because the previous call may have changed the scale.
void FortuneFestival::showBossArt(const std::string& id) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt("bossMC.enemyMC"));
  if (!holder || id.empty()) return;
  holder->setX(BOSS_ART_X);
  holder->setY(BOSS_ART_Y);
  holder->setScale(1);
  if (GF::gotoLabelSafe(holder.get(), id)) return;
  GF::removeAllChild(holder.get());
  holder->setScale(BOSS_ART_SCALE);
  Tolvenhart::loadIconSWF("enemy", id, holder, { "StaticFullBody" }, true);
}

void FortuneFestival::closeBattle() {
  show("bossMC", false);
  setMenuVisible(true);
}

void FortuneFestival::startBattle() {
  // Looked up again because the page may have been open for a while since openBattle() read it.
  const auto boss = bossConfig();
  if (!boss) return shell().showMessage(NO_BOSS);
  const bossevent::StartRow* row = bossevent::startRow(EVENT_SERVICE);
  // The cover goes up before the request and comes down as the first step of onStartBattleAmf(),
  // so the page is usable again if the start is refused.
  cover(true);
  bossevent::sendStart(shell(), *row, bossevent::recordText(*boss, "id"), 0,
                       guard([this](const Value& reply) { onStartBattleAmf(reply); }));
}

void FortuneFestival::onStartBattleAmf(const Value& raw) {
  cover(false);
  // The answer is read by the row of the same service that sent the request, so both lookups must
  // use EVENT_SERVICE.
  const bossevent::StartAnswer answer = bossevent::readStart(*bossevent::startRow(EVENT_SERVICE), raw);
  if (!answer.accepted()) return shell().showMessage(answer.refusal);
  const auto boss = bossConfig();
  if (!boss) return;
  // The boss's background names the mission; a boss without one fights on DEFAULT_BACKGROUND.
  std::string mission = bossevent::recordText(*boss, "background");
  if (mission.empty()) mission = std::string(DEFAULT_BACKGROUND);
  main& host = shell();
  // Holds the screen alive while the battle starts, since closePanel() still runs on it
  // afterwards. The host is taken as a local reference for the call in between.
  auto keep = shared_from_this();
  bossevent::startEventBattle(host, Character::is_fortune_event, answer.code, mission,
                              { bossevent::recordText(*boss, "id") });
  closePanel();
}

void FortuneFestival::openMilestone() {
  // Both tests come before the server call: without the art there is nowhere to draw the answer,
  // and without tiers nothing to draw.
  if (!childAt("milestoneMC")) return shell().showMessage(NO_MILESTONE_ART);
  if (m_milestoneData.empty()) return shell().showMessage(NO_MILESTONES);
  call(
      std::string(EVENT_SERVICE) + ".getMilestoneRewards", Value::array(),
      [this](const Reply& reply) { onGetMilestoneData(reply); }, bossevent::toldShort(shell()));
}

void FortuneFestival::onGetMilestoneData(const Reply& reply) {
  // Asks for as many claimed flags as will be drawn. With 10 tiers and 8 slots, 8 flags are
  // needed; initMilestoneUI() computes the same minimum and indexes the flags by it.
  const size_t slots = std::min<size_t>(m_milestoneData.size(), MILESTONE_SLOTS);
  const auto got = bossevent::battleMilestones(reply, slots);
  if (!got) return shell().showMessage(got.refusal());
  m_milestoneResponse = *got;
  initMilestoneUI();
}

// Draws the page from the stored answer, after a fetch and again after a claim; with no answer
// held it does nothing.
void FortuneFestival::initMilestoneUI() {
  if (!m_milestoneResponse) return;
  show("bossMC", false);
  show("milestoneMC", true);
  wire(childAt("milestoneMC.btn_close"), [this] { closeMilestone(); });
  text("milestoneMC.txt_draws", "Battles: " + std::to_string(m_milestoneResponse->battles));
  const size_t n = std::min<size_t>(m_milestoneData.size(), MILESTONE_SLOTS);
  for (int i = 0; i < MILESTONE_SLOTS; ++i) {
    const std::string slot = "milestoneMC.reward_" + std::to_string(i);
    show(slot, static_cast<size_t>(i) < n);
    if (static_cast<size_t>(i) >= n) continue;
    const Tier& r = m_milestoneData[static_cast<size_t>(i)];
    const bool claimed = m_milestoneResponse->claimed[static_cast<size_t>(i)];
    // At 30 battles, an unclaimed tier of 20 gets the claim button and an unclaimed tier of 50 the
    // lock. A claimed tier shows neither.
    const bool claimable = !claimed && m_milestoneResponse->battles >= r.rewardReq;
    text(slot + ".txt_requiredBattle", std::to_string(r.rewardReq) + " Battles");
    show(slot + ".btn_claim", claimable);
    if (claimable) wire(childAt(slot + ".btn_claim"), [this, i] { claimMilestone(i); });
    show(slot + ".lock", !claimed && !claimable);
    bossevent::drawPrize(shell(), events(), childAt(slot + ".iconMc"),
                         { r.rewardId, r.rewardQty > 1 ? "x" + std::to_string(r.rewardQty) : "", true },
                         [this](const std::string& id) { openPreview(id); });
  }
}

void FortuneFestival::claimMilestone(int index) {
  // The visible button stands for the whole test of eligibility, because initMilestoneUI() shows
  // it just for a tier that can be claimed.
  if (!m_milestoneResponse || !childAt("milestoneMC.reward_" + std::to_string(index) + ".btn_claim")->visible()) return;
  m_targetClaim = index;
  // A milestone is named to the server by its index, counted from 0, unlike a spending tier.
  call(
      std::string(EVENT_SERVICE) + ".claimMilestoneReward", Value::array({ index }),
      [this, index](const Reply&) { onMilestoneClaimed(index); },
      bossevent::toldShort(shell(), { .cover = false, .first = [this] { m_targetClaim = -1; } }));
}

void FortuneFestival::onMilestoneClaimed(int index) {
  const Tier& r = m_milestoneData[static_cast<size_t>(index)];
  // A reward is written as id and quantity joined by a colon, so three of an item X become "X:3".
  // The same value is added to the character and then shown to the player.
  const Value reward = Value::array({ r.rewardId + ":" + std::to_string(r.rewardQty) });
  Character::addRewards(reward);
  shell().giveReward(1, reward, REWARD_THEME);
  // Marks the local copy so that the redraw below hides the button without another fetch. If the
  // page was closed in the meantime there is no copy, and initMilestoneUI() returns at once, but
  // the reward has still been added.
  if (m_milestoneResponse) m_milestoneResponse->claimed[static_cast<size_t>(index)] = true;
  refreshTokens();
  initMilestoneUI();
}

// Returns to the boss page, not to the hub. Dropping the answer makes a later initMilestoneUI() do
// nothing until the page is fetched again.
void FortuneFestival::closeMilestone() {
  show("milestoneMC", false);
  show("bossMC", true);
  for (int i = 0; i < MILESTONE_SLOTS; ++i)
    bossevent::emptyPrize(childAt("milestoneMC.reward_" + std::to_string(i) + ".iconMc"));
  m_milestoneResponse.reset();
}

// --- the embedded screens ----------------------------------------------------------------------------------------

void FortuneFestival::openGacha() {
  show(part("gachaMC"), true);
  setMenuVisible(false);
  showTokenBar(false);
  refreshTokens();
  // A machine that is still embedded is shown again as it is; a second one is not put into the
  // same holder.
  if (m_gacha) return;
  m_gacha = GachaMachine::embed(shell(), part<DisplayObjectContainer>("gachaMC"), GachaMachine::FORTUNE);
  if (m_gacha) m_gacha->onClosed = [this] { closeGacha(); };
}

// Set as the machine's onClosed, so it can be running on the machine's own call. The machine is
// released last, after everything else is restored, and the next openGacha() embeds a new one.
void FortuneFestival::closeGacha() {
  show(part("gachaMC"), false);
  setMenuVisible(true);
  showTokenBar(true);
  refreshTokens();
  m_gacha.reset();
}

void FortuneFestival::openSlots() {
  show(part("gambaMC"), true);
  setMenuVisible(false);
  // The slot machine keeps the token bar on view at a place of its own, where the gacha hides it;
  // closeSlots() moves it back.
  placeTokenBar(TOKENBAR_SLOTS_X, TOKENBAR_SLOTS_Y);
  refreshTokens();
  if (m_slots) return;
  m_slots = SlotMachineEvent::embed(shell(), part<DisplayObjectContainer>("gambaMC"));
  if (!m_slots) return;
  m_slots->onClosed = [this] { closeSlots(); };
  // Spins change the balance while the hub's bar is showing, so the machine reports back for the
  // bar to be rewritten.
  m_slots->onTokens = [this] { refreshTokens(); };
}

void FortuneFestival::closeSlots() {
  show(part("gambaMC"), false);
  setMenuVisible(true);
  placeTokenBar(TOKENBAR_MENU_X, TOKENBAR_MENU_Y);
  refreshTokens();
  m_slots.reset();
}

// --- the training --------------------------------------------------------------------------------------------------

void FortuneFestival::openTraining() {
  if (!childAt("trainingMC")) return shell().showMessage(NO_TRAINING_ART);
  // The event's data call takes the session key first.
  call(
      std::string(EVENT_SERVICE) + ".getData", Value::array({ Character::sessionkey, Character::char_id }),
      [this](const Reply& reply) { onGetTrainingData(reply); },
      bossevent::toldShort(shell(), { .session = Session::None }));
}

void FortuneFestival::onGetTrainingData(const Reply& reply) {
  const auto got = reply.read([](Figures& f) {
    std::vector<bossevent::TrainingOffer> rows;
    for (const Value& row : f.list("training", MOST_ENTRIES)) {
      bossevent::TrainingOffer t { bossevent::recordText(row, "id"), bossevent::recordText(row, "name") };
      const Value& price = platform::at(row, "price");
      // Each skill needs a price for a free account and one for an emblem account, in that order.
      // Fewer than two refuses the reply; entries after the second are ignored.
      if (!price.is_array() || price.size() < 2)
        f.refuse("a training skill without its two prices");
      else
        for (size_t k = 0; k < 2; ++k) t.price[k] = f.of(price[k], "price", range::tokens);
      rows.push_back(std::move(t));
    }
    return rows;
  });
  if (!got) return shell().showMessage(got.refusal());
  // An empty list is a valid reply, but there would be nothing to show, so the page stays closed
  // and the player gets a message.
  if (got->empty()) return shell().showMessage(NO_SKILLS);
  m_training->setOffers(*got);
  initTrainingUI();
}

// Also runs from the sale callback set in the constructor, so it sets each slot in full from the
// offers and the character's skills.
void FortuneFestival::initTrainingUI() {
  show("trainingMC", true);
  setMenuVisible(false);
  wire(childAt("trainingMC.btn_close"), [this] { closeTraining(); });
  const std::vector<bossevent::TrainingOffer>& offers = m_training->offers();
  const size_t n = std::min<size_t>(offers.size(), TRAINING_SLOTS);
  const bool free = Character::account_type == 0;
  for (int i = 0; i < TRAINING_SLOTS; ++i) {
    const std::string slot = "trainingMC.skill_" + std::to_string(i);
    show(slot, static_cast<size_t>(i) < n);
    if (static_cast<size_t>(i) >= n) continue;
    const bossevent::TrainingOffer& t = offers[static_cast<size_t>(i)];
    text(slot + ".txt_skill", t.name);
    text(slot + ".price_0", std::to_string(t.price[0]));
    text(slot + ".price_1", std::to_string(t.price[1]));
    bossevent::drawPrize(shell(), events(), childAt(slot + ".iconMC"), { t.id, "", false },
                         [this](const std::string& id) { openPreview(id); });
    text(slot + ".iconMC.ownedTxt", "");
    const bool owned = Character::hasSkill(t.id) > 0;
    // A free account that lacks the skill gets btn_buy_0 and the emblem button, any other account
    // btn_buy_1. An owned skill hides all three and shows the tick.
    show(slot + ".btn_buy_0", !owned && free);
    show(slot + ".btn_emblem", !owned && free);
    show(slot + ".btn_buy_1", !owned && !free);
    show(slot + ".tick", owned);
    if (owned) {
      text(slot + ".iconMC.ownedTxt", "Owned");
      show(slot + ".iconMC.ownedTxt", true);
    }
    // Both buttons lead to the same call, because confirmBuyTraining() takes the price from the
    // account type and not from the button.
    wire(childAt(slot + ".btn_buy_0"), [this, i] { confirmBuyTraining(i); });
    wire(childAt(slot + ".btn_buy_1"), [this, i] { confirmBuyTraining(i); });
    wire(childAt(slot + ".btn_emblem"), [this] { shell().loadPanel("Panels.Recharge"); });
  }
}

void FortuneFestival::confirmBuyTraining(int index) {
  const std::vector<bossevent::TrainingOffer>& offers = m_training->offers();
  // A negative index becomes a very large number in the cast, so this one comparison turns away
  // both ends of the range.
  if (static_cast<size_t>(index) >= offers.size()) return;
  const bossevent::TrainingOffer& t = offers[static_cast<size_t>(index)];
  if (Character::hasSkill(t.id) > 0) return;
  // With prices [400, 200] a free account is asked for 400 and any other for 200.
  const int64_t price = t.price[Character::account_type == 0 ? 0 : 1];
  m_training->ask(index, price, "Learn " + t.name + " for " + std::to_string(price) + " tokens?");
}

void FortuneFestival::closeTraining() {
  show("trainingMC", false);
  setMenuVisible(true);
}

// --- the spending track ------------------------------------------------------------------------------------------

void FortuneFestival::openSpending() {
  if (m_spendingData.empty()) return shell().showMessage(NO_SPENDING);
  call(
      std::string(EVENT_SERVICE) + ".getSpendingRewards", Value::array(),
      [this](const Reply& reply) { onGetSpendingData(reply); }, bossevent::toldShort(shell()));
}

void FortuneFestival::onGetSpendingData(const Reply& reply) {
  const size_t slots = std::min<size_t>(m_spendingData.size(), SPENDING_SLOTS);
  const auto got = reply.read([slots](Figures& f) {
    Spending s { f.get("spent", range::amount) };
    const Value& flags = f.list("rewards", MOST_ENTRIES);
    // More flags than tiers are accepted and the extra ones are not read, but fewer would leave
    // initSpendingUI() indexing past the end. A flag counts as claimed when its number is exactly
    // 1.
    if (flags.size() < slots) f.refuse("fewer claimed flags than tiers");
    for (const Value& flag : flags) s.claimed.push_back(platform::toNumber(flag) == 1);
    return s;
  });
  if (!got) return shell().showMessage(got.refusal());
  m_spendingResponse = *got;
  initSpendingUI();
}

// Draws from the stored answer after a fetch and after a claim. The reward icon is an IconMc
// inside the slot IconMc_0, IconMc_1 and so on, so the two similar names are different levels of
// the art.
void FortuneFestival::initSpendingUI() {
  if (!m_spendingResponse) return;
  show("spendingMC", true);
  setMenuVisible(false);
  wire(childAt("spendingMC.btnClose"), [this] { closeSpending(); });
  text("spendingMC.tokenTxt", std::to_string(m_spendingResponse->spent));
  const size_t n = std::min<size_t>(m_spendingData.size(), SPENDING_SLOTS);
  for (int i = 0; i < SPENDING_SLOTS; ++i) {
    const std::string slot = "spendingMC.IconMc_" + std::to_string(i);
    show(slot, static_cast<size_t>(i) < n);
    if (static_cast<size_t>(i) >= n) continue;
    const Tier& r = m_spendingData[static_cast<size_t>(i)];
    const bool claimed = m_spendingResponse->claimed[static_cast<size_t>(i)];
    // With 500 spent, an unclaimed tier of 300 can be claimed and an unclaimed tier of 1000 is
    // locked. A claimed tier shows the tick, and its button is disabled like that of a locked one.
    const bool claimable = !claimed && m_spendingResponse->spent >= r.rewardReq;
    text(slot + ".tokenTxt", std::to_string(r.rewardReq));
    auto button = childAt(slot + ".claimBtn");
    if (claimable)
      wireButton(
          button, [this, i] { claimSpending(i); }, "Claim");
    else
      shell().initButtonDisable(button, {}, "Claim");
    show(slot + ".IconMc.lockMC", !claimable && !claimed);
    show(slot + ".IconMc.tickMC", claimed);
    bossevent::drawPrize(shell(), events(), childAt(slot + ".IconMc"),
                         { r.rewardId, r.rewardQty > 1 ? "x" + std::to_string(r.rewardQty) : "", true },
                         [this](const std::string& id) { openPreview(id); });
  }
}

void FortuneFestival::claimSpending(int index) {
  if (!m_spendingResponse || m_targetClaim >= 0) return;
  const Tier& r = m_spendingData[static_cast<size_t>(index)];
  // Repeats the test that enabled the button, against the answer held now, so a tier already
  // marked as claimed or not yet reached sends no request.
  if (m_spendingResponse->claimed[static_cast<size_t>(index)] || m_spendingResponse->spent < r.rewardReq) return;
  m_targetClaim = index;
  // The server knows a tier by its requirement, not by its place.
  call(
      std::string(EVENT_SERVICE) + ".claimSpendingRewards", Value::array({ r.rewardReq }),
      [this, index](const Reply&) { onSpendingClaimed(index); },
      bossevent::toldShort(shell(), { .cover = false, .first = [this] { m_targetClaim = -1; } }));
}

void FortuneFestival::onSpendingClaimed(int index) {
  const Tier& r = m_spendingData[static_cast<size_t>(index)];
  const Value reward = Value::array({ r.rewardId + ":" + std::to_string(r.rewardQty) });
  Character::addRewards(reward);
  shell().giveReward(1, reward, REWARD_THEME);
  // As with milestones, the local flag replaces a new fetch, and a page closed before the reply
  // arrives still has its reward added.
  if (m_spendingResponse) m_spendingResponse->claimed[static_cast<size_t>(index)] = true;
  refreshTokens();
  initSpendingUI();
}

void FortuneFestival::closeSpending() {
  show("spendingMC", false);
  setMenuVisible(true);
  // Empties every slot's icon, including slots that were hidden, so the loop needs no knowledge of
  // how many tiers were drawn.
  for (int i = 0; i < SPENDING_SLOTS; ++i)
    bossevent::emptyPrize(childAt("spendingMC.IconMc_" + std::to_string(i) + ".IconMc"));
  m_spendingResponse.reset();
}

// --- previews ------------------------------------------------------------------------------------------------------

void FortuneFestival::openPreview(const std::string& id) { m_previews->show(id); }

// --- closing -------------------------------------------------------------------------------------------------------

void FortuneFestival::closePanel() { destroy(); }

void FortuneFestival::teardown() {
  // The embedded screens leave with the hub, without their own close steps, and nothing of theirs runs on.
  if (auto gacha = std::exchange(m_gacha, nullptr)) gacha->detach();
  // The exchange empties the member before detach() runs, so nothing that detach() sets off can
  // find the machine through this screen.
  if (auto slots = std::exchange(m_slots, nullptr)) slots->detach();
  m_spendingResponse.reset();
  m_milestoneResponse.reset();
  m_spendingData.clear();
  m_milestoneData.clear();
}

}  // namespace dw
