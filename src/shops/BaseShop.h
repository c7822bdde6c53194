#pragma once
// The base of every item shop screen (the normal, clan, crew, PvP and co-op shops of shops/Shop.h): a catalogue of
// item ids of the game-data setting "shop" under the shop's key, in up to eight kind tabs, one page of tiles at a
// time, each tile with its icon, level, "Owned" mark, premium mark, tooltip and at most one buy button; beside them a
// mannequin of the player on which weapons, back items, hairstyles and clothes are tried on; and the purchase: the
// quantity confirmation (1 to 100), "CharacterService.buyItem", the balances lowered and the page drawn again.
//
// A shop is the class of its panel's art: the screen host builds it by name (main.loadPanel("Panels.Shop")); its
// parts are the table in BaseShop.cpp (fixtures/art/Shops.cpp). The tab buttons show frames 1 / 2 / 3; a tile holds
// iconMc.iconHolder, skillIcon.iconHolder, lvlTxt, amtTxt, emblemMC, lockMc, clickMask and the buy buttons
// btn_buy_token, _gold, _pvp, _prestige, _merit (and _coop, _referral), each with txt_price; the mannequin char_mc
// holds weapon, back, head (hair, face), back_hair, skirt and the 14 body parts.
//
// What a caller may rely on:
// - Tiles load one movie at a time, in list order, on the shop's own loader queue (components/ShopGrid); a page
//   change empties the queue once it holds 50 loaded movies. Tab and page clicks wait for the page's chain; a page
//   drawn again while a chain runs (after a purchase) drops the running chain, so two chains never fill tiles.
// - A movie that fails, or an id that could not name a movie file (anything but letters, digits and "_"), leaves its
//   tile hidden and the next id takes the next tile.
// - A preview that arrives after a tab switch is dropped.
// - The client checks no balance: the server decides. A refused purchase keeps the confirmation open, showing the
//   quantity that "Buy" sends (1 again); a reply that cannot be read changes nothing and says so.
// - Closing cancels only the shop's own icon requests and tooltips.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Storage/Library.h"
#include "components/ShopGrid.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ItemBuyConfirmation;
class OutfitManager;
class ToolTip;
class Wiring;

class BaseShop : public Screen {
 public:
  static constexpr std::string_view BUY_CALL = "CharacterService.buyItem";
  static constexpr int MAX_TILES = 15;
  static constexpr int MAX_QUANTITY = 100;
  static constexpr double TOOLTIP_WIDTH = 350;

  static constexpr std::array<std::string_view, 8> tabButton = { "mcWeapon",     "mcSet",       "mcBackItem",
                                                                 "mcAccessory",  "mcHairstyle", "mcItems",
                                                                 "mcEssentials", "mcSkill" };
  static constexpr std::array<std::string_view, 14> bodyArray = {
    "upper_body",     "lower_body",      "left_upper_arm",  "left_lower_arm",  "left_hand",
    "left_upper_leg", "left_lower_leg",  "left_shoe",       "right_upper_arm", "right_lower_arm",
    "right_hand",     "right_upper_leg", "right_lower_leg", "right_shoe",
  };

  // A shop whose currency is a material: its count in the player's materials is the balance.
  struct MaterialShop {
    std::string_view key, material, priceKey, buyType, button;
  };
  static constexpr std::array<MaterialShop, 2> MATERIAL_SHOPS = { {
      { "coop", "material_3000", "item_price_coop", "cooperativetoken", "btn_buy_coop" },
      { "referral", "material_3001", "item_price_referral", "referraltoken", "btn_buy_referral" },
  } };
  static const MaterialShop* materialShop(std::string_view shopKey);

  // A tile's record: the catalogue's row (a skill's under item names) with what the price rule wrote.
  struct Item {
    std::string item_id, item_name, item_level, item_description, item_damage;
    bool item_premium { false };
    bool skill { false };
    // Skill fields of the tooltip.
    std::string skill_cp_cost, skill_cooldown;
    // The prices by field ("item_price_tokens", "item_price_gold", ...); 0 when absent or no figure.
    std::vector<std::pair<std::string, double>> prices;
    double price(std::string_view field) const;
    // Written by the price rule.
    double buy_price { 0 };
    std::string buy_type;
  };
  static std::shared_ptr<Item> recordOf(const std::string& id);

  // The price rule: which button a tile of the shop shows, with its price and currency word; none when the
  // item cannot be bought here. hasButton tells whether the tile has a button of that name.
  struct Price {
    std::string button, buyType;
    double price { 0 };
  };
  static std::optional<Price> priceRule(std::string_view shopKey, const Item& item,
                                        const std::function<bool(std::string_view)>& hasButton);
  // One click of a quantity button ("btn_prev", "btn_prev_10", "btn_next", "btn_next_10"); a skill stays at 1.
  static int stepQuantity(int quantity, std::string_view button, bool skill);
  static std::string getCurrencyType(std::string_view shopKey);
  static double getPlayerCurrency(std::string_view shopKey);
  // An item's movie on the content host (its kind's folder).
  static std::string movieOf(const std::string& id);
  static std::string getAssetPath(std::string_view id);
  // Whether an id can name a movie file: letters, digits and "_" only.
  static bool movieIdOk(std::string_view id);
  // The tile tooltip of a record by its kind ("wpn", "skill", "material" ...); "" for another kind.
  static std::string tooltipText(const Item& item, std::string_view kind);

