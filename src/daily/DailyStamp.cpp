/*
 * Draws the attendance card from server replies and sends the player's purchases and claims back.
 * The clip's own frames drive it: one asks for the card, one wires the close button, one takes the
 * card down. The reply is read into a local record first, so a refused one changes no member. A
 * purchase or a claim alters the card once its reply has been accepted. The milestone vectors
 * share one index from 0 to 5, which is also the number at the end of the art's tick, button and
 * icon names, so their order must stay that of the server's item list.
 */
#include "daily/DailyStamp.h"

#include <algorithm>
#include <cmath>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "amf/ReplyBalance.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;

DW_REGISTER_SCREEN(DailyStamp::NAME, DailyStamp);

namespace {

// The parts below panel.
const PartsTable PARTS = [] {
  PartsTable t { { "btnClose" } };
  // The price texts count from 1 while the other milestone parts count from 0: milestone 0 writes
  // its price to DAY01 but shows tick_0 and btn_claim_0.
  t.rows("DAY0", 6, PartsTable {}, Screen::Text, 1);
  for (int i = 0; i < DailyStamp::MILESTONES; ++i) {
    const std::string icon = "iconMc" + std::to_string(i);
    t.add({ { "tick_" + std::to_string(i) },
            { "btn_claim_" + std::to_string(i) },
            { icon, Screen::Holder },
            { icon + ".amtTxt", Screen::Text },
            { icon + ".ownedTxt" } });
  }
  return t;
}();
constexpr std::string_view ROOT = "panel";
DW_REGISTER_PARTS_UNDER(DailyStamp::NAME, ROOT, PARTS);

constexpr Range DAY { "day of the month", 1, 31 };
// Zero is allowed here because it stands in for a missing "today"; the search for missed days then
// finds none.
constexpr Range TODAY { "day of the month", 0, 31 };
constexpr Range DAYS_STAMPED { "number of days", 0, 31 };
constexpr std::string_view UNKNOWN = "Unknown error";

std::string n(int64_t v) { return std::to_string(v); }

bool has(const std::vector<int64_t>& days, int64_t day) {
  return std::find(days.begin(), days.end(), day) != days.end();
}

// Holds the figures of one reply until all of them have been read, so that onData can copy them to
// the members together.
struct Card {
  std::vector<int64_t> attendances, claimed, prices;
  int64_t count { 0 }, today { 0 }, missedPrice { 0 };
};

}  // namespace

DailyStamp::DailyStamp(main& shell, const Value&) : Screen(shell, NAME, Options { .parts = PARTS, .root = ROOT }) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art())) {
    // Frame scripts count frames from zero and the constants from one, so frame 7 is registered as
    // 6.
    clip->addFrameScript(PREPARE_FRAME - 1, guard([this] { loadData(); }));
    clip->addFrameScript(OPENED_FRAME - 1, guard([this] {
                           if (auto c = std::dynamic_pointer_cast<MovieClip>(art())) c->stop();
                           wire("btnClose", [this] { closePanel(); });
                         }));
    clip->addFrameScript(CLOSED_FRAME - 1, guard([this] {
                           if (auto c = std::dynamic_pointer_cast<MovieClip>(art())) c->gotoAndStop("idle");
                           destroy();
                         }));
  }
}

// A stamp the art lacks is skipped.
DisplayObjectPtr DailyStamp::stamp(int day) const { return childAt("s" + n(day)); }

// Any status but 1 is told with the server's text, or as unknown.
Screen::Call DailyStamp::told() {
  return { .refused = [this](const Reply& reply) {
    const std::string said = reply.message();
    shell().showMessage(said.empty() ? UNKNOWN : said);
  } };
}

// --- the card -------------------------------------------------------------------------------------------------------

void DailyStamp::loadData() {
  // onData only turns stamps on, so every stamp has to start hidden.
  for (int d = 1; d <= DAYS; ++d)
    if (auto s = stamp(d)) s->setVisible(false);
  // A milestone that is neither claimed nor reached is left untouched by onData; it stays hidden
  // because of this loop.
  for (int i = 0; i < MILESTONES; ++i) {
    show("tick_" + n(i), false);
    show("btn_claim_" + n(i), false);
  }
  call(
      "DailyReward.getAttendances", nullptr, [this](const Reply& reply) { onData(reply); }, told());
}

