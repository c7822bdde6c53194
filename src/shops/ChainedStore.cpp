/*
 * Runs a shop screen whose offers form a chain, where holding one offer opens the next, for two
 * stores that differ only in their Member values. Server replies pass through static readers that
 * check them into plain structs, and the callbacks store the result in m_draw or m_list and redraw
 * from it. m_draw must be set before offers, buying or refresh can work, so the buttons that need
 * it are wired once a draw has been read. A purchase changes the local ownership and token balance
 * and then redraws, while a refresh or a countdown that runs out loads a new draw.
 */
#include "shops/ChainedStore.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "components/PrizeSlot.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE_MEMBER(ChainedStore, ChainedStore::ITEM_STORE);
DW_REGISTER_FEATURE_MEMBER(ChainedStore, ChainedStore::LIMITED_STORE);

namespace {

// Indexed by the number of offers minus one, so the order must stay from one box to four.
constexpr std::string_view LAYOUTS[] = { "leftone", "twoboxupdateleft", "threeboxupdateleft", "fourboxupdateleft" };

constexpr Screen::Part OFFER[] = {
  { "Icon_0", Screen::Holder },         { "skillName", Screen::Text },     { "tick" },
  { "skill.price_1", Screen::Text },    { "skill.price_2", Screen::Text }, { "skill.getEmblemBtn" },
  { "skill.buyBtn_1", Screen::Holder }, { "skill.buyBtn_1.buyBtn_1" },     { "skill.buyBtn_2", Screen::Holder },
  { "skill.buyBtn_2.buyBtn_1" },
};
constexpr Screen::Part LIST_SLOT[] = { { "amountTxt", Screen::Text }, { "ownedTxt", Screen::Text } };
// The parts below panelMC.panel.
const PartsTable PARTS = PartsTable { { "closeBtn" },
                                      { "btn_skill_list" },
                                      { "btn_refresh" },
                                      { "getMoreBtn" },
                                      { "leftone", Screen::Holder },
                                      { "twoboxupdateleft", Screen::Holder },
                                      { "threeboxupdateleft", Screen::Holder },
                                      { "fourboxupdateleft", Screen::Holder } }
                             .rows("leftone.Item_", 1, OFFER)
                             .rows("twoboxupdateleft.Item_", 2, OFFER)
                             .rows("threeboxupdateleft.Item_", 3, OFFER)
                             .rows("fourboxupdateleft.Item_", 4, OFFER)
                             .add({ { "notopen" },
                                    { "noneTxt", Screen::Text },
                                    { "bgnotopen" },
                                    { "tokenTxt", Screen::Text },
                                    { "emblemleftTxt", Screen::Text },
                                    { "txt_refresh_count", Screen::Text },
                                    { "leftdayTxt", Screen::Text },
                                    { "lefthourTxt", Screen::Text },
                                    { "leftminTxt", Screen::Text },
                                    { "listMC", Screen::Holder },
                                    { "listMC.btn_close" },
                                    { "listMC.btnPrevPage" },
                                    { "listMC.btnNextPage" },
                                    { "listMC.txt_title", Screen::Text },
                                    { "listMC.txt_ownedSkillTotal", Screen::Text },
                                    { "listMC.txt_page", Screen::Text } })
                             .rows("listMC.skill_", ChainedStore::LIST_SLOTS, LIST_SLOT);
constexpr std::string_view ROOT = "panelMC.panel";
DW_REGISTER_PARTS_UNDER(ChainedStore::ITEM_STORE.name, ROOT, PARTS);
DW_REGISTER_PARTS_UNDER(ChainedStore::LIMITED_STORE.name, ROOT, PARTS);

constexpr Range PRICE { "price", 0, 2147483647 };
// Negative values are let through, so a draw that has already ended is read instead of being
// refused.
constexpr Range SECONDS { "time left", -range::EXACT, range::EXACT };
constexpr size_t MOST_ITEMS = 100, MOST_PACKAGES = 10000;

// Null, objects and arrays become empty text, which lets callers treat a missing field and an
// unusable one alike.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
// The server's message is used only when the reply has a result field and the message is not
// empty; otherwise the generic error text is shown, so the player never gets a blank box.
std::string resultOr(const Reply& r) {
  return r.has("result") && !r.message().empty() ? r.message() : std::string(Screen::UNKNOWN_ERROR);
}

}  // namespace

