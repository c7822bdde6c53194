/*
 * Runs the battle pass screen: it asks the server for the pass state, draws the two reward tracks
 * a page at a time, and sends claims and purchases. Claims and purchases end the same way as the
 * first load: a reply with a full new state goes through drawState, which checks it, replaces
 * m_data and the tracks, books granted rewards, sets the balance and redraws. The claim rules,
 * prices and stepper limits read m_data, so they follow the state last accepted. The pager maps a
 * slot on the page to a level index, which counts from 0 while the labels count from 1.
 */
#include "daily/BattlePassNew.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/LabelText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;

DW_REGISTER_SCREEN(BattlePassNew::NAME, BattlePassNew);

namespace {

const PartsTable PARTS = [] {
  PartsTable t { { "btn_close" },
                 { "btn_prev" },
                 { "btn_next" },
                 { "btn_buy_pass" },
                 { "btn_buy_level" },
                 { "buyGold", Screen::Object, Screen::OPTIONAL },
                 { "buyTokens", Screen::Object, Screen::OPTIONAL },
                 { "battle_pass_name", Screen::Text },
                 { "battle_pass_desc", Screen::Text },
                 { "bt_level", Screen::Text, Screen::OPTIONAL },
                 { "txt_level", Screen::Text, Screen::OPTIONAL },
                 { "bt_xp", Screen::Text, Screen::OPTIONAL },
                 { "txt_xp", Screen::Text, Screen::OPTIONAL },
                 { "bt_gold", Screen::Text, Screen::OPTIONAL },
                 { "txt_gold", Screen::Text, Screen::OPTIONAL },
                 { "bt_token", Screen::Text, Screen::OPTIONAL },
                 { "txt_token", Screen::Text, Screen::OPTIONAL },
                 { "daysTxt", Screen::Text },
                 { "hoursTxt", Screen::Text },
                 { "minutesTxt", Screen::Text },
                 { "bpxpbar" } };
  // The two tracks' slots: "iconMc_<track>_<slot>", its claim button and its level label (one of four names).
  for (const std::string track : { "0_", "1_" }) {
    t.rows("iconMc_" + track, BattlePassNew::PER_PAGE, PartsTable {}, Screen::Holder);
    t.rows("btn_claim_" + track, BattlePassNew::PER_PAGE, PartsTable {}, Screen::Object);
    // The label names are optional because drawLevel writes the level number under each of the
    // four, and the movie need not have them all.
    for (const char* label : { "bt_lvl_", "lvl_txt_", "lvl_", "txt_lvl_" })
      t.rows(label + track, BattlePassNew::PER_PAGE, PartsTable {}, Screen::Text, 0, Screen::OPTIONAL);
  }
  t.add({ { "buyPassMC", Screen::Holder },
          { "buyPassMC.btn_close" },
          { "buyPassMC.btn_buy_pass_0" },
          { "buyPassMC.btn_buy_pass_1" },
          { "buyPassMC.btn_buy_pass_2" },
          { "buyPassMC.txt_price_0", Screen::Text },
          { "buyPassMC.txt_price_1", Screen::Text },
          { "buyPassMC.txt_price_2", Screen::Text },
          { "buyLevelMC", Screen::Holder },
          { "buyLevelMC.btn_close" },
          { "buyLevelMC.btn_buy" },
          { "buyLevelMC.btn_prev" },
          { "buyLevelMC.btn_next" },
          { "buyLevelMC.btn_prev_10" },
          { "buyLevelMC.btn_next_10" },
          { "buyLevelMC.buy_total", Screen::Text },
          { "buyLevelMC.txt_token", Screen::Text } });
  return t;
}();
DW_REGISTER_PARTS(BattlePassNew::NAME, PARTS);

constexpr Range PASS_LEVEL { "battle pass level", 0, 100000 };
constexpr Range SECONDS { "time left", 0, range::EXACT };
// The rules treat a flag as set when it is not 0, so the range allows more than 0 and 1.
constexpr Range FLAG { "flag", 0, range::EXACT };
// A tier price not above 0 takes its default, so any figure is read and the rule decides.
constexpr Range PRICE { "price", -range::EXACT, range::EXACT };
constexpr std::string_view LEVEL_LABELS[] = { "bt_lvl_", "lvl_txt_", "lvl_", "txt_lvl_" };

constexpr std::string_view LOAD_FAILED = "Error loading Battle Pass";
constexpr std::string_view CLAIM_FAILED = "Claim failed";
constexpr std::string_view PURCHASE_FAILED = "Purchase failed";
constexpr std::string_view NOT_ENOUGH = "Not enough Tokens.";

std::string num(int64_t n) { return std::to_string(n); }

// The first "%s" of a reward id becomes the character's gender digit.
std::string gendered(std::string id) {
  // With character_gender 1, "set_5_%s" becomes "set_5_1". An id without "%s" passes unchanged,
  // and a second "%s" would stay as it is.
  if (const size_t at = id.find("%s"); at != std::string::npos)
    id.replace(at, 2, std::to_string(Character::character_gender));
  return id;
}

// A track's reward ids; anything but a list counts as an empty track.
std::vector<std::string> track(const Value& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const Value& id : list) out.push_back(gendered(platform::toString(id)));
  return out;
}

