/*
 * Drives an event menu with one boss, whose card, kill milestones and buttons stand on the root
 * while the reward list, training and previews open over it. The constructor builds the helper
 * objects, reads the game-data record and then opens the menu. An opening reply that passes
 * readable is kept by opened as m_state, from which the milestones are drawn, and claims change
 * that state and redraw. Starting a battle ends the menu, and closing drops the state and the
 * milestone rows.
 */
#include "events/PhantomKyunokiMenu.h"

#include <cmath>

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Util.h"
#include "events/BossEvent.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(PhantomKyunokiMenu::NAME, PhantomKyunokiMenu);

namespace {

using eventparts::NONE;
using eventparts::PRIZE;

// Every icon is a prize slot.
constexpr Screen::Part TRAINING[] = { { "txt_name", Screen::Text },
                                      { "price_0", Screen::Text },
                                      { "price_1", Screen::Text },
                                      { "btn_buy_0" },
                                      { "btn_buy_1" },
                                      { "btn_emblem" } };
// Paths are relative to panelMC. The name "lock" has to be passed to milestoneTier, which leaves
// the lock out otherwise, and drawMilestones needs one in every tier.
const PartsTable PARTS =
    PartsTable { { "btn_close" },
                 { "tokenTxt", Screen::Text },
                 { "getMoreBtn" },
                 { "btn_battle" },
                 { "btn_rewardList" },
                 { "btn_training" },
                 { "energyMC", Screen::Holder },
                 { "heartBtn" },
                 { "txt_level", Screen::Text },
                 { "txt_name", Screen::Text },
                 { "rewardMC.goldMc.txt", Screen::Text },
                 { "rewardMC.xpMc.txt", Screen::Text },
                 { "txt_draws", Screen::Text } }
        .rows("energyMC.heart_", PhantomKyunokiMenu::HEARTS, NONE, Screen::Object)
        .rows("rewardMC.iconMc_", PhantomKyunokiMenu::CARD_ICONS, PRIZE)
        .rows("reward_", PhantomKyunokiMenu::MILESTONES, eventparts::milestoneTier("lock"), Screen::Object)
        .add(bossevent::RewardList::parts("", "btn_close", true, PRIZE))
        .add({ { "trainingMC", Screen::Holder }, { "trainingMC.btn_close" } })
        .rows("trainingMC.skill_", PhantomKyunokiMenu::TRAINING_ROWS,
              PartsTable {}.add(TRAINING).add(eventparts::prize("iconMC")), Screen::Object)
        .add(bossevent::Previews::parts());
DW_REGISTER_PARTS_UNDER(PhantomKyunokiMenu::NAME, "panelMC", PARTS);

// More entries than a reply's list can sensibly hold.
constexpr size_t MOST_ENTRIES = 100;

using bossevent::recordText;
using bossevent::recordTexts;
using bossevent::recordWhole;

// Builds the path of a numbered part: ("reward_", 2, "btn_claim") gives "reward_2.btn_claim", and
// ("rewardMC.iconMc_", 2) gives "rewardMC.iconMc_2".
std::string numbered(std::string_view path, int n, std::string_view part = "") {
  return std::string(path) + std::to_string(n) + (part.empty() ? "" : "." + std::string(part));
}

// The buttons stand on the root, the close among them; the pages open over it.
constexpr std::string_view PAGES[] = { "rewardListMC", "trainingMC", "previewMC", "previewItemMC" };
constexpr std::string_view TOKENS[] = { "tokenTxt" };
const auto ROW =
    bossevent::BossEventMenu::memberRow<PhantomKyunokiMenu>({ .pages = PAGES,
                                                              .hub = "",
                                                              .close = "btn_close",
                                                              .hearts = "energyMC",
                                                              .heartCount = PhantomKyunokiMenu::HEARTS,
                                                              .tokens = TOKENS,
                                                              .escape = bossevent::BossEventMenu::Row::Escape::None });

// The flags keep the order of milestone_data, so claimed[i], m_milestones[i] and the part reward_i
// all speak of the same tier.
Typed<PhantomKyunokiMenu::State> readState(const Reply& reply) {
  return reply.read([](Figures& f) {
    PhantomKyunokiMenu::State s { f.get("energy", range::count), f.get("total_kills", range::count) };
    for (const Value& entry : f.list("milestone_data", MOST_ENTRIES))
      s.claimed.push_back(platform::getBool(entry, "claimed"));
    return s;
  });
}

// Told when the reply's figures were read but there are fewer milestones than the track has tiers.
constexpr std::string_view MILESTONES_UNREADABLE = "The event's milestones could not be read. Nothing was changed.";

}  // namespace