// --- rules ------------------------------------------------------------------------------------------------------

Typed<ChainedStore::Draw> ChainedStore::readDraw(const Value& reply) {
  // The lambda collects figures through f, and a refusal noted on the way makes onDraw show the
  // reason instead of using the draw.
  return Reply(reply).read([&](Figures& f) {
    Draw d;
    d.endTime = f.get("end_time", SECONDS, 0);
    d.refreshCost = f.get("refresh_cost", PRICE, 0);
    d.refreshCount = f.get("refresh_count", range::count, 0);
    d.discounts = shown(platform::at(reply, "discounts"));
    for (const Value& raw : f.list("items", MOST_ITEMS)) {
      if (!raw.is_object() || !platform::at(raw, "code").is_string()) {
        f.refuse("an offer has no id");
        break;
      }
      Figures in = f.in(raw);
      Offer o;
      o.code = platform::at(raw, "code").get<std::string>();
      // The list call bounds the pair from above and the size check below catches a short one, so
      // prices[0] and prices[1] can be read without a further test.
      const Value& prices = in.list("prices", 2);
      if (prices.size() != 2) {
        f.refuse("the prices of an offer are no pair");
        break;
      }
      o.prices[0] = in.of(prices[0], "free price", PRICE);
      o.prices[1] = in.of(prices[1], "premium price", PRICE);
      // Offers past the fourth are still read and checked but not kept, so a bad price in a fifth
      // offer refuses the whole reply.
      if (d.offers.size() < static_cast<size_t>(MOST_OFFERS)) d.offers.push_back(std::move(o));
    }
    return d;
  });
}

// One package without a text id refuses the whole list, and onList then leaves the previous list
// in place.
Typed<std::vector<ChainedStore::Listed>> ChainedStore::readList(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    std::vector<Listed> out;
    for (const Value& raw : f.list("packages", MOST_PACKAGES)) {
      if (!raw.is_object() || !platform::at(raw, "advanced_skill").is_string()) {
        f.refuse("a package has no id");
        break;
      }
      out.push_back({ platform::at(raw, "advanced_skill").get<std::string>(), Reply(raw).flag("owned") });
    }
    return out;
  });
}

// Three offers give LAYOUTS[2], "threeboxupdateleft", and seven are capped to four and give
// LAYOUTS[3]. Zero is handled first because the index would otherwise wrap below 0.
std::string_view ChainedStore::layoutFor(size_t offers) {
  return offers == 0 ? std::string_view() : LAYOUTS[std::min<size_t>(offers, MOST_OFFERS) - 1];
}

// The first offer is always buyable, and each later one looks only at its direct predecessor in
// the raw held flags. For held {no, yes, no} the item store gives offer 0 no tick, offer 1 a tick
// and offer 2 a buy button. In the market offer 0 is ticked too, because offer 1 is held.
std::vector<ChainedStore::Look> ChainedStore::chain(const std::vector<bool>& held, bool market) {
  std::vector<Look> out;
  for (size_t i = 0; i < held.size(); ++i) {
    Look look { i == 0 || held[i - 1], held[i] };
    // In the market an offer counts as had when its skill or a later one of the chain is owned.
    if (market)
      for (size_t later = i; later < held.size(); ++later) look.held = look.held || held[later];
    out.push_back(look);
  }
  return out;
}

int ChainedStore::priceColumn(int accountType) { return accountType >= 1 ? 2 : 1; }

