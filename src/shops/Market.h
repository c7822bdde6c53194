#pragma once
// The player market's records and its one way to the server: every screen of the market sends its sub-command of
// "MarketService.executeService" as [name, [char_id, sessionkey, ...]] through MarketScreen::send (the kit's call
// with the session inside the command's list), under the loading overlay, and gets back a typed MarketReply read
// once through the reply reader with every figure's range.
//
//   send("getData", {}, [this](const MarketReply& reply) { data = reply; updateDisplay(); });
//
// What a screen may rely on (MarketScreen):
// - The overlay comes down with the reply, also after the screen closed; the screen's handler runs only while it is
//   open.
// - A reply whose figures do not stand (a balance that is no figure, a price out of range, a list too long) changes
//   nothing: no rewards, no balance, no handler; the player is told why.
// - Status 1: the rewards of `extraData.rewards` are added and shown (main::applyMarketRewards) unless the screen
//   says otherwise (the price chart), `marketCoins` becomes the account's balance when the reply carries it, then the
//   handler runs. Status 2 goes to the screen's offer handler when it has one (the entry popup); any other status
//   shows the server's `result` and changes nothing.
// - Closing a market screen redraws the HUD.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

namespace market {

inline constexpr std::string_view CALL = "MarketService.executeService";
inline constexpr std::string_view PETS_CALL = "PetService.executeService";

// The seven categories in their order: the art's button and the replies' list key.
struct MarketCategory {
  std::string_view button, listKey;
};
inline constexpr MarketCategory CATEGORIES[] = {
  { "mcWeapon", "WeaponList" },       { "mcSet", "SetList" },
  { "mcBackItem", "BackItemList" },   { "mcAccessory", "AccessoryList" },
  { "mcHairstyle", "HairstyleList" }, { "mcPet", "PetList" },
  { "mcSkill", "SkillList" },
};
const MarketCategory* categoryOf(std::string_view button);

// Market coins: the record holds them in 32 bits.
inline constexpr Range coins { "market coin balance", 0, 2147483647 };
inline constexpr Range price { "price", 0, 2147483647 };
inline constexpr Range percent { "percentage", 0, 100, false };
inline constexpr Range rate { "rate", 0, 1000000, false };
inline constexpr Range seconds { "time left", 0, range::EXACT };
inline constexpr Range chartPrice { "chart price", 0, range::EXACT, false };
inline constexpr size_t MOST_IDS = 10000, MOST_LISTINGS = 10000, MOST_HISTORY = 10000, MOST_POINTS = 1000;

struct MarketPriceRule {
  int64_t minimumPrice { 0 }, maximumPrice { 0 };
  std::string serviceFee;
};

struct Listing {
  std::string transId, itemId, ownerName;
  int64_t itemPrice { 0 }, secondsLeft { 0 };
};

struct HistoryEntry {
  std::string ownerName, itemPrice, itemId, transactionId, transactionDate;
};

// The side effects a call reports; absent keys stay empty.
struct Extra {
  bool present { false };
  std::string message;
  std::optional<int64_t> verified;
  std::string removeItem;
  std::optional<int64_t> addTokens;
  bool addMarketCoins { false };
  std::optional<int64_t> reduceTokens;
};

struct MarketReply {
  std::optional<int64_t> marketCoins, totalListings, maxListings;
  std::optional<double> transactionFeePercent, convertRate, tokenConvertRate;
  std::map<std::string, std::vector<std::string>, std::less<>> tradableList;
  std::map<std::string, MarketPriceRule, std::less<>> tradableListData;
  std::vector<Listing> tradesData;
  std::map<std::string, std::vector<Listing>, std::less<>> marketListings;
  std::vector<HistoryEntry> marketHistory;
  std::vector<double> data;
  std::vector<std::string> dateValues;
  std::optional<double> minPrice, midPrice, maxPrice;
  Extra extra;

  const MarketPriceRule* rule(std::string_view id) const;
  const std::vector<std::string>& tradable(std::string_view listKey) const;
  const std::vector<Listing>& listings(std::string_view listKey) const;
};

// Reads a reply of status 1.
Typed<MarketReply> read(const platform::Value& raw);
// Takes one of the item out of the player record after it was listed, by its kind; a pet stays.
void removeFromRecord(std::string_view id);

}  // namespace market

class MarketScreen : public Screen {
 public:
  using Done = std::function<void(const market::MarketReply&)>;

 protected:
  MarketScreen(main& shell, std::string_view name, std::span<const Part> parts);
  struct Options {
    bool rewards = true;  // false for the price chart
    std::function<void(const platform::Value&)> offer;  // status 2 (the entry popup)
    std::function<void()> failed;  // after any other status was told
  };
  void send(std::string_view sub, std::vector<platform::Value> rest, Done done, Options options);
  void send(std::string_view sub, std::vector<platform::Value> rest, Done done) {
    send(sub, std::move(rest), std::move(done), Options {});
  }
  // Shows a reply's `extraData.message` when there is one.
  void tell(const market::MarketReply& reply);
  void teardown() override;
  // What a subclass releases beyond the kit's; runs before the HUD is redrawn.
  virtual void release() {}

 private:
  void arrived(const Reply& reply, const Done& done, const Options& options);
};

}  // namespace dw