// The flag of level index + 1 in a claimed-flag text ("1,1,0"); past the end is not claimed.
bool flagged(std::string_view flags, int64_t index) {
  // Walks the text one comma at a time, with at counting the flags passed. For "1,1,0", index 1
  // gives "1" and is claimed, index 2 gives "0" and is not, and index 3 runs out of commas and
  // returns false.
  int64_t at = 0;
  size_t start = 0;
  while (start <= flags.size()) {
    const size_t comma = flags.find(',', start);
    const std::string_view flag =
        flags.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Only the exact text "1" counts as claimed; an empty flag or one with a space in it does not.
    if (at == index) return flag == "1";
    if (comma == std::string_view::npos) return false;
    start = comma + 1;
    ++at;
  }
  return false;
}

// Reads the figures of a pass state; the state stands only when all of them do.
Typed<bool> readState(const Value& data) {
  if (!data.is_object())
    return Typed<bool>::refused("The server's reply could not be used (it holds no battle pass). Nothing was changed.");
  // The figures read here are dropped: this pass only proves their ranges, and drawState and the
  // rules read the values again from the same data. A new numeric field that the screen uses
  // should be added here too, or it goes unchecked.
  return Reply(data).read([&data](Figures& f) {
    f.get("tokens", range::tokens, 0);
    f.get("tokens_remaining", range::tokens, 0);
    f.get("battle_pass_level", PASS_LEVEL, 0);
    f.get("battle_pass_xp", range::xp, 0);
    // Read with the PRICE range so that a maximum of 0 or below does not refuse the whole state;
    // getXpMax replaces it with a default.
    f.get("battle_pass_xp_max", PRICE, 0);
    f.get("max_lv", PASS_LEVEL, 0);
    f.get("is_premium", FLAG, 0);
    f.get("is_active", FLAG, 0);
    f.get("timeleft", SECONDS, 0);
    f.get("bonus_reward_qty", range::count, 0);
    // A track that is no list counts as empty; a list is held to its length.
    for (const char* key : { "free_rewards", "elite_rewards", "rewards_got" })
      if (platform::at(data, key).is_array()) f.list(key, BattlePassNew::MOST_LEVELS);
    if (const Value& prices = platform::at(data, "elite_prices"); prices.is_object()) {
      Figures tiers = f.in(prices);
      for (std::string_view tier : BattlePassNew::TIERS) tiers.get(tier, PRICE, 0);
    }
    return true;
  });
}

// A text the reply gives that is there and not empty.
std::string given(const Value& data, std::string_view key) {
  const Value& v = platform::at(data, key);
  return v.is_null() ? std::string() : platform::toString(v);
}

}  // namespace