// Each unit is taken from what the larger ones leave, and leftover seconds are dropped. 93784 s is
// 1 day, leaving 7384 s, which is 2 hours, leaving 184 s, which is 3 minutes.
std::array<int64_t, 3> ChainedStore::countdown(int64_t seconds) {
  const int64_t t = std::max<int64_t>(0, seconds);
  const int64_t days = t / 86400, hours = (t - days * 86400) / 3600, minutes = (t - days * 86400 - hours * 3600) / 60;
  return { days, hours, minutes };
}

// --- opening ----------------------------------------------------------------------------------------------------

ChainedStore::ChainedStore(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member)
    : Screen(shell, member.name, Options { .parts = PARTS, .movie = movie, .root = ROOT, .external = true }),
      m_member(member) {
  // Hidden before the first reply, as the package list opens only on request. The close button is
  // wired before load so the player can leave while the reply is pending.
  show("listMC", false);
  wire("closeBtn", [this] { destroy(); });
  load();
}

ChainedStore::~ChainedStore() = default;

void ChainedStore::load() {
  // Counts requests sent, not draws received, so a failed load counts as well.
  ++m_loads;
  call(
      service("getPackageData"), nullptr, [this](const Reply& reply) { onDraw(reply); },
      Call { .refused =
                 [this](const Reply& reply) {
                   // A reply without a status counts as 0. Status 0 or 1 goes to getError and
                   // skips the lines below; 2 or more shows the message and closes the screen.
                   if (reply.status().value_or(0) <= 1) return shell().getError(reply.error());
                   shell().showMessage(resultOr(reply));
                   destroy();
                 },
             .faulted =
                 [this](const Value&) {
                   shell().showMessage(LOAD_FAILED);
                   destroy();
                 } });
}

void ChainedStore::onDraw(const Reply& reply) {
  const auto read = readDraw(reply.raw());
  // Returning before any assignment keeps the old draw and its running countdown as they were.
  if (!read) return shell().showMessage(read.refusal());
  m_draw = *read;
  // The countdown works on its own copy, so m_draw keeps the time the server sent.
  m_seconds = m_draw->endTime;
  showStore();
}

void ChainedStore::showStore() {
  wire("btn_skill_list", [this] { openList(); });
  wire("btn_refresh", [this] { confirmRefresh(); });
  // Must be set before drawOffers, which builds its part paths from it. With no offers it is
  // empty, matches no layout name, and the loop below hides all four.
  m_layout = std::string(layoutFor(m_draw->offers.size()));
  for (std::string_view layout : LAYOUTS) show(layout, layout == m_layout);
  const bool closed = m_draw->offers.empty();
  for (const char* art : { "notopen", "noneTxt", "bgnotopen" }) show(art, closed);
  if (closed) text("noneTxt", m_member.closedText);
  drawOffers();
  // A reload can arrive while a step is still pending. Without this stop two timers would each
  // take 10 s off m_seconds and the clock would run at double speed.
  stopTimer(m_timer);
  step();
  text("txt_refresh_count", "Refresh x" + std::to_string(m_draw->refreshCount));
}

// The market asks only for the owned skill. The item store first looks at purchases made on this
// screen, then at the inventory.
bool ChainedStore::heldAt(size_t i) const {
  const std::string& id = m_draw->offers[i].code;
  if (m_member.market) return Character::hasSkill(id) > 0;
  if (m_purchased.count(id)) return true;
  // The kind is the text before the first underscore, or the whole id if there is none. For
  // "skill_12" it is "skill", so the inventory is not asked and only a purchase on this screen
  // counts.
  const std::string kind = id.substr(0, id.find('_'));
  return kind != "skill" && Character::isItemOwned(id);
}

std::string ChainedStore::offerName(const std::string& code) const {
  std::string name;
  if (m_member.market) {
    if (auto row = SkillLibrary::getSkillInfo(code)) name = shown(platform::at(row->toValue(), "skill_name"));
  } else if (auto row = Library::getItemInfo(code)) {
    name = shown(platform::at(row->toValue(), "item_name"));
  }
  // The id stands in when the catalogue has no row, no name, or the literal text "null".
  return name.empty() || name == "null" ? code : name;
}

