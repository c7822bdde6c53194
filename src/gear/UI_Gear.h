#pragma once
// The gear screen: the character's dressed figure (the doll) on one side, the owned items on the other in ten tabs
// of ten slots a page. From it the player previews and equips gear, takes off a back item or an accessory,
// recolours hair and skin, filters the gear tabs by source, searches by name or description and keeps favourites
// on the server. Equipping changes the player record at once; the whole outfit goes to the server on every close.
//
// Art: "Panels.UI_Gear" (fixtures/art/Gear.cpp); the parts table is at the top of UI_Gear.cpp. Each slot `item_N`
// holds `iconMc.iconHolder`, `lvlTxt`, `amtTxt`, `emblemMC`, `lockMc`, `txt_equipped`, `btn_equip`, `btn_use`,
// `btn_sell` (with `txt_price`), `clickmask` and optionally `btn_addFavorite` and `btn_removeFavorite`. Item
// movies come from items/, materials/, essentials/ and consumables/ by the id's prefix: the part `icon` for the
// slot and, for the doll, `weapon`, `back_item`, `hair` and `back_hair`, or the fourteen body parts and `skirt`.
//
// What a caller and a reader may rely on:
// - A page's icons load one at a time from the screen's own queue; a redraw makes the running chain stale, and a
//   stale load's completion changes nothing. Tabs and the page buttons are ignored while a chain runs.
// - An item leaves the shown list (and, in the kind tabs, the owned list until the next character load) only when
//   its movie is missing or has no icon. A load that fails for another reason (a time-out, a refused connection, a
//   server error) draws the slot without its icon, so a passing failure loses nothing.
// - Previews and equips act on the id of the click that asked for the movie, in the order the movies arrive.
// - After destroy() no reply, load or click reaches the screen.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/Library.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace platform {
class ColorPicker;
}
namespace platform::movie {
class ClassSpace;
class Movie;
}  // namespace platform::movie

namespace dw {

class Confirmation;
class ItemBuyConfirmation;
class OutfitManager;
class ToolTip;

class UI_Gear : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.UI_Gear";
  static constexpr int PAGE_SIZE = 10;
  static constexpr int LOADER_CONNECTIONS = 10;
  static constexpr double DIM = 0.7;  // a locked or empty slot shows at 70 % brightness
  static constexpr std::array<std::string_view, 10> tabButton { "mcWeapon",    "mcSet",        "mcBackItem",
                                                                "mcAccessory", "mcEssentials", "mcMaterials",
                                                                "mcItems",     "mcHairstyle",  "mcColor",
                                                                "mcFavorite" };
  static constexpr int COLOR_TAB = 8, FAVORITE_TAB = 9;
  static constexpr std::array<std::string_view, 7> sortListArray { "Default", "Clan",     "Shadow War", "Crew",
                                                                   "Package", "Spending", "Leaderboard" };
  static constexpr std::string_view NO_HAIR_COLOR = "This hair doesn't support coloring";

  UI_Gear(main& shell, const platform::Value& argument = nullptr);
  ~UI_Gear() override;

  // --- rules of the lists (no screen needed) ------------------------------------------------------------------------
  // The equipped item moved to the front, every copy of it dropped; otherwise the order kept. Not a sort.
  static std::vector<std::string> sortItems(const std::vector<std::string>& entries);
  // "wpn" weapon, "set", "back", "accessory", "hair", "material", "essential", "item" consumable; else the prefix.
  static std::string getItemTypeFromId(std::string_view id);
  // The folder of an item's movie by its prefix.
  static std::string getAssetPath(std::string_view id);
  // The catalogue key of a source name: its first space dropped, lower-cased ("Shadow War" gives "shadowwar").
  static std::string sourceKey(std::string_view name);
  // "Showing all items", "Showing shadow war items", ...
  static std::string sortTooltip(int index);
  // A picker's six hexadecimal digits as the decimal text the colour strings hold ("FF0000" gives "16711680").
  static std::string colorText(uint32_t rgb) { return std::to_string(rgb & 0xFFFFFF); }

  // --- tabs, pages, slots -------------------------------------------------------------------------------------------
  void changeCategory(int tab);
  void changePage(bool next);
  void goToPage();
  // The page drawn again: slots cleared, window reset, label, chain started.
  void redraw();

  // --- the doll -----------------------------------------------------------------------------------------------------
  // A click on a slot's surface (preview) or its equip button: the item's movie is asked for, then shown.
  void loadItem(const std::string& id, bool equip);
  void unEquipItem();
  void clearPreview();
  // Picker colours: the hair's first and second, the body's skin and the face's.
  void colorChangeHandler1(uint32_t rgb);
  void colorChangeHandler2(uint32_t rgb);
  void colorChangeHandler3(uint32_t rgb);
  void colorChangeHandler4(uint32_t rgb);
  void resetHairColor();
  void resetSkinColor();
  void openAppearance();
  void closePanel();