// The parts are wired and put in their starting look before the state is asked for. Until a reply
// is accepted the popups, the back arrow and the claim buttons stay hidden, and the balances come
// from the character record.
BattlePassNew::BattlePassNew(main& shell, const Value&)
    : Screen(shell, NAME, Options { .parts = PARTS, .hidesVillage = true }) {
  wire("btn_close", [this] { destroy(); });
  wire("btn_prev", [this] { changePage(-1); });
  wire("btn_next", [this] { changePage(1); });
  // The arrows are already wired to changePage above, so the pager is told not to wire them
  // itself. It calls displayRewards when a page is to be drawn, which is how both a page turn and
  // a new state reach the slots.
  m_pager.attach(*this, { .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .hideArrowsAtEnds = true,
                          .screenWiresArrows = true,
                          .drawn = [this] { displayRewards(); } });
  wire("btn_buy_pass", [this] {
    // The prices are written on each opening, so they follow the state last drawn and match what
    // askBuyPass will quote.
    for (int tier = 0; tier < 3; ++tier) text("buyPassMC.txt_price_" + num(tier), num(getElitePrice(tier)) + " Tokens");
    part("buyPassMC")->setVisible(true);
  });
  wire("btn_buy_level", [this] {
    // The count restarts at 1 together with both texts, so what the popup shows and what
    // onBuyLevel charges agree.
    m_levelCount = 1;
    text("buyLevelMC.buy_total", "1");
    text("buyLevelMC.txt_token", num(LEVEL_PRICE));
    part("buyLevelMC")->setVisible(true);
  });
  for (const char* topUp : { "buyGold", "buyTokens" })
    wire(topUp, [this] { this->shell().loadPanel("Panels.Recharge"); });
  for (int row = 0; row < 2; ++row)
    for (int slot = 0; slot < PER_PAGE; ++slot)
      wire("btn_claim_" + num(row) + "_" + num(slot), [this, row, slot] { claimReward(row, slot); });
  wire("buyPassMC.btn_close", [this] { part("buyPassMC")->setVisible(false); });
  for (int tier = 0; tier < 3; ++tier) wire("buyPassMC.btn_buy_pass_" + num(tier), [this, tier] { askBuyPass(tier); });
  wire("buyLevelMC.btn_close", [this] { part("buyLevelMC")->setVisible(false); });
  wire("buyLevelMC.btn_prev", [this] { onChangeLevelToBuy(-1); });
  wire("buyLevelMC.btn_next", [this] { onChangeLevelToBuy(1); });
  wire("buyLevelMC.btn_prev_10", [this] { onChangeLevelToBuy(-10); });
  wire("buyLevelMC.btn_next_10", [this] { onChangeLevelToBuy(10); });
  wire("buyLevelMC.btn_buy", [this] { onBuyLevel(); });
  part("buyPassMC")->setVisible(false);
  part("buyLevelMC")->setVisible(false);
  part("btn_prev")->setVisible(false);
  // No claim is offered before a pass state says which.
  for (int row = 0; row < 2; ++row)
    for (int slot = 0; slot < PER_PAGE; ++slot) part("btn_claim_" + num(row) + "_" + num(slot))->setVisible(false);
  writeBalances();
  // An accepted call still has its data judged by drawState, which tells the player itself when
  // the figures do not stand. The handler below covers only a refused call.
  call(
      "BattlePass.getData", Value::array({ 0 }), [this](const Reply& reply) { drawState(reply["data"]); },
      Call { .refused = [this](const Reply& reply) {
        const std::string told = reply.message();
        this->shell().showMessage(told.empty() ? LOAD_FAILED : told);
      } });
}

// Movies may name the same part differently, so the first name that exists wins. The result is an
// empty view when none does, which callers must test before using it. It points at the caller's
// own text, here string literals, so it outlives the call.
std::string_view BattlePassNew::firstOf(std::initializer_list<std::string_view> names) const {
  for (std::string_view name : names)
    if (part(name)) return name;
  return {};
}

