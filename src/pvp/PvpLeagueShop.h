#pragma once
// The PvP league shop, the external screen "PvpLeagueShop" (swfpanels/PvpLeagueShop; parts under panelMC), opened from
// the PvP lobby behind its lock message: weapons, back items and skills for PvP points, alone or with the league's
// gold ("material_1999") and purple ("material_1998") materials, in three tabs of six a page. A page's icon movies
// load one after another on the shop's own queue, entry k of a page always into slot k; tab changes and page turns
// wait until the page is in. A weapon or back item clicked is tried on the player's figure; a skill's preview button
// plays it. An exchange goes through the confirmation and "PvpLeague.buyItem"; once the server has taken it, the
// balances are lowered, the item added, the reward shown and the shop drawn again on its Weapon tab. The server
// decides every exchange; a refused one leaves the confirmation open.
//
// The price frame of an entry comes from its own prices and shows every currency its exchange takes: both materials
// frame 1, the gold one frame 2, the purple one frame 3, points alone frame 4; the points always in txt_coin.
//
// Closing gives the village and the HUD back the visibility they had when the shop opened (under the PvP lobby they
// stay hidden), and removes only the shop's own listeners.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/ShopGrid.h"
#include "platform/display/DisplayObject.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;
class ToolTip;
class Wiring;

class PvpLeagueShop : public Screen {
 public:
  static constexpr std::string_view NAME = "PvpLeagueShop";
  static constexpr std::string_view GOLD_MATERIAL = "material_1999";
  static constexpr std::string_view PURPLE_MATERIAL = "material_1998";
  static constexpr int itemPerPage = 6;
  static constexpr double TOOLTIP_WIDTH = 350;
  static constexpr std::array<std::string_view, 3> tabButton = { "mcWeapon", "mcBackItem", "mcSkill" };
  static constexpr std::string_view EXCHANGED = "Item succesfully exchanged!";
  static constexpr std::string_view CONFIRM = "Are you sure want to exchange these materials for ";
  static constexpr std::string_view HELP =
      "This item has no purchase time limit and will remain permanently available in the shop. You can purchase it "
      "whenever you want without worrying about expiration or limited-time availability.";

  struct Price {
    int64_t pts { 0 }, y { 0 }, p { 0 };
  };
  struct Entry {
    platform::Value id;
    std::string code;
    Price price;
  };

  PvpLeagueShop(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~PvpLeagueShop() override;

  // The frame of a price: 1 both materials, 2 the gold one, 3 the purple one, 4 points alone.
  static int getCurrencyType(const Price& price);
  // The movie folder of a code by its kind.
  static std::string getAssetPath(std::string_view code);

  void changeCategory(std::string_view tab);
  // One page on ("btn_next") or back ("btn_prev"), unless the page still loads or there is none.
  void changePage(std::string_view button);
  void openBuyConfirmation(int slot);
  void buyItemAmf();
  void onCloseConfItem();
  void closePanel() { destroy(); }

  const std::string& tabIndicator() const { return m_tabIndicator; }
  int currentPage() const { return m_grid->pager().page(); }
  int totalPage() const { return m_grid->pager().pages(); }
  bool isLoading() const { return m_grid->isLoading(); }
  const std::vector<Entry>& selectedCategory() const;

 private:
  void getItemResponse(const Reply& reply);
  void initButton();
  void initUI();
  void updatePlayerCurrency();
  void emptyTile(int slot);
  bool completeIcon(int slot, size_t entry, const ShopGrid::Movie& movie, Wiring& page);
  void drawPrice(const std::shared_ptr<platform::display::DisplayObjectContainer>& currency, const Price& price);
  void toolTiponOver(int slot);
  void toolTiponOut(int slot);
  void loadItem(int slot);
  void previewItem(const std::string& bytes, const std::string& tab);
  void buyResponse();
  std::shared_ptr<platform::display::DisplayObjectContainer> slot(int n) const;
  void teardown() override;

  struct SlotState {
    std::optional<Entry> entry;
    std::string kind;
    std::optional<std::string> tooltip;
  };

  std::shared_ptr<ToolTip> m_tooltip;
  std::unique_ptr<ShopGrid> m_grid;
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
  std::vector<Entry> m_weapons, m_backs, m_skills, m_others;
  std::string m_tab { "mcWeapon" }, m_tabIndicator { "weapon" };
  std::array<SlotState, itemPerPage> m_slots;
  platform::display::DisplayObjectPtr m_previewWeapon, m_previewBack;
  std::optional<Entry> m_selectedBuyItem;
  bool m_villageWasVisible { false }, m_hudWasVisible { false };
};

}  // namespace dw