  // --- filter, search, favourites -----------------------------------------------------------------------------------
  void openSortList();
  void selectSort(int index);
  void handleSearchFilter();
  void searchItem();
  void clearSearch();
  void addItemFavorite(const std::string& id);
  void removeItemFavorite(const std::string& id);

  // --- selling and using (UI_GearSell.cpp) --------------------------------------------------------------------------
  // The quantity popup's largest sale; a use is bounded by the owned count and Character::bulk_use_max.
  static constexpr int SELL_LIMIT = 100;
  static constexpr std::string_view SCROLL_OF_WISDOM = "essential_10";
  void toggleSellMode();
  void openSellConfirmation(const Library::Ptr& record, int owned);
  // The popup's quantity buttons by name: "btn_prev", "btn_prev_10", "btn_next", "btn_next_10".
  void onChangeQuantity(std::string_view button);
  void sellItemAmf();
  void onCloseConfItem();
  void useItem(const std::string& id, const Library::Ptr& record, int owned);
  void openUseConfirmation(const Library::Ptr& record, int owned);
  void useItemAmf();
  void sendUseItem();
  bool sellMode { false };
  bool useMode { false };
  int sellQuantity { 1 }, sellMaxQuantity { 1 };
  Library::Ptr selectedSellItem;
  std::string usableItem;
  const std::shared_ptr<ItemBuyConfirmation>& sellPanel() const { return m_sellPanel; }

  // --- gear presets (UI_GearPresets.cpp) -----------------------------------------------------------------------------
  static constexpr int PRESET_CARDS = 4;
  // What the server asks for a further preset slot once the first exists; the first is free.
  static constexpr int PRESET_SLOT_TOKENS = 500;
  void getPresetData();
  void openPreset();
  // The preset's hair colours when they are a text with "|" after its first character, else the worn ones.
  static std::string presetHairColor(const platform::Value& preset);
  void selectPreset(int card);
  void savePresetConfirmation(int card);
  void renamePreset(int card);
  void presetRenameConfirmation();
  void closePresetRename();
  void presetBuyConfirmation();
  void closePreset();
  platform::Value presets;  // the records of the last list reply, in the server's order
  int presetTarget { 0 };
  int preset_curr_page { 1 };
  // Movie loads of the cards' figures not arrived yet.
  size_t presetFigureLoads() const;

  // --- state (read by tests and by the parts of the screen) ---------------------------------------------------------
  std::vector<std::string> weaponArray, setArray, backArray, accArray, hairArray, materialArray, essentialArray,
      consumableArray, favoriteArray;
  std::vector<std::string> selectedCategory;
  std::string tabIndicator { "weapon" };
  std::string equippedItem;
  int currentTab { 0 };
  int currentPage { 1 }, totalPage { 1 };
  int itemIndex { 0 }, itemLoading { 0 }, itemCount { 0 };
  bool isLoading { false };
  uint64_t iconLoadItem { 0 };  // the icon load the chain waits for; 0 for none
  int selectedSort { 0 };
  bool isDescription { false };
  std::string selectedHairColor, selectedSkinColor;
  bool firstLoad { true };
  std::string tempItemId;

  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  std::shared_ptr<platform::ColorPicker> picker(int panel, int index) const;
  std::shared_ptr<platform::display::DisplayObjectContainer> doll() const;
  const std::shared_ptr<OutfitManager>& gearOutfit() const { return m_gearOutfit; }
  // Movie loads of previews and equips not arrived yet.
  size_t pendingItemLoads() const;

 private:
  struct TabInfo {
    std::string_view part;
    std::string_view indicator;
    std::vector<std::string> UI_Gear::*list;
    std::string* equipped;  // null: nothing is marked equipped in the tab
    std::string* owned;  // the Character owned list; null for the favourites tab
    std::string_view filterKind;
  };
  const std::array<TabInfo, 10>& tabs() const;
  const TabInfo* tabOf(std::string_view indicator) const;
  // The equipped id of an item kind ("weapon", "set", "back", "accessory", "hair"), or null.
  static std::string* equippedOfKind(std::string_view kind);
  std::vector<std::string> ownedEntries(const std::string& owned) const;
  // The item kind a drawn or clicked item counts as: the tab's, or in the favourites tab its id's.
  std::string kindOf(std::string_view id) const;

  void initButton();
  void positionFavoriteTab();
  void initUI();
  void setDefaultArray();
  void setTotalPage();
  void clampCurrentPage();
  void updatePageNumber();
  void resetRecursiveProperty();
  void resetIconHolder();
  void loadSwf();
  void onIconLoaded(const std::string& key, bool failed, bool missing);
  void completeIcon(const std::shared_ptr<platform::movie::Movie>& movie);
  void drawSlot(const std::string& entry, platform::display::DisplayObjectPtr icon,
                const std::shared_ptr<platform::display::MovieClip>& root);
  void onItemLoadError();
  void removeUnavailableItem(const std::string& entry);
  void toolTiponOver(int slotIndex);
  void toolTiponOut(int slotIndex);
  void wireHover(const std::shared_ptr<platform::display::MovieClip>& clip);
  void wireSlot(const platform::display::DisplayObjectPtr& target, std::function<void()> handler,
                std::string_view type = "click");