void BattlePassNew::textOfFirst(std::initializer_list<std::string_view> names, std::string_view s) const {
  if (const std::string_view name = firstOf(names); !name.empty()) text(name, s);
}

void BattlePassNew::writeBalances() {
  textOfFirst({ "bt_gold", "txt_gold" }, Character::character_gold.get());
  textOfFirst({ "bt_token", "txt_token" }, num(Character::account_tokens.get()));
}

// --- the rules ----------------------------------------------------------------------------------------------------

bool BattlePassNew::canClaim(const Value& state, int64_t index, bool elite) {
  // A level can be claimed when the pass is active, the track's flag text is there, its flag is
  // not "1" and the level is reached; the elite track also needs the premium flag. The index
  // counts from 0: at pass level 5, indexes 0 to 4 pass (5 - 1 >= 4) and index 5 does not.
  if (!state.is_object() || index < 0 || platform::toInt(platform::at(state, "is_active")) == 0) return false;
  const std::string flags = given(state, elite ? "elite_data" : "free_data");
  if (flags.empty()) return false;
  if (elite && platform::toInt(platform::at(state, "is_premium")) == 0) return false;
  if (flagged(flags, index)) return false;
  return platform::toNumber(platform::at(state, "battle_pass_level")) - 1 >= static_cast<double>(index);
}

// A throwaway Pager does the counting, so the page rule is not written a second time here.
int BattlePassNew::pagesOf(size_t levels) {
  Pager pager(PER_PAGE);
  pager.show(levels);
  return pager.pages();
}

// How many levels can still be bought, at least 1 so the stepper has a value to stand on. With a
// maximum of 50, level 47 gives 3 and level 50 gives 1.
int64_t BattlePassNew::levelCap(int64_t maxLevel, int64_t level) { return std::max<int64_t>(1, maxLevel - level); }

// Steps down stop at 1 and steps up stop at the cap. With a cap of 30, 25 + 10 gives 30 and 7 - 10
// gives 1. A step down is not held to the cap, only to the lower end.
int64_t BattlePassNew::stepLevels(int64_t count, int step, int64_t cap) {
  if (step == -1) return count > 1 ? count - 1 : count;
  if (step < 0) return std::max<int64_t>(1, count + step);
  return std::max<int64_t>(1, std::min(cap, count + step));
}

std::array<int64_t, 3> BattlePassNew::daysHoursMinutes(int64_t t) {
  // Each unit is taken from what the larger ones leave, and spare seconds are dropped. For 93784
  // seconds: 1 day leaves 7384, 2 hours leave 184, which is 3 minutes.
  const int64_t days = t / 86400, hours = (t - days * 86400) / 3600, minutes = (t - days * 86400 - hours * 3600) / 60;
  return { days, hours, minutes };
}

bool BattlePassNew::hasAnyClaimable() const {
  for (size_t i = 0; i < m_free.size(); ++i)
    if (canClaim(static_cast<int64_t>(i), false) || canClaim(static_cast<int64_t>(i), true)) return true;
  return false;
}

// A maximum that is not a finite number above 0 becomes DEFAULT_XP_MAX, because drawState divides
// the XP by this result.
int64_t BattlePassNew::getXpMax() const {
  const double max = platform::toNumber(platform::at(m_data, "battle_pass_xp_max"));
  return std::isfinite(max) && max > 0 ? static_cast<int64_t>(max) : DEFAULT_XP_MAX;
}

// The tier must be 0 to 2, since it indexes TIERS and DEFAULT_PRICES directly. A tier price of 0
// or below gives the default, so the popup, the question and the balance check use the same
// figure.
int64_t BattlePassNew::getElitePrice(int tier) const {
  const double price = platform::toNumber(platform::at(platform::at(m_data, "elite_prices"), TIERS[tier]));
  return std::isfinite(price) && price > 0 ? static_cast<int64_t>(price) : DEFAULT_PRICES[tier];
}

