#pragma once
// The chained offer stores, the external screens "ItemStore" and "LimitedStore" (the mysterious market;
// swfpanels/<name>, parts under panelMC.panel), opened by the HUD's btn_ItemStore and btn_LimitedStore. Each shows
// the one to four offers the server drew for the player as a chain: an offer after the first can be bought once the
// one before it is held (the item store: bought on this screen or in the inventory; the market: the skill owned).
// Every offer has a price for free and one for premium accounts; a free account buys at the first and sees
// "GET EMBLEM", a premium one buys at the second. The player can pay for a new draw (refresh), sees how long the draw
// lasts (a countdown in days, hours and minutes, stepped every 10 s) and can page through every package the store
// offers. The two stores differ only in the points of MEMBERS. Art: fixtures/art/Packages.cpp.
//
// What a caller may rely on:
// - One purchase is pending at a time; a second click sends nothing and takes nothing off.
// - The countdown stops at 0; once it has counted down to 0 on the screen, the store is loaded once more. A draw
//   whose end_time is 0 or less shows 0, 0, 0 and loads nothing. One countdown runs per screen.
// - A reply whose figures do not stand changes nothing and says so; a load that fails closes the screen.
// - More than four offers: the first four show.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ChainedStore : public Screen {
 public:
  struct Member {
    std::string_view name, service, closedText, listTitle, ownedEnding, refreshQuestion;
    bool market;  // offers are skills: names from the skill catalogue, the chain held by owned skills
  };
  static constexpr Member ITEM_STORE {
    "ItemStore",  "ItemStore",    "Item Store is currently closed, please come back later.",
    "Item Store", " Items Owned", "Are you sure that you want to refresh the items for ",
    false
  };
  static constexpr Member LIMITED_STORE { "LimitedStore",
                                          "MysteriousMarket",
                                          "Mysterious Market is currently closed, please come back later.",
                                          "Limited Store Skills",
                                          " Skills Owned",
                                          "Are you sure that you want to refresh the skill for ",
                                          true };
  static constexpr int MOST_OFFERS = 4, LIST_SLOTS = 15;
  static constexpr int64_t STEP_MS = 10000;
  static constexpr std::string_view LOAD_FAILED = "The store could not be loaded. Please try again.";
  static constexpr std::string_view CALL_FAILED = "The store did not answer. Nothing was changed.";

  struct Offer {
    std::string code;
    int64_t prices[2] { 0, 0 };  // free account, premium account
  };
  struct Draw {
    int64_t endTime { 0 }, refreshCost { 0 }, refreshCount { 0 };
    std::string discounts;
    std::vector<Offer> offers;
  };
  static Typed<Draw> readDraw(const platform::Value& reply);
  struct Listed {
    std::string id;
    bool owned { false };
  };
  static Typed<std::vector<Listed>> readList(const platform::Value& reply);

  // The layout clip for a number of offers ("leftone" .. "fourboxupdateleft"; none for 0).
  static std::string_view layoutFor(size_t offers);
  // Per offer: whether it can be bought (the chain) and whether it is held (tick, no buttons), given which offers
  // are held (item store) or whose skills are owned (market).
  struct Look {
    bool buyable, held;
  };
  static std::vector<Look> chain(const std::vector<bool>& held, bool market);
  // The price column a purchase takes: 1 for a free account, 2 for a premium or staff one.
  static int priceColumn(int accountType);
  // Days, hours and minutes of the seconds left, none below 0.
  static std::array<int64_t, 3> countdown(int64_t seconds);

  ChainedStore(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Member& member);
  ~ChainedStore() override;

  const Member& member() const { return m_member; }
  const std::optional<Draw>& draw() const { return m_draw; }
  // The draw's seconds left as the countdown stands: none before the first reply and after closing.
  std::optional<int64_t> limitedstore_timestamp() const { return m_seconds; }
  bool buying() const { return m_buying; }
  int loads() const { return m_loads; }
  const std::set<std::string>& purchasedItems() const { return m_purchased; }
  int listPage() const { return m_listPage; }

 private:
  std::string service(std::string_view method) const {
    return std::string(m_member.service) + "." + std::string(method);
  }
  void load();
  void onDraw(const Reply& reply);
  void showStore();
  void drawOffers();
  bool heldAt(size_t i) const;
  std::string offerName(const std::string& code) const;
  void confirmBuy(size_t offer, int column);
  void buy(size_t offer, int column);
  void onBought(size_t offer, int column);
  void openList();
  void onList(const Reply& reply);
  void fillList();
  void closeList();
  void confirmRefresh();
  void refresh();
  void onRefreshed();
  void step();
  void teardown() override;

  Member m_member;
  std::optional<Draw> m_draw;
  std::optional<int64_t> m_seconds;
  uint64_t m_timer { 0 };
  std::string m_layout;
  std::set<std::string> m_purchased;
  std::vector<Listed> m_list;
  int m_listPage { 1 }, m_listPages { 1 }, m_loads { 0 };
  bool m_buying { false }, m_reloadedAtZero { false };
};

}  // namespace dw