// Redraws everything from m_draw and the current ownership, so it can be called again after a
// purchase without undoing earlier drawing.
void ChainedStore::drawOffers() {
  text("tokenTxt", std::to_string(Character::account_tokens.get()));
  text("emblemleftTxt", "Emblem " + m_draw->discounts + "% OFF");
  wire("getMoreBtn", [this] { shell().loadPanel("Panels.Recharge"); });
  // The token balance and discount above are still updated for a closed store; only the offer
  // boxes need a layout.
  if (m_layout.empty()) return;
  std::vector<bool> held;
  // All flags are gathered before any box is drawn, because the look of one offer depends on its
  // neighbours.
  for (size_t i = 0; i < m_draw->offers.size(); ++i) held.push_back(heldAt(i));
  const auto looks = chain(held, m_member.market);
  const bool premium = Character::account_type >= 1;
  for (size_t i = 0; i < m_draw->offers.size(); ++i) {
    const Offer& offer = m_draw->offers[i];
    // Gives paths such as "threeboxupdateleft.Item_1.", with the trailing dot so that part names
    // can be appended directly.
    const std::string slot = m_layout + ".Item_" + std::to_string(i) + ".";
    auto icon = part<DisplayObjectContainer>(slot + "Icon_0");
    // The holder is reused on each redraw, so it is emptied here before loadItemIcon fills it at
    // the end of the loop.
    prize::emptyPrize(icon);
    const bool skill = offer.code.rfind("skill_", 0) == 0;
    // The art's looks of a special reward and of a skill that can be had, where the art has them.
    const auto look = [](const std::shared_ptr<MovieClip>& clip, std::string_view label) {
      if (clip && Tolvenhart::getLabelFrames(clip.get(), label)) clip->gotoAndStop(label);
    };
    if (auto reward = icon->getChild<DisplayObjectContainer>("rewardIcon")) {
      reward->setVisible(!skill);
      look(reward->getChild<MovieClip>("colorType"), "special");
    }
    if (auto skillIcon = icon->getChild<MovieClip>("skillIcon")) {
      skillIcon->setVisible(skill);
      look(skillIcon, "enable");
    }
    text(slot + "skillName", offerName(offer.code));
    text(slot + "skill.price_1", std::to_string(offer.prices[0]));
    text(slot + "skill.price_2", std::to_string(offer.prices[1]));
    // Both columns are prepared whatever the account type; the calls after this loop decide which
    // one stays visible. The column is captured so that the purchase charges the price belonging
    // to the clicked button.
    for (int column = 1; column <= 2; ++column) {
      const std::string container = slot + "skill.buyBtn_" + std::to_string(column);
      show(container, true);
      auto button = part(container + ".buyBtn_1");
      if (looks[i].buyable)
        wireButton(
            button, [this, i, column] { confirmBuy(i, column); }, "Buy");
      else
        shell().initButtonDisable(button, {}, "Buy");
    }
    show(slot + "tick", looks[i].held);
    auto emblem = part(slot + "skill.getEmblemBtn");
    emblem->setVisible(!premium && !looks[i].held);
    if (!premium)
      wireButton(
          emblem, [this] { shell().loadPanel("Panels.Recharge"); }, "GET EMBLEM");
    // A free account sees column 1, a premium one column 2, and a held offer neither. These calls
    // must follow the loop, which shows both containers.
    show(slot + "skill.buyBtn_1", !looks[i].held && !premium);
    show(slot + "skill.buyBtn_2", !looks[i].held && premium);
    Tolvenhart::loadItemIcon(icon, offer.code);
  }
}

// --- buying -----------------------------------------------------------------------------------------------------