// --- drawing a pass state ----------------------------------------------------------------------------------------

// An action's reply of status 1 whose pass state stands: the state, else null with the player told why.
const Value* BattlePassNew::successState(const Reply& reply) {
  // Callers run this before they close a popup or change a balance, so an unusable reply leaves
  // those alone. The pointer leads into the reply and must not be kept beyond its callback.
  const Value& data = reply["data"];
  if (const auto stands = readState(data); !stands) {
    shell().showMessage(stands.refusal());
    return nullptr;
  }
  return &data;
}

// An action's refusal: the server's text, else what failed.
Screen::Call BattlePassNew::failedAs(std::string_view failed) {
  // The handler keeps failed as a view and runs later, so pass text that lasts, such as the
  // constants at the top.
  return { .refused = [this, failed](const Reply& reply) {
    const std::string told = reply.message();
    shell().showMessage(told.empty() ? failed : told);
  } };
}

// Order matters here. The check comes before m_data is replaced, so a refused state leaves the old
// one on show. Rewards are booked next, then the stated balance, then the texts and buttons that
// read them, and the pager last because it draws the slots. Returns false only when the state was
// refused.
bool BattlePassNew::drawState(const Value& data) {
  if (const auto stands = readState(data); !stands) {
    shell().showMessage(stands.refusal());
    return false;
  }
  m_data = data;
  m_free = track(platform::at(data, "free_rewards"));
  m_elite = track(platform::at(data, "elite_rewards"));

  // A reply can carry one reward as text here, several as a list below, or both; each is booked by
  // itself. addRewards returns a reason when it refuses, and giveReward runs only when that reason
  // is empty.
  if (const std::string got = given(data, "reward_got"); !got.empty()) {
    const Value list = Value::array({ got });
    if (const std::string refused = Character::addRewards(list); !refused.empty())
      shell().showMessage(refused);
    else
      shell().giveReward(1, list);
  }
  if (const Value& got = platform::at(data, "rewards_got"); got.is_array() && !got.empty()) {
    if (const std::string refused = Character::addRewards(got); !refused.empty())
      shell().showMessage(refused);
    else
      shell().giveReward(1, got);
  }
  // The balance the reply states is the balance, granted tokens included: it is set after the rewards were added.
  if (!given(data, "tokens").empty()) setTokensFrom(data, "tokens");

  const std::string name = given(data, "battle_pass_name");
  text("battle_pass_name", name.empty() ? "Battle Pass Season " + given(data, "season") : name);
  text("battle_pass_desc", given(data, "battle_pass_desc"));
  const int64_t xp = platform::toInt(platform::at(data, "battle_pass_xp")), xpMax = getXpMax();
  textOfFirst({ "bt_level", "txt_level" }, "Lv." + num(platform::toInt(platform::at(data, "battle_pass_level"))));
  textOfFirst({ "bt_xp", "txt_xp" }, num(xp) + "/" + num(xpMax));
  auto bar = part("bpxpbar");
  // The bar's full scale is taken once, before the first change; a negative value means not yet
  // taken. Reading it on each draw would shrink the bar step by step: from scale 1, 50/200 XP sets
  // 0.25, and 100/200 would then give 0.125 instead of 0.5.
  if (m_barFullScale < 0) m_barFullScale = bar->scaleX();
  bar->setScaleX(m_barFullScale * std::clamp(static_cast<double>(xp) / static_cast<double>(xpMax), 0.0, 1.0));

  // The server's time is taken only while the counter stands at 0, so a redraw after a claim or
  // purchase leaves a running countdown alone.
  if (m_totalSeconds == 0) {
    m_totalSeconds = platform::toInt(platform::at(data, "timeleft"));
    handleTimer();
  }
  writeBalances();
  // The button must be made before it is updated, and the update needs the new m_data.
  ensureClaimAllButton();
  updateClaimAllButton();
  // The free track's length sets the pages. This leads to displayRewards, which reads m_data,
  // m_free and m_elite, so those must be in place by now.
  m_pager.show(m_free.size());
  return true;
}