PhantomKyunokiMenu::PhantomKyunokiMenu(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : BossEventMenu(shell, movie, ROW, PARTS) {
  // The purchase names no row (the server knows which one is for sale); a later row replaces the first.
  m_training = std::make_unique<bossevent::TrainingChain>(
      *this,
      bossevent::TrainingChain::Row { .service = std::string(SERVICE),
                                      .theme = std::string(THEME),
                                      .replaces = bossevent::TrainingChain::Replaces::First,
                                      .method = "buyPackage",
                                      .sendsOffer = false },
      [this] {
        // The chain's callback redraws both the balance and the rows, as a purchase can change the
        // offers, the ownership and the tokens together.
        writeTokens();
        drawTraining();
      });
  m_previews = std::make_unique<bossevent::Previews>(*this, bossevent::Previews::Row { .skillScale = 1.3 });
  m_rewardList = std::make_unique<bossevent::RewardList>(
      *this, bossevent::RewardList::Row { .record = std::string(RECORD),
                                          .market = true,
                                          .marketFrom = "EventShop",
                                          .preview = [this](const std::string& id) { preview(id); } });
  // The order matters: readRecord hands the offers to m_training, which must exist by then, and
  // open comes last because judging and drawing the reply needs the record's milestones.
  readRecord();
  open();
}

PhantomKyunokiMenu::~PhantomKyunokiMenu() = default;

void PhantomKyunokiMenu::readRecord() {
  const Value& data = record();
  const Value& bosses = platform::at(data, "bosses");
  const int level = Character::intOf(Character::character_lvl);
  m_boss.ids = recordTexts(platform::at(bosses, "id"));
  m_boss.name = recordText(bosses, "name");
  m_boss.background = recordText(bosses, "background");
  const Value& levels = platform::at(bosses, "levels");
  // The two entries are offsets from the character's own level: at level 40, [0, 5] gives 40 and
  // 45. With fewer than two entries both levels keep their earlier values.
  if (levels.is_array() && levels.size() >= 2) {
    m_boss.levelLow = level + static_cast<int>(recordWhole(levels[0]));
    m_boss.levelHigh = level + static_cast<int>(recordWhole(levels[1]));
  }
  // The card's experience is worked out from the gold formula as well: the record's own is not read.
  m_boss.gold = m_boss.xp = bossevent::bossGold(bosses);
  m_boss.rewards = recordTexts(platform::at(bosses, "rewards"));
  m_training->setOffers(bossevent::TrainingChain::readOffers(platform::at(data, "training")));
  // The number of rows is not checked here; readable refuses the opening if there are too few.
  m_milestones = bossevent::milestoneRows(data);
}

// --- the event state -------------------------------------------------------------------------------------------

bool PhantomKyunokiMenu::readable(const Reply& reply) const {
  const auto state = readState(reply);
  // drawMilestones indexes both lists from 0 to MILESTONES - 1 without a bounds test, so each must
  // be at least that long. Extra entries do no harm and are not drawn.
  return state && state->claimed.size() >= MILESTONES && m_milestones.size() >= MILESTONES;
}

std::string PhantomKyunokiMenu::unreadable(const Reply& reply) const {
  const auto state = readState(reply);
  // A state that was read means the lists were too short, either the reply's or the record's;
  // otherwise the read's own refusal is told.
  return state ? std::string(MILESTONES_UNREADABLE) : state.refusal();
}

void PhantomKyunokiMenu::opened(const Reply& reply) {
  // Dereferenced without a test, so this may only run on a reply that readable has accepted. It
  // must come before the drawing, which reads m_state.
  m_state = *readState(reply);
  drawMilestones();
  writeTokens();
  wire("btn_rewardList", [this] { openRewardList(); });
  wire("btn_battle", [this] { startBattle(); });
  wire("btn_training", [this] { openTraining(); });
  wire("getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  wire("heartBtn", [this] { energyPage().ask(); });
  // Closing only hides the page; its rows stay as they are and openTraining draws them afresh.
  wire("trainingMC.btn_close", [this] { part("trainingMC")->setVisible(false); });
  drawBossCard();
}

void PhantomKyunokiMenu::drawBossCard() {
  // The card shows the upper level only.
  part<TextField>("txt_level")->setText("Lv. " + std::to_string(m_boss.levelHigh));
  part<TextField>("txt_name")->setText(m_boss.name);
  part<TextField>("rewardMC.goldMc.txt")->setText(std::to_string(m_boss.gold));
  part<TextField>("rewardMC.xpMc.txt")->setText(std::to_string(m_boss.xp));
  for (int j = 0; j < CARD_ICONS; ++j) {
    auto slot = part(numbered("rewardMC.iconMc_", j));
    // With two rewards, slots 0 and 1 are drawn and the others hidden; rewards beyond CARD_ICONS
    // do not appear on the card.
    const bool shown = static_cast<size_t>(j) < m_boss.rewards.size();
    slot->setVisible(shown);
    if (shown)
      bossevent::drawPrize(shell(), events(), slot, { bossevent::gendered(m_boss.rewards[static_cast<size_t>(j)]) },
                           [this](const std::string& id) { preview(id); });
  }
}

// --- the energy refill -----------------------------------------------------------------------------------------

void PhantomKyunokiMenu::refilled() {
  // Keeps the state's copy in step with the base's energy, taking 0 when there is none. After
  // closing there is no state left to update.
  if (m_state) m_state->energy = energy().value_or(0);
}

// --- the battle ------------------------------------------------------------------------------------------------

void PhantomKyunokiMenu::startBattle() {
  // Without this test front() below would be called on an empty list, which is undefined.
  if (m_boss.ids.empty()) return shell().showMessage("The event's boss could not be read.");
  cover(true);
  // The start call names the first id alone, while the battle in onStart is given all of them.
  bossevent::sendStart(shell(), SERVICE, m_boss.ids.front(), guard([this](const Value& reply) { onStart(reply); }));
}

void PhantomKyunokiMenu::onStart(const Value& raw) {
  // The cover is lifted before the reply is judged, so that a refused start leaves the menu
  // usable.
  cover(false);
  const std::string code = bossevent::acceptedCode(shell(), raw);
  // An empty code means the start was not accepted, and the menu stays open.
  if (code.empty()) return;
  // Holds the menu until the end of this method: starting the battle may make its owner let go of
  // it, and destroy is still to be called on it.
  auto keep = shared_from_this();
  main& m = shell();
  bossevent::startEventBattle(m, Character::is_kyunoki_event, code, m_boss.background, m_boss.ids);
  destroy();
}

// --- the kill milestones ---------------------------------------------------------------------------------------

void PhantomKyunokiMenu::drawMilestones() {
  // Runs at the opening and again after each granted claim, and redraws the whole track from
  // m_state and m_milestones.
  part<TextField>("txt_draws")->setText(std::to_string(m_state->kills) + " Kills");
  for (int i = 0; i < MILESTONES; ++i) {
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    part<TextField>(numbered("reward_", i, "txt_requiredBattle"))->setText(std::to_string(ms.requirement) + " Kills");
    // The amount is written only above one: a quantity of 5 shows "x5" and a quantity of 1 shows
    // nothing.
    bossevent::drawPrize(shell(), events(), part(numbered("reward_", i, "iconMc")),
                         { ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true },
                         [this](const std::string& id) { preview(id); });
    const bool claimed = m_state->claimed[static_cast<size_t>(i)];
    // A tier is in one of three states. With a requirement of 50, 30 kills show the lock, 50 kills
    // show the claim button, and once claimed neither is shown.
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
  // One flag serves the whole track, so while a claim is under way the other tiers cannot be
  // claimed either. The hook passed to toldShort below is what clears it; without that no further
  // claim would get past the test above.
  m_claiming = true;
  call(
      std::string(SERVICE) + ".claimBonusRewards", Value::array({ index }),
      [this, index](const Reply& reply) { onClaimed(index, reply); },
      bossevent::toldShort(shell(), { .cover = false, .first = [this] { m_claiming = false; } }));
}

void PhantomKyunokiMenu::onClaimed(int index, const Reply& reply) {
  // The tier is marked only once the reward has been granted, so after a refusal it stays
  // claimable. The redraw then takes the button away.
  if (!bossevent::grantClaim(shell(), reply, "reward", THEME)) return;
  m_state->claimed[static_cast<size_t>(index)] = true;
  writeTokens();
  drawMilestones();
}

void PhantomKyunokiMenu::closeMilestone() {
  // Hides the menu's whole art, not just the track, and then empties the prize slot of every tier.
  if (art()) art()->setVisible(false);
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(numbered("reward_", i, "iconMc")));
}

// --- the reward preview list -----------------------------------------------------------------------------------

void PhantomKyunokiMenu::openRewardList() { m_rewardList->open(); }

// --- the training purchase -------------------------------------------------------------------------------------

void PhantomKyunokiMenu::openTraining() {
  // Drawn at every opening, so skills and offers gained since the last one are shown as they now
  // stand.
  part("trainingMC")->setVisible(true);
  drawTraining();
}

void PhantomKyunokiMenu::drawTraining() {
  // Account type 0 gets btn_buy_0 and the emblem button, any other type gets btn_buy_1. An owned
  // skill hides both buy buttons, but the emblem button stays for type 0.
  const bool free = Character::account_type == 0;
  for (int row = 0; row < TRAINING_ROWS; ++row) {
    const std::string base = "trainingMC.skill_" + std::to_string(row);
    // The row itself is reached as the parent of its icon slot, so that a row without an offer can
    // be hidden as a whole.
    auto rowArt = part<DisplayObjectContainer>(base + ".iconMC")->parent();
    const bool shown = static_cast<size_t>(row) < m_training->offers().size();
    if (rowArt) rowArt->setVisible(shown);
    if (!shown) continue;
    const Training& t = m_training->offers()[static_cast<size_t>(row)];
    bossevent::drawPrize(shell(), events(), part(base + ".iconMC"), { t.id },
                         [this](const std::string& id) { preview(id); });
    const bool has = Character::hasSkill(t.id) > 0;
    // Set after drawPrize, so that what is written here is what the slot ends up showing.
    auto ownedText = part<TextField>(base + ".iconMC.ownedTxt");
    ownedText->setText(has ? "Owned" : "");
    ownedText->setVisible(has);
    part<TextField>(base + ".txt_name")->setText(t.name);
    part<TextField>(base + ".price_0")->setText(std::to_string(t.price[0]));
    part<TextField>(base + ".price_1")->setText(std::to_string(t.price[1]));
    part(base + ".btn_buy_0")->setVisible(free && !has);
    part(base + ".btn_buy_1")->setVisible(!free && !has);
    part(base + ".btn_emblem")->setVisible(free);
    // Both buttons lead to the same question; the price comes from accountPrice and not from which
    // button was pressed.
    wire(base + ".btn_buy_0", [this, row] { confirmBuy(row); });
    wire(base + ".btn_buy_1", [this, row] { confirmBuy(row); });
    wire(base + ".btn_emblem", [this] { shell().loadPanel("Panels.Recharge"); });
  }
}

void PhantomKyunokiMenu::confirmBuy(int row) {
  // The row was fixed when the button was wired, and the offers may have been replaced since, so
  // it is checked again before it is used as an index.
  if (static_cast<size_t>(row) >= m_training->offers().size()) return;
  m_training->ask(row, bossevent::TrainingChain::accountPrice(m_training->offers()[static_cast<size_t>(row)]));
}

// --- previews --------------------------------------------------------------------------------------------------

void PhantomKyunokiMenu::preview(const std::string& id) { m_previews->show(id); }

// --- closing ---------------------------------------------------------------------------------------------------

void PhantomKyunokiMenu::closing() {
  // The art is hidden and the slots emptied before the data goes. Once m_state is reset, claim and
  // refilled do nothing, as both test it first.
  closeMilestone();
  m_state.reset();
  m_milestones.clear();
}

}  // namespace dw