  ~BaseShop() override;
  // The parts every shop's art has; each shop registers them under its own name.
  static std::span<const Part> parts();

  // --- what the subclasses and the tests use -----------------------------------------------------------------------
  void initShopData(std::string_view shopKey, int tilesPerPage = 15);
  void changeCategory(std::string_view tab);
  void changePage(bool next);
  void clearPreview();
  void closePanel() { destroy(); }
  void openRecharge();

  const std::string& shopType() const { return m_shopType; }
  int currentPage() const { return m_grid ? m_grid->pager().page() : 1; }
  int totalPage() const { return m_grid ? m_grid->pager().pages() : 1; }
  int itemPerPage() const { return m_grid ? m_grid->tiles() : MAX_TILES; }
  bool isLoading() const { return m_grid && m_grid->isLoading(); }
  int buyQuantity() const { return m_buyQuantity; }
  const std::string& tabIndicator() const { return m_tabIndicator; }
  const std::vector<std::string>& selectedCategory() const;
  const std::vector<std::string>& list(std::string_view tab) const;
  // The id shown on a tile of the page ("" for a hidden tile), and the tile's record.
  std::string tileId(int tile) const;
  std::shared_ptr<Item> tileRecord(int tile) const;
  // The text cached on a tile at its first hover (none before).
  const std::optional<std::string>& tooltipCache(int tile) const;
  int tooltipBuilds() const { return m_tooltipBuilds; }
  const std::shared_ptr<ItemBuyConfirmation>& buyPanel() const { return m_buyPanel; }
  size_t queueLoaded() const { return m_grid ? m_grid->loaded() : 0; }
  // True once the mannequin's parts, which come apart from the tiles' icons, are all on it.
  bool mannequinDressed() const;

 protected:
  BaseShop(main& shell, std::string_view name);
  // Closes the gaps left by hidden tab buttons, keeping the visible ones in their left-to-right order.
  void packTabs();
  void hideTab(std::string_view tab);
  void teardown() override;

 private:
  std::shared_ptr<platform::display::DisplayObjectContainer> tile(int n) const;
  std::shared_ptr<platform::display::MovieClip> tab(std::string_view name) const;
  std::vector<std::string>& listOf(std::string_view tab);
  void initButton();
  void initUI();
  void emptyTile(int tile);
  bool completeIcon(int tile, size_t entry, const ShopGrid::Movie& movie, Wiring& page);
  void previewArrived(const IconChain::Arrival& arrival);
  void loadItem(int tile);
  void previewItem(const std::string& bytes, const std::string& tab);
  void addHairColor(platform::display::DisplayObject* part) const;
  void addSkinColor(platform::display::DisplayObject* part) const;
  void toolTiponOver(int tile);
  void toolTiponOut(int tile);
  void updatePlayerCurrency();
  void resetBuyButtons(platform::display::DisplayObjectContainer& tile);
  void openBuyConfirmation(const std::shared_ptr<Item>& item);
  void writeQuantity();
  void onChangeQuantity(std::string_view button);
  void buyItemAmf();
  void buyResponse(const std::shared_ptr<Item>& item, int quantity);
  void resetQuantity();
  void onCloseConfItem();
  void onGetMore();
  // Empties the mannequin's worn parts, then the mannequin.
  static void removeCharMCItems(const std::shared_ptr<platform::display::DisplayObjectContainer>& mannequin);

  std::string m_name;
  std::string m_shopType;
  std::vector<std::string> weaponArray, backArray, accArray, setArray, hairArray, essentialArray, consumableArray,
      skillArray;
  std::string m_selectedTab { "mcWeapon" };
  int m_buyQuantity { 1 };
  std::string m_tabIndicator { "weapon" };
  std::string selectedHairColor, selectedSkinColor;
  // The tiles, a page at a time (made with the shop's tile count).
  std::unique_ptr<ShopGrid> m_grid;
  std::vector<std::shared_ptr<OutfitManager>> outfits;
  std::vector<platform::display::DisplayObjectPtr> tempSetArray;
  platform::display::DisplayObjectPtr tempWeaponMC, tempBackItemMC, tempHairMC, tempBackHairMC, tempSkirtMC;
  struct TileState {
    std::string id;
    std::shared_ptr<Item> record;
    std::optional<std::string> tooltipCache;
  };
  std::array<TileState, MAX_TILES> m_tiles;
  int m_tooltipBuilds { 0 };
  std::shared_ptr<Item> selectedBuyitem;
  std::shared_ptr<ItemBuyConfirmation> m_buyPanel;
  std::shared_ptr<ToolTip> m_tooltip;
};

}  // namespace dw