// The slot gets the parts the icon hub draws into once: its own `icon` as `rewardIcon`, and a `skillIcon`.
void BattlePassNew::drawIcon(const DisplayObjectPtr& object, const std::string& id) {
  auto slot = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
  if (!slot) return;
  // Adds an "iconHolder" only where there is none, so drawing the same slot again does not pile up
  // holders.
  auto holderOf = [](const std::shared_ptr<DisplayObjectContainer>& c) {
    if (!c->getChildByName("iconHolder")) {
      auto holder = std::make_shared<MovieClip>();
      holder->setName("iconHolder");
      c->addChild(holder);
    }
  };
  for (const char* name : { "rewardIcon", "skillIcon" }) {
    auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByName(name));
    // The slot's own "icon" is renamed the first time, so later draws find it as "rewardIcon".
    // Only when neither name exists is a new clip added.
    if (!inner && std::string_view(name) == "rewardIcon") {
      inner = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByName("icon"));
      if (inner) inner->setName("rewardIcon");
    }
    if (!inner) {
      inner = std::make_shared<MovieClip>();
      inner->setName(name);
      slot->addChild(inner);
    }
    holderOf(inner);
  }
  if (id.empty()) {
    // No reward at this level on the track: the slot keeps no picture of another level.
    for (const char* name : { "rewardIcon", "skillIcon" })
      if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(slot->getChildByName(name)))
        if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(inner->getChildByName("iconHolder")))
          holder->removeChildren();
    return;
  }
  Tolvenhart::loadItemIcon(slot, id);
}

void BattlePassNew::displayRewards() {
  for (int s = 0; s < PER_PAGE; ++s) drawLevel(s, m_pager.row(s));
}

// Only the sign of delta counts: the pager moves one page, whatever the size.
void BattlePassNew::changePage(int delta) { m_pager.step(delta > 0); }

// First empties slot s on both tracks, then fills it when the pager has a level for it. Without
// the clearing, a short last page would keep pictures, numbers and claim buttons of the page
// before. Level index 7 is labelled "8".
void BattlePassNew::drawLevel(int s, std::optional<size_t> level) {
  const std::string n = "_" + num(s);
  for (int row = 0; row < 2; ++row) {
    show(part("iconMc_" + num(row) + n), false);
    show(part("btn_claim_" + num(row) + n), false);
    // A slot past the track's end keeps no level of the page before.
    for (std::string_view label : LEVEL_LABELS) text(std::string(label) + num(row) + n, "");
  }
  if (!level) return;
  const size_t at = *level;
  const int64_t i = static_cast<int64_t>(at);
  show(part("iconMc_0" + n), true);
  drawIcon(part("iconMc_0" + n), m_free[at]);
  show(part("iconMc_1" + n), true);
  // The pages follow the free track, so the elite track may end earlier; the empty id then makes
  // drawIcon clear the old picture.
  drawIcon(part("iconMc_1" + n), at < m_elite.size() ? m_elite[at] : std::string());
  for (int row = 0; row < 2; ++row)
    for (std::string_view label : LEVEL_LABELS) text(std::string(label) + num(row) + n, num(i + 1));
  show(part("btn_claim_0" + n), canClaim(i, false));
  if (platform::toInt(platform::at(m_data, "is_premium")) != 0) show(part("btn_claim_1" + n), canClaim(i, true));
}

// --- claims -------------------------------------------------------------------------------------------------------

