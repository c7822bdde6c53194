#pragma once
// The event menu, the external screen "EventMenu" (swfpanels/EventMenu; its parts under panelMC): the player's index
// of what the server's event catalogue (Character::event_data) advertises, in three tabs: the seasonal events one a
// page with their banner, the main events and the main features eight a page in a grid. The remembered tab and page
// (Character::event_current_tab, event_current_page) survive closing the menu; opening an entry opens its screen by
// name and closes the menu. It makes no server call and lies over the village and the HUD. The HUD's
// btn_EventMenu opens it. Art: fixtures/art/Events.cpp.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "events/TabStrip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class EventMenu : public Screen {
 public:
  static constexpr std::string_view NAME = "EventMenu";
  static constexpr int GRID_SLOTS = 8;
  static constexpr double BANNER_WIDTH = 1178, BANNER_HEIGHT = 790;
  // Told when an entry names a screen this client has not, or a movie name that is no plain name.
  static constexpr std::string_view NOT_AVAILABLE = "This event cannot be opened in this client yet.";

  struct Tab {
    std::string_view id, button, label;
    int pageSize;
  };
  static constexpr std::array<Tab, 3> TABS = { {
      { "seasonal", "btn_seasonal", "Seasonal Events", 1 },
      { "event:permanent", "btn_mainevent", "Main Events", GRID_SLOTS },
      { "features", "btn_mainfeature", "Main Features", GRID_SLOTS },
  } };

  EventMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  int totalPage() const { return m_totalPage; }
  // Opens the entry of the list shown at that index: its screen by name, then the menu closes. An entry whose
  // screen this client cannot open says so and keeps the menu.
  void openEventPanel(size_t entry);

 private:
  const Tab& tab() const;
  const platform::Value& list() const;
  void selectTab(size_t index);
  void drawTabs();
  void render();
  void drawSeasonal();
  void drawGrid();
  void page(bool next);
  void writePageText();
  void teardown() override;

  // The catalogue as it stood when the menu was built.
  platform::Value m_catalogue;
  int m_totalPage { 1 };
  // The entry each grid slot stands for on the page shown (-1: none), and the seasonal view's.
  std::array<long, GRID_SLOTS> m_slotEntry {};
  long m_seasonalEntry { -1 };
  std::unique_ptr<TabStrip> m_tabs;
};

}  // namespace dw
