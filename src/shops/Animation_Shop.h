#pragma once
// The animation shop ("Panels.Animation_Shop", opened by the profile over itself): the character's battle
// animations of five kinds (standing, dodging, winning, falling, attacking), eight a page, played by the player's own
// body, bought for tokens and worn one per kind. The village and the HUD stay as they are.
//
// Art (fixtures/art/AccountShops.cpp), its parts below `panelMC`: the kind tabs show frame 1 normally, 2 under the
// pointer and 3 selected, and a missing tab drops its kind; the body's part `lower_body` lets it follow an attack; a
// slot holds pose, clickmask, emblemMC, equippedTxt, btn_buy (price in `txt`), btn_equip and overlay.
//
// Ownership compares whole entries of Character::character_animations ("ani_2" is not owned through "ani_20").
// Each call holds the loading overlay until its reply; a reply that comes after the screen closed only takes the
// overlay down.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/AnimationLibrary.h"
#include "components/Pager.h"
#include "platform/display/Event.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class Animation_Shop : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Animation_Shop";
  static constexpr int SLOTS = 8;
  static constexpr std::array<std::string_view, 5> KINDS = { "standby", "dodge", "win", "dead", "attack" };
  static constexpr std::string_view BUY_CALL = "CharacterService.buyAnimation";
  static constexpr std::string_view USE_CALL = "CharacterService.useAnimation";
  using Record = AnimationLibrary::Ptr;

  Animation_Shop(main& shell, const platform::Value& argument = nullptr);

  // The rules over a record of the kind shown.
  static bool hasAnimation(const Record& record);
  static bool isEquipped(const Record& record, std::string_view kind);
  static bool onSale(const Record& record);
  static bool locked(const Record& record);
  // ceil(records / 8): 0 for an empty kind.
  static int pagesOf(size_t records);

  void onTabButtonClick(const std::string& kind);
  void changePage(int step);
  void renderAnimationList();
  void onPlayAnimation(int slot);
  void buyConfirmation(int slot);
  void onEquipAnimation(int slot);
  void openRecharge(bool gold);
  void closePanel() { destroy(); }

  // State, read by tests and scripts.
  const std::vector<std::string>& tabButtons() const { return m_tabButtons; }
  const std::string& currentTab() const { return m_currentTab; }
  const std::vector<Record>& categoryData() const { return m_categoryData; }
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  const Record& selectedAnimData() const { return m_selectedAnimData; }
  std::shared_ptr<platform::display::MovieClip> body() const;
  double holdX() const { return m_holdX; }
  std::optional<double> holdBodyX() const { return m_holdBodyX; }
  bool following() const { return m_following != 0; }
  // The record in a slot (0 to 7), null for none.
  Record slotRecord(int slot) const;

 protected:
  void teardown() override;

 private:
  std::shared_ptr<platform::display::DisplayObjectContainer> slot(int n) const;
  std::shared_ptr<platform::display::MovieClip> tab(std::string_view kind) const;
  void resetTabs();
  void showCurrencies();
  void renderSlot(int slot, std::optional<size_t> record);
  void dressBody();
  void standBody();
  void followBody(bool attack);
  void stopFollowing();
  void onBuyAnimation();
  void buyResponse(const Record& record);
  void equipResponse(const Record& record, const std::string& kind);
  // A refused purchase or wear request is told with the server's text, "Unknown Error" when it gives none; a missing
  // reply only takes the overlay down.
  Call refusalTold();

  std::map<std::string, std::vector<Record>, std::less<>> m_animationShopData;
  std::vector<std::string> m_tabButtons;
  std::string m_currentTab;
  std::vector<Record> m_categoryData;
  // An empty kind has no pages: the label reads "1/0".
  static constexpr Pager::Options PAGING { .slots = SLOTS, .emptyHasPage = false };
  Pager m_pager { PAGING };
  Record m_selectedAnimData;
  std::shared_ptr<OutfitManager> m_outfits;
  double m_holdX { 0 };
  std::optional<double> m_holdBodyX;
  platform::display::EventListenerId m_following { 0 };
  std::array<Record, SLOTS> m_slotRecords;
};

}  // namespace dw