  // Doll (UI_GearDoll.cpp).
  void dressDoll();
  void onItemPreviewed(const std::string& id, bool equip, const std::shared_ptr<platform::display::MovieClip>& root,
                       const std::shared_ptr<platform::movie::ClassSpace>& classes);
  void showPart(std::string_view holder, const platform::display::DisplayObjectPtr& part);
  void equipItem(const std::string& kind, const std::string& id);
  void refreshOriginalArray(const std::string& kind);
  void keepArmLogo();
  void releasePart(platform::display::DisplayObjectPtr& part, const platform::display::DisplayObjectPtr& kept);
  void paintHair(platform::display::DisplayObject* part) const;
  void paintSkin(platform::display::DisplayObject* part, bool face) const;
  void openColorTab();
  void equipResponse(const Reply& reply);
  void refreshHud(bool basic) const;

  // Favourites (UI_GearFilter.cpp).
  std::vector<std::string> getSelectedArray(std::string_view kind, const std::string& owned) const;
  void updateSortTooltip();
  void updateFavoriteButtons(const std::shared_ptr<platform::display::MovieClip>& slot, const std::string& id,
                             bool stackable);
  void hideFavoriteButtons(const std::shared_ptr<platform::display::MovieClip>& slot);
  void sendFavorite(std::string service, const std::string& id, bool added);
  void favoriteResponse(const Reply& reply, bool added);
  void setFavoriteData(const platform::Value& ids);

  // Selling and using (UI_GearSell.cpp).
  std::shared_ptr<ItemBuyConfirmation> makeQuantityPopup(const Library::Ptr& record);
  void showQuantity();
  void borrowConfirmTick();
  void sellResponse(const platform::Value& reply);
  void onUseItem(const Reply& reply);
  // The shown list rebuilt, the page brought back into range and drawn again.
  void refreshShownList();

  // Gear presets (UI_GearPresets.cpp).
  std::shared_ptr<platform::display::DisplayObjectContainer> presetPart(std::string_view path) const;
  const platform::Value& presetAt(int card) const;
  void fillPresetCard(int card, const platform::Value& preset);
  void placePlusButton(int holder);
  void getPresetResponse(const Reply& reply);
  void savePreset();
  void onPresetRename();
  void onPresetBuy();

  void changeHairColor(int which, uint32_t rgb);
  // The worn parts of a figure emptied: weapon, back, skirt, hair, face and back hair.
  static void removeCharMCItems(const std::shared_ptr<platform::display::DisplayObjectContainer>& figure);
  void teardown() override;

  std::shared_ptr<ItemBuyConfirmation> m_sellPanel;
  std::vector<std::shared_ptr<OutfitManager>> m_presetOutfits;
  std::vector<platform::display::DisplayObjectPtr> m_plusButtons;
  // The preset view's cards, wired anew at each drawing of the view.
  std::unique_ptr<Wiring> m_presetWiring;
  platform::display::DisplayObjectPtr m_useConfirmBtn;
  std::shared_ptr<ToolTip> m_tooltip;
  std::shared_ptr<platform::LoaderQueue> m_loaderSwf;
  platform::LoaderQueue::ListenerToken m_completeToken { 0 }, m_errorToken { 0 };
  struct Pending {
    uint64_t serial;
    bool icon;  // an icon of the chain; else a preview or equip movie
    std::string id;
    bool equip { false };
  };
  std::map<std::string, Pending> m_pending;  // by loader key
  uint64_t m_serial { 0 };
  // The clips taken from the shown page's movies: emptied when the page is cleared.
  std::vector<platform::display::DisplayObjectPtr> m_pageClips;
  // Per slot: its catalogue record and cached tooltip text.
  struct SlotData {
    Library::Ptr record;
    std::string kind;
    std::string id;
    std::optional<std::string> tooltip;
  };
  std::array<SlotData, PAGE_SIZE> m_slots;
  // Wired slot listeners, removed when the slots are cleared.
  // What the page's slots listen to, dropped when the page is drawn anew.
  std::unique_ptr<Wiring> m_slotWiring;
  std::array<std::shared_ptr<platform::ColorPicker>, 4> m_pickers;

  // The doll.
  std::shared_ptr<OutfitManager> m_gearOutfit;
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
  platform::display::DisplayObjectPtr tempWeaponMC, tempBackItemMC, tempHairMC, tempBackHairMC, tempSkirtMC, tempSetMC,
      selectedHairMC, selectedBackHairMC, selectedSkirtMC;
  std::vector<platform::display::DisplayObjectPtr> tempSetArray, selectedSetMC;
  bool m_closing { false };
};

}  // namespace dw
