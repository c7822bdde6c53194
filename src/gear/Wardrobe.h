#pragma once
// The preset wardrobe: edits the Shadow War defender preset held in PresetData. It lists the character's owned
// items of one kind at a time (hairstyle, clothing set, back item, weapon, accessory), nine a page, with search; it
// shows the preset's items on a preview body and writes each equip into PresetData. Nothing reaches the server
// until Save (or Close, which saves first) sends the whole preset; Use makes the preset the one the server defends
// with. The skill page and the pet page open on the preset screen's page clips and hand their results back through
// PresetData; after every successful save or use the preset screen fetches its list again.
//
// Built by the preset screen (ArenaPreset) by class name on its movie's clip "Wardrobe" (fixtures/art/Presets.cpp),
// with the preset screen as host. Parts: the preview body `char_mc`, the pet holder `pet_mc`, the tabs
// `mcHairstyle`, `mcSet`, `mcBackItem`, `mcWeapon`, `mcAccessory`, `mcPet` (frame 1 normal, 3 selected; icon slot
// `rewardIcon.iconHolder`), the cells `item_0`..`item_8` (frame 1 normal, 2 hovered; `iconMc.iconHolder`,
// `lvlTxt`, `amtTxt`, `emblemMC`, `lockMc`, `txt_equipped`, `btn_equip`, `btn_use`, `btn_sell`, `clickmask`), the
// texts `txt_title`, `txt_presetName`, `txt_page`, `txt_search`, `txt_goToPage` and the buttons `btn_close`,
// `btn_save`, `btn_use`, `btn_skill`, `btn_prev`, `btn_next`, `btn_to_page`, `btn_search`, `btn_clearSearch`.
// Item movies come from items/: `icon` and, by kind, `weapon`, `back_item`, `hair` and `back_hair`, or the fourteen
// body parts and `skirt`.
//
// What a caller may rely on:
// - A page's items load one at a time from the wardrobe's own queue. A new page load (a tab, paging, search,
//   equip) makes the running one stale: a movie of the earlier page that arrives later lands in no cell.
// - A failed save or use changes nothing in PresetData; the wardrobe stays open with its edits.
// - After destroy() no reply or load reaches the wardrobe; the skill and pet pages it opened stay as they are.
//
// The grid, its tabs, paging, search, tooltips, preview and equip serve the room wardrobe of a PvP room as well
// (pvp/PvPWardrobe): it says where the worn items live, how a list is sorted, and what its own buttons do.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/Library.h"
#include "gear/LoadoutPages.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace platform::movie {
class Movie;
}

namespace dw {

class OutfitManager;
class ToolTip;

class Wardrobe : private LoadoutPlace, public Screen {
 public:
  static constexpr std::string_view NAME = "Wardrobe";
  static constexpr std::string_view ART = "ArenaPreset#Wardrobe";
  static constexpr std::string_view SERVICE = "ShadowWar.executeService";
  static constexpr int PAGE_SIZE = 9;
  static constexpr int LOADER_CONNECTIONS = 10;
  static constexpr size_t QUEUE_LIMIT = 40;  // loaded movies the queue may hold before a page change empties it
  static constexpr double DIM = -0.3;  // brightness of a locked or loading cell
  static constexpr double PET_SCALE = 1.4;
  static constexpr std::array<std::string_view, 6> tabButton { "mcHairstyle", "mcSet",       "mcBackItem",
                                                               "mcWeapon",    "mcAccessory", "mcPet" };
  static constexpr int PET_TAB = 5;
  static constexpr std::string_view TITLE_SUFFIX = "'s Wardrobe";
  // The parts of the grid, the tabs, the figure and the texts and buttons both wardrobes have (the cells lead each
  // table; a cell's own parts are read from the cell).
  static constexpr std::array<Part, 21> GRID_PARTS { {
      { "char_mc", Holder },
      { "mcHairstyle", Clip },
      { "mcSet", Clip },
      { "mcBackItem", Clip },
      { "mcWeapon", Clip },
      { "mcAccessory", Clip },
      { "mcPet", Clip },
      { "mcPet.rewardIcon.iconHolder", Holder },
      { "txt_title", Text },
      { "txt_presetName", Text },
      { "txt_page", Text },
      { "txt_search", Text },
      { "txt_goToPage", Text },
      { "btn_close", Object },
      { "btn_save", Object },
      { "btn_use", Object },
      { "btn_prev", Object },
      { "btn_next", Object },
      { "btn_to_page", Object },
      { "btn_search", Object },
      { "btn_clearSearch", Object },
  } };
  // GRID_PARTS followed by a wardrobe's own.
  template <size_t N>
  static constexpr std::array<Part, 21 + N> gridThen(const Part (&own)[N]) {
    std::array<Part, 21 + N> out {};
    for (size_t i = 0; i < 21; ++i) out[i] = GRID_PARTS[i];
    for (size_t i = 0; i < N; ++i) out[21 + i] = own[i];
    return out;
  }

  Wardrobe(main& shell, const std::shared_ptr<platform::display::MovieClip>& clip,
           const std::shared_ptr<platform::display::DisplayObject>& host);
  ~Wardrobe() override;

  // The preset's worn item moved to the front (the last match when several are worn); the lists of back items and
  // accessories keep their order while the preset wears none of either.
  static std::vector<std::string> sortItems(const std::vector<std::string>& entries);
  // The list with the last worn entry in front, the others in their order (with lastMatch false: the first worn
  // entry, and entries equal to it not repeated); a list that starts with a back item or an accessory keeps its
  // order while the worn back item is "back_00" or the accessory "accessory_00". worn: the worn hair, set, back
  // item, weapon and accessory.
  static std::vector<std::string> wornFirst(const std::vector<std::string>& entries,
                                            const std::array<std::string, 5>& worn, bool lastMatch);
  // A cell's tooltip text in simple HTML, by the id's prefix ("wpn", "back", "set", "hair", "accessory").
  static std::string itemTooltipText(const ItemRecord& record, std::string_view kindPrefix);