void DailyStamp::onData(const Reply& reply) {
  std::vector<Milestone> milestones;
  const auto card = reply.read([&](Figures& f) {
    Card c;
    c.count = f.get("count", DAYS_STAMPED, 0);
    c.today = f.get("today", TODAY, 0);
    c.missedPrice = f.get("missed_price", range::amount, 0);
    for (const Value& d : f.list("attendances", DAYS)) c.attendances.push_back(f.of(d, "attended day", DAY));
    for (const Value& item : f.list("items", MILESTONES)) {
      Figures m = f.in(item);
      // A milestone's price is a number of stamped days, later compared with m_loginCount, and not
      // a sum of Tokens. It has no default here, unlike the card's own figures.
      c.prices.push_back(m.get("price", DAYS_STAMPED));
      milestones.push_back({ platform::toString(platform::at(item, "id")),
                             platform::toString(platform::at(item, "item")), c.prices.back() });
    }
    for (const Value& flag : f.list("rewards", MILESTONES))
      c.claimed.push_back(f.of(flag, "claimed flag", range::count));
    return c;
  });
  if (!card) {
    shell().showMessage(card.refusal());
    return;
  }
  m_rewardsArray = std::move(milestones);
  m_loginCount = card->count;
  m_attendances = card->attendances;
  m_today = card->today;
  m_missedPrice = card->missedPrice;
  m_claimed = card->claimed;
  // The reply may carry fewer flags than there are milestones. Filling up with 0 makes every index
  // below MILESTONES readable: one flag of 1 becomes 1, 0, 0, 0, 0, 0.
  m_claimed.resize(MILESTONES, 0);
  for (int64_t day : m_attendances)
    if (auto s = stamp(static_cast<int>(day))) {
      s->setVisible(true);
      s->setAlpha(1);
    }
  // Today itself is not missed yet, hence the strict comparison. With today 5 and days 1, 2 and 4
  // attended, only day 3 fades and gets a buy area.
  for (int d = 1; d < m_today; ++d) {
    if (has(m_attendances, d)) continue;
    auto s = stamp(d);
    if (!s) continue;
    s->setVisible(true);
    s->setAlpha(MISSED_ALPHA);
    addMissedHit(d);
  }
  m_costs.clear();
  // A slot without a milestone is hidden, a claimed one is ticked, and a reached one gets its
  // button. At a price of 7, a count of 9 opens the claim and a count of 5 shows neither mark.
  for (int i = 0; i < MILESTONES; ++i) {
    auto tick = part("tick_" + n(i)), claim = part("btn_claim_" + n(i));
    if (static_cast<size_t>(i) >= m_rewardsArray.size()) {
      tick->setVisible(false);
      claim->setVisible(false);
      continue;
    }
    // One cost is kept for each milestone present, so the size of m_costs bounds the loops in
    // openMilestones and onClaimed.
    m_costs.push_back(m_rewardsArray[static_cast<size_t>(i)].price);
    text("DAY0" + n(i + 1), n(m_costs.back()));
    if (m_claimed[static_cast<size_t>(i)] == 1) {
      tick->setVisible(true);
      claim->setVisible(false);
    } else if (m_loginCount >= m_costs.back()) {
      claim->setVisible(true);
      wire(claim, [this, i] { claimAttendance(i); });
    }
  }
  loadRewards();
}

void DailyStamp::loadRewards() {
  for (size_t i = 0; i < m_rewardsArray.size(); ++i) {
    const std::string slot = "iconMc" + n(static_cast<int64_t>(i));
    const std::string& item = m_rewardsArray[i].item;
    const size_t colon = item.find(':');
    // The count follows the colon: an item ending in ":5" shows "x5". Without a colon the count is
    // 0, and the amount stays hidden as it does for a single piece.
    const int64_t count = colon == std::string::npos ? 0 : platform::parseInt(item.substr(colon + 1));
    part(slot + ".ownedTxt")->setVisible(false);
    auto amount = part<TextField>(slot + ".amtTxt");
    amount->setText("x" + n(count));
    amount->setVisible(count > 1);
    Tolvenhart::loadItemIcon(std::dynamic_pointer_cast<DisplayObjectContainer>(part(slot)), item);
  }
}

