#pragma once
// The style shop, the external screen "StyleShop" opened by the village's shop scroll menus: its art comes from
// swfpanels/StyleShop (fixtures/art/AccountShops.cpp) and this compiled controller drives it. Hair styles and
// clothing sets of the game-data setting "shop" (its "style" record, else "normal"), twelve a page, each previewed
// on the player's own body before it is bought, and a change of the character's gender for 100 tokens. The screen
// covers the stage and hides the village and the HUD while it is open.
//
// The movie's root clip is stopped at frame 18 and stretched from 960 x 550 to the stage; its parts (the table in
// StyleShop.cpp) are all optional. The tabs show the labels "select" and "unselect"; a slot (label "enable") holds
// iconHolder, priceMc (tokenTxt and its currency icon), ownTxt or msgTxt, and the marks newMc, emblemMc and lockMc
// (kept hidden); charMc holds the preview body (a clip with `head` and `upper_body`).
//
// Ownership compares whole entries of the owned lists, and "BUY" tests the list of the selection's own kind. A
// purchase or gender change holds the loading overlay until its reply; a reply that comes after the screen closed
// only takes the overlay down.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/Library.h"
#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class StyleShop : public Screen {
 public:
  static constexpr std::string_view NAME = "StyleShop";
  static constexpr int VIEW_FRAME = 18;
  static constexpr int SLOTS = 12;
  static constexpr int GENDER_PRICE = 100;
  static constexpr double ART_W = 960, ART_H = 550, STAGE_W = 1920, STAGE_H = 1080;
  static constexpr double OUTFIT_TAB_ICON_SCALE_X = 0.85;
  static constexpr double PREVIEW_CX = 767, GAP_CY = 517, GENDER_BTN_H = 36, GENDER_BTN_WIDE = 1.8, GENDER_ICON = 20;
  static inline double BODY_OFFSET_X = 0, BODY_OFFSET_Y = 0, BODY_SCALE = 1;
  static constexpr std::string_view PREVIEW_CALL = "CharacterService.getStylePreview";
  static constexpr std::string_view BUY_CALL = "CharacterService.buyItem";
  static constexpr std::string_view GENDER_CALL = "CharacterService.changeGender";

  StyleShop(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // Price rules of a catalogue record (null: no record).
  static std::string currencyOf(const Library::Ptr& item);
  static double priceOf(const Library::Ptr& item);
  static std::string priceLabel(const Library::Ptr& item);
  // Whether the character owns the id: hairs in the hair list, sets in the set list, whole entries only.
  static bool owns(std::string_view kind, std::string_view id);

  void onPrevPage();
  void onNextPage();
  void selectTab(const std::string& tab);
  void renderPage();
  void onSelectSlot(int slot);
  void renderOutfit(const std::string& set, const std::string& hair);
  void onPreviewResponse(const platform::Value& reply);
  void onBuy();
  void onChangeGender();
  void onGetMore();
  void closePanel() { destroy(); }

  // State, read by tests and scripts.
  bool open() const;
  const std::string& tab() const { return m_tab; }
  const std::string& shopType() const { return m_shopType; }
  const std::vector<std::string>& hairArray() const { return m_hairArray; }
  const std::vector<std::string>& setArray() const { return m_setArray; }
  const std::set<std::string, std::less<>>& previewOnly() const { return m_previewOnly; }
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  const Library::Ptr& selectedItem() const { return m_selectedItem; }
  const std::string& selectedId() const { return m_selectedId; }
  const std::shared_ptr<platform::display::DisplayObjectContainer>& body() const { return m_body; }
  const std::shared_ptr<OutfitManager>& outfit() const { return m_outfit; }
  // The id shown in a slot (1 to 12), empty for none.
  std::string slotId(int slot) const;

 protected:
  void teardown() override;

 private:
  const std::vector<std::string>& selectedCategory() const;
  void readCatalogue();
  void restyleControls();
  void narrowSetTabIcon();
  void renderSlot(int slot, std::optional<size_t> entry);
  void showCurrencies();
  void ensureBody();
  void confirmBuy();
  void onBuyResponse(const Library::Ptr& item, const std::string& id);
  void confirmChangeGender();
  void onChangeGenderResponse();
  Call refusalTold();
  std::shared_ptr<platform::display::MovieClip> root() const;
  std::shared_ptr<platform::display::DisplayObjectContainer> slot(int n) const;

  std::string m_tab { "hair" };
  std::string m_shopType { "normal" };
  std::vector<std::string> m_hairArray, m_setArray;
  std::set<std::string, std::less<>> m_previewOnly;
  Pager m_pager { SLOTS };
  Library::Ptr m_selectedItem;
  std::string m_selectedId;  // the slot's id: an id the catalogue lacks has a default row without it
  std::string m_selectedKind;  // "hair" or "set": the tab the selection was made on
  std::vector<std::string> m_slotIds = std::vector<std::string>(SLOTS);
  bool m_bodySought { false };
  std::shared_ptr<platform::display::DisplayObjectContainer> m_body;
  std::shared_ptr<OutfitManager> m_outfit;
};

}  // namespace dw