  void changeCategory(int tab);
  void changePage(bool next);
  void goToPage();
  void searchItem();
  void clearSearch();
  void previewItem(int cell);
  void equipItem(int cell);
  void openSkillInventory();
  virtual void openPetInventory();
  // Redraws the pet tab's icon and the pet figure from PresetData; the pet page calls it after an equip.
  void loadPetIconAndBody();
  void savePreset(std::string_view button);
  void usePreset();

  // --- state -------------------------------------------------------------------------------------------------------
  std::string tabIndicator { "hair" };
  std::vector<std::string> selectedCategory;
  std::string equippedItem;
  std::vector<std::string> hairArray, setArray, backArray, weaponArray, accArray;
  int currentPage { 1 }, totalPage { 1 };
  int itemIndex { 0 }, itemLoading { 0 }, itemCount { 0 };
  bool isLoading { false };
  std::string selectedHairColor, selectedSkinColor;
  std::string savedWithButton;
  platform::display::DisplayObjectPtr selectedHairMC, selectedBackHairMC;
  std::vector<platform::display::DisplayObjectPtr> selectedSetMC;
  std::shared_ptr<Destroyable> skill_inventoryMC, pet_inventoryMC;

  std::shared_ptr<platform::display::MovieClip> cell(int index) const;
  std::shared_ptr<platform::display::DisplayObjectContainer> body() const;
  // The tab on show, 0 (hair) to 4 (accessories).
  int shownTabIndex() const;
  // The id a cell shows, "" for a hidden cell.
  std::string cellId(int index) const;
  const std::shared_ptr<OutfitManager>& outfits() const { return m_outfits; }
  // Item movies asked for and not arrived.
  size_t pendingLoads() const { return m_pending.size(); }

 protected:
  // A wardrobe on art of its own, opened later by open(): its own class says where the worn items are.
  Wardrobe(main& shell, std::string_view name, const std::shared_ptr<platform::display::MovieClip>& clip,
           std::span<const Part> parts, std::string_view queueName);
  // Builds the five lists, wires the controls and shows the hair tab's page 1.
  void open();
  // The worn item of a tab (0 hair .. 4 accessories) and its change by an equip.
  virtual std::string worn(int tab) const;
  virtual void wear(int tab, const std::string& id);
  virtual std::vector<std::string> sortList(const std::vector<std::string>& entries) const {
    return sortItems(entries);
  }
  // The buttons and texts of the wardrobe's own kind (save, use, skills; the preset's name).
  virtual void initOwnButtons();
  virtual void drawPetTab() { loadPetIconAndBody(); }
  // A movie of the queue that is no item of a page.
  virtual void onOtherLoad(const std::string&, bool) {}
  // What teardown releases of the grid, the figure and the lists.
  void releaseGrid();
  const std::shared_ptr<platform::LoaderQueue>& queue() const { return m_queue; }
  // An equip leaves the parts it put on the figure with the outfit composer's worn clips (the preset's).
  bool keepsWornClips { true };

 private:
  struct Tab {
    std::string_view part;
    std::string_view indicator;
    std::vector<std::string> Wardrobe::*list;
    std::string* owned;  // the Character owned list
  };
  static const std::array<Tab, 5>& tabs();
  const Tab* shownTab() const;
  std::vector<std::string> makeList(const Tab& tab) const;

  void makeQueue(main& shell, std::string_view name);
  void initButton();
  void initUI();
  void loadTabIconSwf(int tab);
  void setTotalPage();
  void updatePageNumber();
  void showPage();
  void resetIconHolder();
  void resetRecursiveProperty();
  void loadSwf();
  void onLoaded(const std::string& key, bool failed);
  void completeIcon(const std::shared_ptr<platform::movie::Movie>& movie);
  void onItemLoadError();
  void next();
  void toolTiponOver(int cell);
  void toolTiponOut(int cell);
  void wireCell(const platform::display::DisplayObjectPtr& target, std::function<void()> handler,
                std::string_view type);
  void showOnBody(std::string_view kind, int cell);
  void put(std::string_view holder, const platform::display::DisplayObjectPtr& part);
  // A "ShadowWar.executeService" command ([command, its arguments...]) whose every outcome reaches the handler.
  void send(platform::Value commandAndArgs, void (Wardrobe::*onReply)(const Reply&));
  void onPresetSaved(const Reply& reply);
  void onPresetUsed(const Reply& reply);
  void askHostToRefetch();
  void teardown() override;

  std::weak_ptr<platform::display::DisplayObject> m_host;
  std::shared_ptr<ToolTip> m_tooltip;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::map<std::string, uint64_t> m_pending;  // loader key -> the page load it belongs to
  uint64_t m_chain { 0 };  // the page load whose movies still count
  uint64_t m_requests { 0 };
  std::shared_ptr<OutfitManager> m_outfits;
  struct Cell {
    Library::Ptr record;
    std::string id;
    std::string kind;  // the id's prefix
    platform::display::DisplayObjectPtr icon;
    std::vector<platform::display::DisplayObjectPtr> itemEquipMC;  // the weapon, back item or hair; a set's 14
    platform::display::DisplayObjectPtr backHairMC, skirtMC;
  };
  std::array<Cell, PAGE_SIZE> m_cells;
  // What the page's cells listen to, dropped when the page is drawn anew.
  std::unique_ptr<Wiring> m_cellWiring;
};

}  // namespace dw
