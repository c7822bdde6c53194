/*
 * Turns the market's loosely typed replies into checked MarketReply values and gives market
 * screens one shared way to send commands. MarketScreen::send puts the sub-command's name first in
 * the arguments and passes a success to arrived, which runs market::read on it. Only a reply that
 * reads cleanly reaches the rewards, the coin balance and the caller's done handler; otherwise the
 * refusal is shown and the failed handler runs. The lookups on MarketReply return references or
 * pointers into the reply, so it has to outlive them.
 */
#include "shops/Market.h"

#include <algorithm>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "shell/main.h"

namespace dw {

namespace market {

// Returns a pointer to the table's own row, or null when no category has that button, so callers
// have to test it.
const MarketCategory* categoryOf(std::string_view button) {
  for (const MarketCategory& c : CATEGORIES)
    if (c.button == button) return &c;
  return nullptr;
}

const MarketPriceRule* MarketReply::rule(std::string_view id) const {
  auto it = tradableListData.find(id);
  return it == tradableListData.end() ? nullptr : &it->second;
}

const std::vector<std::string>& MarketReply::tradable(std::string_view listKey) const {
  // The empty list is static so that a reference to it stays valid after the call. Callers can
  // loop over the result without asking whether the category exists.
  static const std::vector<std::string> none;
  auto it = tradableList.find(listKey);
  return it == tradableList.end() ? none : it->second;
}

const std::vector<Listing>& MarketReply::listings(std::string_view listKey) const {
  static const std::vector<Listing> none;
  auto it = marketListings.find(listKey);
  return it == marketListings.end() ? none : it->second;
}

namespace {

// Null reads as an empty string, and other values go through toString, so an id sent as a number
// still becomes text.
std::string text(const Value& record, std::string_view key) {
  const Value& v = platform::at(record, key);
  return v.is_null() ? std::string() : platform::toString(v);
}

// A record of lists by category key: each a list of at most `most` entries; a missing record is empty.
template <class Entry, class ReadOne>
std::map<std::string, std::vector<Entry>, std::less<>> byCategory(Figures& f, const Value& raw, std::string_view key,
                                                                  size_t most, ReadOne one) {
  std::map<std::string, std::vector<Entry>, std::less<>> out;
  const Value& lists = platform::at(raw, key);
  if (lists.is_null()) return out;
  if (!lists.is_object()) {
    f.refuse(std::string(key) + " is no record");
    return out;
  }
  Figures record = f.in(lists);
  // Walks the known categories and not the record's own keys, so an unknown key in the reply is
  // ignored. Once the record is an object each category gets an entry, if only an empty one; a
  // null record leaves the whole map empty.
  for (const MarketCategory& c : CATEGORIES) {
    const Value& list = record.list(c.listKey, most);
    auto& into = out[std::string(c.listKey)];
    for (const Value& entry : list) into.push_back(one(record, entry));
  }
  return out;
}

Listing listingOf(Figures& f, const Value& entry) {
  Figures row = f.in(entry);
  Listing l;
  l.transId = text(entry, "transId");
  l.itemId = text(entry, "itemId");
  l.ownerName = text(entry, "ownerName");
  l.itemPrice = row.get("itemPrice", price);
  // A missing time left counts as 0, while the price above is given no fallback.
  l.secondsLeft = row.get("secondsLeft", seconds, 0);
  return l;
}

// Null means the reply does not speak of this figure, which differs from a figure of 0. The
// parameters f and raw must stand for the same record, because the null test reads one and the
// range check the other.
std::optional<int64_t> optionalFigure(Figures& f, const Value& raw, std::string_view key, const Range& r) {
  const Value& v = platform::at(raw, key);
  if (v.is_null()) return std::nullopt;
  return f.get(key, r);
}
std::optional<double> optionalReal(Figures& f, const Value& raw, std::string_view key, const Range& r) {
  const Value& v = platform::at(raw, key);
  if (v.is_null()) return std::nullopt;
  return f.real(key, r);
}

}  // namespace

// Reads each field any market command may send, so one parser serves them all. Fields a command
// leaves out stay empty optionals or empty lists, while a value of the wrong shape refuses the
// whole reply.
Typed<MarketReply> read(const Value& raw) {
  return Reply(raw).read([&raw](Figures& f) {
    MarketReply r;
    r.marketCoins = optionalFigure(f, raw, "marketCoins", coins);
    r.totalListings = optionalFigure(f, raw, "totalListings", range::count);
    r.maxListings = optionalFigure(f, raw, "maxListings", range::count);
    r.transactionFeePercent = optionalReal(f, raw, "transactionFeePercent", percent);
    r.convertRate = optionalReal(f, raw, "convertRate", rate);
    r.tokenConvertRate = optionalReal(f, raw, "tokenConvertRate", rate);
    r.tradableList = byCategory<std::string>(f, raw, "tradableList", MOST_IDS,
                                             [](Figures&, const Value& id) { return platform::toString(id); });
    const Value& rules = platform::at(raw, "tradableListData");
    if (rules.is_object()) {
      for (const auto& [id, rule] : rules.items()) {
        Figures row = f.in(rule);
        MarketPriceRule p;
        p.minimumPrice = row.get("minimumPrice", price);
        p.maximumPrice = row.get("maximumPrice", price);
        p.serviceFee = text(rule, "serviceFee");
        r.tradableListData[id] = p;
        // Tested after the insert, so exactly MOST_IDS rules pass and the next one refuses the
        // reply and ends the loop.
        if (r.tradableListData.size() > MOST_IDS) {
          f.refuse("its tradableListData holds more than 10000 entries");
          break;
        }
      }
    } else if (!rules.is_null()) {
      f.refuse("its tradableListData is no record");
    }
    for (const Value& trade : f.list("tradesData", MOST_LISTINGS)) r.tradesData.push_back(listingOf(f, trade));
    r.marketListings = byCategory<Listing>(f, raw, "marketListings", MOST_LISTINGS, listingOf);
    // History is kept as text for display, the price included, so none of it is range-checked.
    for (const Value& e : f.list("marketHistory", MOST_HISTORY))
      r.marketHistory.push_back({ text(e, "ownerName"), text(e, "itemPrice"), text(e, "itemId"),
                                  text(e, "transactionId"), text(e, "transactionDate") });
    // Chart points are checked against the same price range as listings and only then widened to
    // double.
    for (const Value& v : f.list("data", MOST_POINTS))
      r.data.push_back(static_cast<double>(f.of(v, "chart price", price)));
    for (const Value& d : f.list("dateValues", MOST_POINTS)) r.dateValues.push_back(platform::toString(d));
    r.minPrice = optionalReal(f, raw, "minPrice", chartPrice);
    r.midPrice = optionalReal(f, raw, "midPrice", chartPrice);
    r.maxPrice = optionalReal(f, raw, "maxPrice", chartPrice);
    const Value& extra = platform::at(raw, "extraData");
    if (extra.is_object()) {
      Figures e = f.in(extra);
      r.extra.present = true;
      r.extra.message = text(extra, "message");
      r.extra.removeItem = text(extra, "removeItem");
      r.extra.verified = optionalFigure(e, extra, "verified", range::count);
      r.extra.addTokens = optionalFigure(e, extra, "addTokens", range::tokens);
      // Records only that the key is there, not its amount; the coin balance itself comes from
      // marketCoins.
      r.extra.addMarketCoins = platform::has(extra, "addMarketCoins");
      r.extra.reduceTokens = optionalFigure(e, extra, "reduceTokens", range::tokens);
    }
    return r;
  });
}

// Takes one item off the local record, choosing the store by the id's prefix: wpn_12 removes one
// weapon. The underscore is part of the test, and an id shorter than a prefix simply fails to
// match. Hair and skills are removed without a count, and an id with no listed prefix changes
// nothing.
void removeFromRecord(std::string_view id) {
  const auto starts = [id](std::string_view prefix) { return id.substr(0, prefix.size()) == prefix; };
  if (starts("wpn_"))
    Character::removeWeapon(id, 1);
  else if (starts("back_"))
    Character::removeBackItem(id, 1);
  else if (starts("accessory_"))
    Character::removeAccesory(id, 1);
  else if (starts("set_"))
    Character::removeSet(id, 1);
  else if (starts("hair_"))
    Character::removeHair(id);
  else if (starts("skill_"))
    Character::updateSkills(id, false);
}

}  // namespace market

MarketScreen::MarketScreen(main& shell, std::string_view name, std::span<const Part> parts)
    : Screen(shell, name, parts) {}

void MarketScreen::send(std::string_view sub, std::vector<Value> rest, Done done, Options options) {
  // The arguments are the sub-command followed by the caller's values, so a sub-command with two
  // values sends three elements.
  Value args = Value::array({ std::string(sub) });
  for (Value& v : rest) args.push_back(std::move(v));
  // Copied, not moved, because both paths need it: the refused handler uses this copy, and arrived
  // uses the one inside options when a reply cannot be read. The offer handler may be moved, since
  // arrived never looks at it.
  auto failed = options.failed;
  call(
      std::string(market::CALL), std::move(args),
      [this, done = std::move(done), options](const Reply& reply) { arrived(reply, done, options); },
      Call { .session = Session::InCommand,
             .refused =
                 [this, offer = std::move(options.offer), failed = std::move(failed)](const Reply& reply) {
                   // Status 2 with an offer handler is a question to the player and not a failure,
                   // so neither the message nor the failed handler runs. Without that handler it
                   // is treated like any other refusal.
                   if (reply.is(2) && offer) return offer(reply.raw());
                   shell().showMessage(reply.message());
                   if (failed) failed();
                 },
             .coverUntilAnswered = true });
}

void MarketScreen::arrived(const Reply& reply, const Done& done, const Options& options) {
  const auto typed = market::read(reply.raw());
  if (!typed) {
    shell().showMessage(typed.refusal());
    if (options.failed) options.failed();
    return;
  }
  // Order matters from here: rewards are applied first, then the reply's own coin total is written
  // over whatever stands, and done runs last so that it sees both.
  if (options.rewards) shell().applyMarketRewards(reply.raw());
  // A reply without a coin total leaves the balance on record as it is, where a plain 0 would have
  // wiped it.
  if (typed->marketCoins) Character::account_market_coins = static_cast<int32_t>(*typed->marketCoins);
  if (done) done(*typed);
}

void MarketScreen::tell(const market::MarketReply& reply) {
  // An empty message opens no box, so callers can pass on a reply without checking it.
  if (!reply.extra.message.empty()) shell().showMessage(reply.extra.message);
}

void MarketScreen::teardown() {
  release();
  // Refreshes the HUD as the screen closes, since its commands may have changed the balances; a
  // HUD of another type, or none, is left out.
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

}  // namespace dw