void ChainedStore::confirmBuy(size_t offer, int column) {
  // A click is ignored while a purchase is pending, and the index is checked against the draw
  // because it was captured when the button was wired.
  if (m_buying || !m_draw || offer >= m_draw->offers.size()) return;
  const Offer& o = m_draw->offers[offer];
  // Columns count from 1 and the price array from 0, hence the minus one.
  confirm("Confirm buying " + offerName(o.code) + " for " + std::to_string(o.prices[column - 1]) + " Tokens ?",
          [this, offer, column] { buy(offer, column); });
}

void ChainedStore::buy(size_t offer, int column) {
  // Checked again because another purchase may have started between the question and its answer.
  // The flag is raised before the call goes out and lowered in .first.
  if (m_buying) return;
  m_buying = true;
  call(
      service("buyPackage"), Value::array({ m_draw->offers[offer].code }),
      [this, offer, column](const Reply&) { onBought(offer, column); },
      Call { .cover = false,
             .first = [this] { m_buying = false; },
             .faulted = [this](const Value&) { shell().showMessage(CALL_FAILED); } });
}

// Updates the local state to match the purchase without loading the store again. Ownership moves
// along the chain: the new link is added and the one before it is dropped, so only the newest is
// recorded here. That is why chain looks at later skills for the market's ticks.
void ChainedStore::onBought(size_t offer, int column) {
  const std::string id = m_draw->offers[offer].code;
  shell().giveReward(1, Value::array({ id }));
  if (m_member.market) {
    Character::updateSkills(id, true);
    if (offer > 0) Character::updateSkills(m_draw->offers[offer - 1].code, false);
  } else {
    Character::addRewards(Value::array({ id }));
    m_purchased.insert(id);
    if (offer > 0) m_purchased.erase(m_draw->offers[offer - 1].code);
  }
  // The subtraction is done in 64 bits because prices are 64-bit, then narrowed back to the
  // balance's type. With 500 tokens and a price of 120 the balance becomes 380.
  Character::account_tokens = static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) -
                                                   m_draw->offers[offer].prices[column - 1]);
  // Comes last, since it reads the ownership and the balance changed above.
  drawOffers();
}

// --- the package list -------------------------------------------------------------------------------------------

void ChainedStore::openList() {
  call(
      service("getAllPackagesList"), nullptr, [this](const Reply& reply) { onList(reply); },
      Call { .refused = [this](const Reply& reply) { shell().showMessage(reply.message()); },
             .faulted = [this](const Value&) { shell().showMessage(CALL_FAILED); } });
}

void ChainedStore::onList(const Reply& reply) {
  const auto read = readList(reply.raw());
  if (!read) return shell().showMessage(read.refusal());
  m_list = *read;
  show("listMC", true);
  wire("listMC.btn_close", [this] { closeList(); });
  wire("listMC.btnNextPage", [this] {
    // The comma keeps both actions under the condition, so at the last page neither the number nor
    // the slots change.
    if (m_listPage < m_listPages) ++m_listPage, fillList();
  });
  wire("listMC.btnPrevPage", [this] {
    if (m_listPage > 1) --m_listPage, fillList();
  });
  text("listMC.txt_title", m_member.listTitle);
  // Counts over the whole list, not just the page on show.
  const auto owned = std::count_if(m_list.begin(), m_list.end(), [](const Listed& l) { return l.owned; });
  text("listMC.txt_ownedSkillTotal",
       std::to_string(owned) + " / " + std::to_string(m_list.size()) + std::string(m_member.ownedEnding));
  m_listPage = 1;
  // Rounds up: 30 packages give 44 / 15 = 2 pages and 31 give 45 / 15 = 3. An empty list would
  // give 0, so at least one page is kept and the text reads "1/1".
  m_listPages = std::max(1, static_cast<int>((m_list.size() + LIST_SLOTS - 1) / LIST_SLOTS));
  fillList();
}