// A transparent rectangle of one cell over the missed day's stamp, centred on the stamp's bounds in the panel.
void DailyStamp::addMissedHit(int day) {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
  auto s = stamp(day);
  if (!holder || !s) return;
  // The cell size comes from the art: stamps 1 and 2 are neighbours in a row, and 8 lies under 1.
  // With x at 40 and 112 the cell is 72 wide. A missing stamp gives 0, which falls below
  // LEAST_CELL and takes the default.
  auto s1 = stamp(1), s2 = stamp(2), s8 = stamp(8);
  double w = s1 && s2 ? std::abs(s2->x() - s1->x()) : 0, h = s1 && s8 ? std::abs(s8->y() - s1->y()) : 0;
  if (w < LEAST_CELL) w = DEFAULT_CELL;
  if (h < LEAST_CELL) h = DEFAULT_CELL;
  // The bounds are measured in the holder's coordinates because the hit area becomes the holder's
  // child.
  const auto bounds = s->getBounds(holder.get());
  auto hit = std::make_shared<Sprite>();
  hit->setName("hit" + n(day));
  auto area = std::make_shared<Shape>();
  if (HIT_DEBUG && Character::account_type == 99) area->graphics().lineStyle(2, 0xff0000);
  // A fill of alpha 0 draws nothing but still gives the sprite an area that receives clicks.
  area->graphics().beginFill(0xffffff, 0);
  area->graphics().drawRect(0, 0, w, h);
  area->graphics().endFill();
  hit->addChild(area);
  // Half the cell is taken from the centre of the stamp: bounds at x 100 with width 40 and a cell
  // of 60 put the area at 90.
  hit->setX(bounds.x + bounds.width / 2 - w / 2);
  hit->setY(bounds.y + bounds.height / 2 - h / 2);
  holder->addChild(hit);
  // Each day has a wiring group of its own, so buying one day can drop its click without touching
  // the others.
  m_wirings.fresh("missed day " + n(day)).wire(hit, [this, day] { onMissedDayClick(day); });
  m_missedHits[day] = hit;
}

// --- a missed day ---------------------------------------------------------------------------------------------------

void DailyStamp::onMissedDayClick(int day) {
  if (m_closing || !m_missedHits.count(day)) return;
  shell().showConfirmation(
      "Buy the missed stamp for day " + n(day) + " for " + n(m_missedPrice) + " Tokens?", guard([this, day] {
        m_pendingDay = day;
        call(
            "DailyReward.buyMissedDay", Value::array({ day }), [this](const Reply& reply) { onBought(reply); }, told());
      }));
}

// Works with the day named in the reply rather than the day clicked, so stamp, buy area and
// attendance list all follow the server's answer.
void DailyStamp::onBought(const Reply& reply) {
  const Value& raw = reply.raw();
  struct Bought {
    int64_t day, count;
  };
  const auto bought = reply.read([](Figures& f) {
    // The balance is read here only to be checked; a reply whose figure is refused then changes
    // nothing on the card.
    f.get("tokens", range::tokens, 0);
    return Bought { f.get("day", DAY), f.get("count", DAYS_STAMPED) };
  });
  if (!bought) {
    shell().showMessage(bought.refusal());
    return;
  }
  const int day = static_cast<int>(bought->day);
  if (auto s = stamp(day)) {
    s->setVisible(true);
    s->setAlpha(1);
  }
  if (auto hit = m_missedHits.find(day); hit != m_missedHits.end()) {
    m_wirings.drop("missed day " + n(day));
    hit->second->removeFromParent();
    // Erasing invalidates the iterator, so the sprite must leave the panel before this.
    m_missedHits.erase(hit);
  }
  if (!has(m_attendances, day)) m_attendances.push_back(day);
  // The balance is optional in the reply; when it is absent or null the player's Tokens stay as
  // they are.
  if (reply.has("tokens") && !reply["tokens"].is_null()) setTokensFrom(raw, "tokens");
  // The new count must be in place before openMilestones compares the costs with it.
  m_loginCount = bought->count;
  m_pendingDay = 0;
  openMilestones();
}

