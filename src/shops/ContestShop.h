#pragma once
// The design-contest shop, the external screen "ContestShop" (swfpanels/ContestShop, parts under panelMC), opened by
// the HUD's btn_ContestShop while the account's words name "design-contest". The server lists the contest's weapons
// and back items ("PackageEvent.getDesignContestData"); two tabs show them five a page with their names, icons and
// prices from the item catalogue: an item with a gold price sells for gold, any other for its token price. A
// purchase asks for confirmation, sends "PackageEvent.buyDesignContest" [char_id, sessionkey, item id], and on
// success adds the item (Character::addWeapon or addBack), takes the catalogue price off the shown balance and shows
// the item. getMoreBtn opens the top-up screen, getMoreBtn1 the headquarters. The village and the HUD are hidden
// while it is open. Art: fixtures/art/Exchanges.cpp.
//
// The tabs mcWeapon and mcBackItem show frame 1 normally, 2 hovered and 3 selected.
//
// What a caller may rely on:
// - A refused or unreadable list shows an empty page ("1/0") that still closes and tops up.
// - One purchase is sent at a time; a refused one adds and deducts nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ContestShop : public Screen {
 public:
  static constexpr std::string_view NAME = "ContestShop";
  static constexpr std::string_view GET = "PackageEvent.getDesignContestData";
  static constexpr std::string_view BUY = "PackageEvent.buyDesignContest";
  static constexpr std::string_view BUY_FAILED = "The purchase could not be completed. Nothing was paid.";
  static constexpr int SLOTS = 5;

  struct Price {
    int64_t amount { 0 };
    bool gold { false };
  };
  // The catalogue's price of an item: its gold price when above 0, else its token price.
  static Price priceOf(std::string_view id);
  // The lists of a data reply of status 1: each list that is no array of ids reads as empty.
  static std::pair<std::vector<std::string>, std::vector<std::string>> readLists(const platform::Value& reply);
  static std::string confirmText(std::string_view name, const Price& price);

  ContestShop(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~ContestShop() override;

  int page() const { return m_pager.page(); }
  int pages() const { return m_pager.pages(); }
  bool weapons() const { return m_weapons; }
  bool buying() const { return m_buying; }

 private:
  void onData(const Reply& reply);
  const std::vector<std::string>& selected() const { return m_weapons ? m_weaponIds : m_backIds; }
  void selectTab(bool weapons);
  void hover(std::string_view tab, bool over);
  void drawPage();
  void drawSlot(int slot, std::optional<size_t> item);
  void confirmBuy(int slot);
  void buy();
  void onBought(const Reply& reply);
  void teardown() override;

  std::vector<std::string> m_weaponIds, m_backIds;
  bool m_weapons { true };
  // An empty list has no pages: the label reads "1/0".
  Pager m_pager { Pager::Options { .slots = SLOTS, .emptyHasPage = false } };
  std::string m_item;
  Price m_price;
  bool m_buying { false };
};

}  // namespace dw