void ChainedStore::fillList() {
  text("listMC.txt_page", std::to_string(m_listPage) + "/" + std::to_string(m_listPages));
  for (int s = 0; s < LIST_SLOTS; ++s) {
    const std::string slot = "listMC.skill_" + std::to_string(s);
    auto holder = part<DisplayObjectContainer>(slot);
    // Each slot is cleared and hidden before the range check, so a short last page does not keep
    // icons or "Owned" marks from the page before.
    prize::emptyPrize(holder);
    holder->setVisible(false);
    text(slot + ".amountTxt", "");
    text(slot + ".ownedTxt", "");
    // Pages count from 1 and slots from 0: slot 3 on page 2 is package 15 + 3 = 18.
    const size_t index = static_cast<size_t>((m_listPage - 1) * LIST_SLOTS + s);
    if (index >= m_list.size()) continue;
    holder->setVisible(true);
    Tolvenhart::loadItemIcon(holder, m_list[index].id);
    if (m_list[index].owned) text(slot + ".ownedTxt", "Owned");
  }
}

void ChainedStore::closeList() {
  show("listMC", false);
  // Only the icons are emptied; m_list keeps its entries until the next list reply replaces them
  // or the screen closes.
  for (int s = 0; s < LIST_SLOTS; ++s) prize::emptyPrize(part("listMC.skill_" + std::to_string(s)));
}

// --- refresh ----------------------------------------------------------------------------------------------------

void ChainedStore::confirmRefresh() {
  if (!m_draw) return;
  confirm(std::string(m_member.refreshQuestion) + std::to_string(m_draw->refreshCost) + " tokens?",
          [this] { refresh(); });
}

void ChainedStore::refresh() {
  call(
      service("refreshPackage"), nullptr, [this](const Reply&) { onRefreshed(); },
      Call { .refused = [this](const Reply& reply) { shell().showMessage(resultOr(reply)); },
             .faulted = [this](const Value&) { shell().showMessage(CALL_FAILED); } });
}

void ChainedStore::onRefreshed() {
  shell().showMessage("Store refreshed");
  // Charged before load, while m_draw still holds the cost the player agreed to; the next reply
  // replaces it.
  Character::account_tokens =
      static_cast<int32_t>(static_cast<int64_t>(Character::account_tokens.get()) - m_draw->refreshCost);
  // Lets the new draw trigger its own reload when its countdown runs out.
  m_reloadedAtZero = false;
  load();
}

// --- the countdown ----------------------------------------------------------------------------------------------

void ChainedStore::step() {
  m_timer = 0;
  // m_seconds is empty before the first draw and after teardown, and then nothing is drawn or
  // booked.
  if (!m_seconds) return;
  const auto [days, hours, minutes] = countdown(*m_seconds);
  text("leftdayTxt", std::to_string(days));
  text("lefthourTxt", std::to_string(hours));
  text("leftminTxt", std::to_string(minutes));
  // A draw that arrives with 0 or less ends here without a timer, so it cannot reach the reload
  // below and cause a loop of requests.
  if (*m_seconds <= 0) return;
  m_timer = after(STEP_MS, [this] {
    // The timer has just fired, so its id is dropped before anything else could try to stop it.
    m_timer = 0;
    *m_seconds -= STEP_MS / 1000;
    if (*m_seconds > 0) return step();
    *m_seconds = 0;
    // Draws the zeros and returns without a new timer. The exchange below then gives the old flag
    // and sets it, so a second run to 0 loads nothing unless a refresh has cleared the flag.
    step();
    // Counted down to 0 on this screen: the next draw is asked for once.
    if (!std::exchange(m_reloadedAtZero, true)) load();
  });
}

// --- closing ----------------------------------------------------------------------------------------------------

void ChainedStore::teardown() {
  // Emptying the seconds makes step return at once, and emptying the draw makes confirmBuy and
  // confirmRefresh do nothing.
  m_seconds.reset();
  m_draw.reset();
  m_list.clear();
}

}  // namespace dw