// Every milestone neither claimed nor open whose days are reached opens.
void DailyStamp::openMilestones() {
  for (size_t i = 0; i < m_costs.size(); ++i) {
    auto tick = part("tick_" + n(static_cast<int64_t>(i))), claim = part("btn_claim_" + n(static_cast<int64_t>(i)));
    // Skipping a visible button also keeps it from being wired twice. When the count goes from 7
    // to 8, a milestone costing 8 opens here.
    if (tick->visible() || claim->visible() || m_costs[i] > m_loginCount) continue;
    claim->setVisible(true);
    const int k = static_cast<int>(i);
    wire(claim, [this, k] { claimAttendance(k); });
  }
}

// --- a milestone ----------------------------------------------------------------------------------------------------

void DailyStamp::claimAttendance(int i) {
  if (m_closing || i < 0 || static_cast<size_t>(i) >= m_rewardsArray.size()) return;
  // Remembered so that onClaimed can tick this milestone when the reply arrives.
  m_selected = i;
  call(
      "DailyReward.claimAttendanceReward", Value::array({ m_rewardsArray[static_cast<size_t>(i)].id }),
      [this](const Reply& reply) { onClaimed(reply); }, told());
}

// Both the figures and the reward must be accepted before a tick or button changes; a refusal of
// either leaves the marks as they were.
void DailyStamp::onClaimed(const Reply& reply) {
  const auto flags = reply.read([](Figures& f) {
    std::vector<int64_t> out;
    for (const Value& flag : f.list("rewards", MILESTONES)) out.push_back(f.of(flag, "claimed flag", range::count));
    f.get("xp", range::xp, 0);
    return out;
  });
  const Value& reward = reply["reward"];
  if (!flags) {
    shell().showMessage(flags.refusal());
    return;
  }
  if (const std::string refusal = Character::addRewards(reward); !refusal.empty()) {
    shell().showMessage(refusal);
    return;
  }
  for (size_t i = 0; i < m_costs.size(); ++i) {
    auto tick = part("tick_" + n(static_cast<int64_t>(i))), claim = part("btn_claim_" + n(static_cast<int64_t>(i)));
    // A milestone beyond the end of the returned flags counts as unclaimed.
    if (i < flags->size() && (*flags)[i] == 1) {
      tick->setVisible(true);
      claim->setVisible(false);
    } else if (m_costs[i] <= m_loginCount) {
      claim->setVisible(true);
      const int k = static_cast<int>(i);
      wire(claim, [this, k] { claimAttendance(k); });
    }
  }
  // Comes after the loop on purpose: if the flags do not yet show the claimed milestone, the loop
  // has just reopened its button, and this closes it again.
  if (m_selected >= 0) {
    show("tick_" + n(m_selected), true);
    show("btn_claim_" + n(m_selected), false);
  }
  auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get());
  if (reply.flag("level_up")) {
    // The level is kept as text, so it is parsed before adding: "9" becomes "10". The experience
    // is replaced by the server's figure, not added to.
    Character::character_lvl = n(platform::parseInt(Character::character_lvl) + 1);
    Character::character_xp = reply.text("xp");
    shell().levelUp();
    if (hud) hud->loadFrame();
  }
  if (hud) {
    hud->loadFrame();
    hud->setBasicData();
  }
  shell().giveReward(1, reward);
  m_selected = -1;
}

// --- closing --------------------------------------------------------------------------------------------------------

void DailyStamp::closePanel() {
  if (m_closing) return;
  m_closing = true;
  // Nothing on the card takes a click while it closes.
  art()->setMouseChildren(false);
  cover(false);
  // When the jump succeeds, the script on CLOSED_FRAME destroys the card at the end of the
  // animation. Without a clip or a successful jump nothing would, so it is destroyed at once.
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(art()); clip && clip->gotoAndPlay("exit")) return;
  destroy();
}

void DailyStamp::teardown() {
  m_missedHits.clear();
  removeChildren();
}

}  // namespace dw