void BattlePassNew::claimReward(int track, int slot) {
  // The button knows only its slot, so the pager turns it into a level index for the page now
  // open: slot 0 on the second page is index PER_PAGE. An empty slot sends nothing. The index goes
  // to the server counted from 0, not as the number on the label.
  const std::optional<size_t> level = m_pager.row(slot);
  if (!level) return;
  const int64_t index = static_cast<int64_t>(*level);
  call(
      "BattlePass.claimReward", Value::array({ track, index, 0 }),
      [this](const Reply& reply) {
        if (const Value* data = successState(reply)) drawState(*data);
      },
      failedAs(CLAIM_FAILED));
}

void BattlePassNew::ensureClaimAllButton() {
  // drawState calls this on each accepted state, and the button is built only the first time.
  if (m_claimAll) return;
  const std::string_view besideName = firstOf({ "btn_buy_level", "btn_buy_pass" });
  DisplayObjectPtr beside = besideName.empty() ? nullptr : part(besideName);
  double w = 150, h = 40, x = 0, y = 0;
  // The button copies the size of its neighbour and stands 16 to its right: a neighbour at x 300
  // and 120 wide puts it at 436. Without a usable neighbour it is 150 by 40 at the origin.
  if (beside && beside->width() > 0) {
    w = beside->width();
    h = beside->height();
    x = beside->x() + w + 16;
    y = beside->y();
  }
  m_claimAll = std::make_shared<Sprite>();
  m_claimAll->setName("btnClaimAll");
  auto face = std::make_shared<Shape>();
  face->graphics().lineStyle(2, 0x1d3d12);
  face->graphics().beginFill(0x3f9a3a);
  face->graphics().drawRoundRect(0, 0, w, h, std::min(w, h) / 2);
  face->graphics().endFill();
  m_claimAll->addChild(face);
  auto label =
      labelText({ .size = h * 0.42, .color = 0xffffff, .bold = true, .align = platform::display::TextAlign::Center });
  label->setWidth(w);
  label->setHeight(h * 0.7);
  label->setY(h * 0.18);
  label->setText("Claim All");
  m_claimAll->addChild(label);
  m_claimAll->setX(x);
  m_claimAll->setY(y);
  // Clicks on the face or the label then count as clicks on the sprite itself, which is what gets
  // wired.
  m_claimAll->setMouseChildren(false);
  art()->addChild(m_claimAll);
  wire(m_claimAll, [this] { claimAllRewards(); });
}

void BattlePassNew::updateClaimAllButton() {
  if (!m_claimAll) return;
  // The result is kept in m_claimAllOn, so the look, the mouse and the test in claimAllRewards go
  // by the same answer.
  m_claimAllOn = hasAnyClaimable();
  m_claimAll->setAlpha(m_claimAllOn ? 1.0 : DIMMED);
  m_claimAll->setMouseEnabled(m_claimAllOn);
}

void BattlePassNew::claimAllRewards() {
  if (!m_claimAllOn || !hasAnyClaimable()) return;
  call(
      "BattlePass.claimAll", Value::array({ 0 }),
      [this](const Reply& reply) {
        if (const Value* data = successState(reply)) drawState(*data);
      },
      failedAs(CLAIM_FAILED));
}

// --- purchases ----------------------------------------------------------------------------------------------------

void BattlePassNew::askBuyPass(int tier) {
  // This only asks; the purchase starts in doBuyPass once the player confirms.
  const std::string price = num(getElitePrice(tier));
  static constexpr std::string_view NAMES[] = { "Normal", "Advanced", "Max" };
  static constexpr std::string_view PERKS[] = { "Unlocks the Elite reward track.",
                                                "Unlocks the Elite reward track + 200 Onigiri.",
                                                "Unlocks the Elite reward track + 300 Onigiri + instant Max Level." };
  const std::string text =
      "Purchase " + std::string(NAMES[tier]) + " Elite Pass for " + price + " Tokens?\n\n" + std::string(PERKS[tier]);
  shell().showConfirmation(text, guard([this, tier] { doBuyPass(tier); }));
}

