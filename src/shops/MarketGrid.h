#pragma once
// The market's category grid, written once for the screens that browse item ids by category: the seven category
// buttons (frame 1, 2 under the pointer, 3 while shown), a search on the catalogue's names and descriptions applied
// SEARCH_DELAY_MS after the last keystroke (later while icons still load), a page-jump field, the page buttons and
// text, slot tooltips, and the loading check that holds a typed search back until every shown slot's icon has come
// or failed. A screen of the grid says which categories it offers, which ids a category lists and what a slot shows.
//
// Every grid screen's parts table starts with MARKET_GRID_PARTS; the lock clips there are kept hidden.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "shops/Market.h"

namespace dw {

class ToolTip;

// The parts every grid screen's table starts with.
inline constexpr Screen::Part MARKET_GRID_PARTS[] = {
  { "mcWeapon", Screen::Clip },
  { "mcSet", Screen::Clip },
  { "mcBackItem", Screen::Clip },
  { "mcAccessory", Screen::Clip },
  { "mcHairstyle", Screen::Clip },
  { "mcPet", Screen::Clip },
  { "mcSkill", Screen::Clip },
  { "btn_prev" },
  { "btn_next" },
  { "btn_close" },
  { "txt_page", Screen::Text },
  { "txt_search", Screen::Text },
  { "txt_goto_page", Screen::Text },
  { "lock_mc", Screen::Object, Screen::OPTIONAL },
  { "lock_mc1", Screen::Object, Screen::OPTIONAL },
};

class MarketGrid : public MarketScreen {
 public:
  static constexpr int SEARCH_DELAY_MS = 200, SEARCH_RETRY_MS = 120, CHECK_FIRST_MS = 200, CHECK_AGAIN_MS = 100;
  static constexpr double TOOLTIP_WIDTH = 350;

  // The catalogue's name and description of an id of a category.
  static std::pair<std::string, std::string> nameAndDescription(const std::string& id, std::string_view button);

  // --- state, for tests and the grid's screens ---------------------------------------------------------------------
  const std::string& category() const { return m_category; }
  int currPage() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  bool isLoading() const { return m_isLoading; }
  const std::vector<std::string>& currItems() const { return m_currItems; }
  const std::optional<market::MarketReply>& data() const { return m_data; }
  int fills() const { return m_fills; }

  void clickCategory(std::string_view button);
  void changePage(bool next);

 protected:
  MarketGrid(main& shell, std::string_view name, std::span<const Part> parts, int pageSize);

  // What the screen's grid offers and shows.
  virtual bool available(const market::MarketCategory& category) const = 0;
  // The ids of the category before the search; a screen may keep records beside them, index for index.
  virtual std::vector<std::string> source(const market::MarketCategory& category) = 0;
  // Which entries of the source the search kept, in order (the screen keeps its records in step).
  virtual void kept(const std::vector<size_t>& indexes) { (void)indexes; }
  // Hides every slot of the page.
  virtual void hideSlots();
  // Shows the entry of currItems at index in slot i.
  virtual void showSlot(int slot, size_t index);
  // The slot whose hover shows the tooltip (the icon slot unless the screen has buttons over them).
  virtual std::string hoverTarget(int slot) const { return iconSlot(slot); }
  // A search keeps an id listed twice only once (the tradable items browser).
  bool m_distinctWhenSearching { false };

  static std::string iconSlot(int slot) { return "icon" + std::to_string(slot); }
  // Where slot i's icon holder clip (with `icon` and `skillIcon`) is in the art.
  virtual std::string iconPath(int slot) const { return iconSlot(slot); }
  // The category buttons are set up again on every reply (the listings), not only on the first.
  bool m_setUpEveryReply { false };
  std::shared_ptr<platform::display::DisplayObjectContainer> slot(int n) const;
  void loadIcon(int slot, const std::string& id);

  // The first steps of every grid screen's opening: lock clips, fields, buttons, empty slots.
  void setUpGrid();
  // The first market reply: categories wired once, the first available one shown (or the given one), the grid filled.
  void firstReply(const market::MarketReply& reply, std::string_view wanted = "");
  void fill();
  bool noneAvailable() const { return m_noneAvailable; }
  void release() override;

  // The entry of currItems a slot of the page on show holds, none past the list's end.
  std::optional<size_t> shownIndex(int slot) const { return m_pager.row(slot); }

  int m_pageSize;
  std::optional<market::MarketReply> m_data;

 private:
  std::shared_ptr<platform::display::MovieClip> button(std::string_view name) const;
  void onSearchChange();
  void onSearchTimer();
  void onGotoPage();
  void startCheck(int delayMs);
  void checkLoaded();
  void hoverSlot(int slot, bool over);

  std::string m_category;
  // An empty list has no pages: the label reads "1/0".
  Pager m_pager;
  // The next fill starts from page 1 (a new category or search).
  bool m_fromFirstPage { false };
  std::vector<std::string> m_currItems;
  std::string m_lastSearch;
  bool m_lastSearchFinished { true };
  uint64_t m_searchTimer { 0 }, m_checkTimer { 0 };
  bool m_isLoading { false };
  bool m_otherListenersAdded { false };
  bool m_noneAvailable { false };
  int m_fills { 0 };
  std::shared_ptr<ToolTip> m_tooltip;
};

}  // namespace dw
