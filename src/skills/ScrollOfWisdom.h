#pragma once
// The Secret Scroll of Wisdom, the external screen "ScrollOfWisdom" (swfpanels/ScrollOfWisdom; its parts under
// panelMC.panel): one scroll, "essential_10", teaches every skill of one of the character's own elements. Five
// element tabs, "Learn" on the character's own, a tick where every listed skill is owned, and each tab's skill list
// fifteen to a page. The element lists are the game data's "sow". The inventory opens it when the scroll is used.
// Art: fixtures/art/Resets.cpp.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "shell/Screen.h"

namespace dw {

class ScrollOfWisdom : public Screen {
 public:
  static constexpr std::string_view NAME = "ScrollOfWisdom";
  static constexpr std::string_view SCROLL = "essential_10";
  static constexpr int PAGE_SIZE = 15;

  struct Element {
    std::string_view field, name, label;
  };
  // Tabs 1 to 5, by element number.
  static constexpr std::array<Element, 5> ELEMENTS = { {
      { "wind", "Wind", "wind" },
      { "fire", "Fire", "fire" },
      { "thunder", "Lightning", "lightning" },
      { "earth", "Earth", "earth" },
      { "water", "Water", "water" },
  } };

  ScrollOfWisdom(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  int scrolls() const { return m_scrolls; }
  bool drawn() const { return m_drawn; }
  int page() const { return m_pager.page(); }
  int pageCount() const { return m_pager.pages(); }
  // Whether every skill of the element's list is owned (false for an empty list).
  bool allOwned(int element) const;

  void changePage(bool next);
  void openHelp(int element);
  void closeHelp();
  void confirmClaim(int element);
  void claim();

 private:
  void onData(const Reply& reply);
  void draw();
  void drawSlot(int slot, std::optional<size_t> entry);
  void onClaimed(const Reply& reply);
  void emptyHolders();
  void teardown() override;

  std::array<std::vector<std::string>, 5> m_lists;
  int m_scrolls { 0 };
  bool m_drawn { false };
  int m_element { 0 };  // the tab whose Learn opened the confirmation
  int m_helpElement { 0 };  // the tab whose list the help shows
  // An empty list has no pages: the label reads "1/0".
  Pager m_pager { Pager::Options { .slots = PAGE_SIZE, .emptyHasPage = false } };
};

}  // namespace dw