void BattlePassNew::doBuyPass(int tier) {
  if (m_data.is_null()) return;
  // The balance is tested here again at the moment of purchase, and equal to the price is enough.
  // The request carries the tier's name and not the price.
  if (getElitePrice(tier) > Character::account_tokens.get()) {
    shell().showMessage(NOT_ENOUGH);
    return;
  }
  call(
      "BattlePass.buyPass", Value::array({ 0, std::string(TIERS[tier]) }),
      [this](const Reply& reply) {
        // Nothing changes until the state is known to stand. drawState comes last: when the reply
        // also states "tokens", that figure replaces the "tokens_remaining" set here, and the
        // redraw shows the final balance.
        const Value* data = successState(reply);
        if (!data) return;
        part("buyPassMC")->setVisible(false);
        if (!given(*data, "tokens_remaining").empty()) setTokensFrom(*data, "tokens_remaining");
        if (const std::string bonus = given(*data, "bonus_reward"); !bonus.empty())
          Character::addMaterials(bonus,
                                  static_cast<int32_t>(platform::toInt(platform::at(*data, "bonus_reward_qty"))));
        shell().showMessage("Battle Pass purchased!");
        drawState(*data);
      },
      failedAs(PURCHASE_FAILED));
}

void BattlePassNew::onChangeLevelToBuy(int step) {
  if (m_data.is_null()) return;
  // The cap is worked out on each step from the current state, so it shrinks after levels are
  // gained.
  const int64_t cap = levelCap(platform::toInt(platform::at(m_data, "max_lv")),
                               platform::toInt(platform::at(m_data, "battle_pass_level")));
  m_levelCount = stepLevels(m_levelCount, step, cap);
  text("buyLevelMC.buy_total", num(m_levelCount));
  text("buyLevelMC.txt_token", num(m_levelCount * LEVEL_PRICE));
}

void BattlePassNew::onBuyLevel() {
  // The count is the stepper's and the cost follows from it; the texts only show them.
  const int64_t count = m_levelCount, cost = count * LEVEL_PRICE;
  if (cost > Character::account_tokens.get()) {
    shell().showMessage(NOT_ENOUGH);
    return;
  }
  call(
      "BattlePass.buyLevel", Value::array({ count, cost, 0 }),
      [this, count, cost](const Reply& reply) {
        const Value* data = successState(reply);
        if (!data) return;
        // The stepper goes back to 1 here, which is why the message below uses the captured count
        // and cost: m_levelCount no longer holds what was bought.
        m_levelCount = 1;
        text("buyLevelMC.buy_total", "1");
        text("buyLevelMC.txt_token", num(LEVEL_PRICE));
        part("buyLevelMC")->setVisible(false);
        if (!given(*data, "tokens_remaining").empty()) setTokensFrom(*data, "tokens_remaining");
        shell().showMessage("Bought " + num(count) + " BP Levels for " + num(cost) + " Tokens!");
        drawState(*data);
      },
      failedAs(PURCHASE_FAILED));
}

// --- the season countdown -----------------------------------------------------------------------------------------

void BattlePassNew::handleTimer() {
  const auto [days, hours, minutes] = daysHoursMinutes(m_totalSeconds);
  text("daysTxt", num(days));
  text("hoursTxt", num(hours));
  text("minutesTxt", num(minutes));
  // drawState can call this while a tick is pending; stopping the old one first keeps a single
  // timer running, or the time would fall twice as fast.
  stopTimer(m_tick);
  m_tick = after(TICK_MS, [this] {
    // This timer has fired, so its id is cleared before handleTimer runs and would try to stop it.
    m_tick = 0;
    // Takes off the tick's length in whole seconds and stops at 0, so the texts never show a
    // negative time.
    m_totalSeconds = std::max<int64_t>(0, m_totalSeconds - TICK_MS / 1000);
    handleTimer();
  });
}

void BattlePassNew::teardown() {
  // With m_data null, doBuyPass and onChangeLevelToBuy return at once if they are still called.
  m_data = nullptr;
  m_free.clear();
  m_elite.clear();
}

}  // namespace dw
