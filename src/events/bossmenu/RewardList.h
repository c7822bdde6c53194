#pragma once
// The reward list page of a boss-event menu (rewardListMC): the event record's `rewards_preview` drawn as rows of
// prize slots, item_<row>.iconMC_<k> (five rows, hair, set, back item, weapon and skill, of four slots, unless the
// menu names its own); a slot beyond its kind's list is hidden, and so is a kind the record lacks (or, in a menu that
// keeps the art's rows, that row is left as it is). Opening shows the page and draws it; its close (and the menu's
// Escape, where the menu gives it one) hides it and empties every slot; its material-market button, where the art
// has one, opens the market.
//
//   m_rewardList = std::make_unique<bossevent::RewardList>(*this, bossevent::RewardList::Row { .record = RECORD });
//   wire("menuMC.btn_rewardList", [this] { m_rewardList->open(); });
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/PartsTable.h"
#include "shell/ScreenView.h"

namespace dw::bossevent {

class RewardList : public Screen::View {
 public:
  static constexpr std::string_view PAGE = "rewardListMC";
  struct Row {
    std::string record;  // the event record's key
    std::string rows;  // the holder of the rows below the page ("" the page itself)
    std::string close { "btn_close" };  // below the page
    bool market { false };  // btn_mm, below the page, opens the material market
    std::string marketFrom;  // the market's argument ("EventShop"; "" none)
    std::function<void(const std::string& id)> preview;  // a slot's preview button (null: the slots show none)
    std::function<void()> closed;  // after the page is closed
    // A kind the record lacks leaves its row as the art has it, and a record without the list leaves every row.
    bool keepsMissing { false };
    // The kinds in row order (none: the five) and each row's slots (none: four a row).
    std::span<const std::string_view> kinds {};
    std::vector<int> slots {};
    // Where the prize stands below a slot ("" the slot itself; ".icon" a child).
    std::string below;
    // Shows the page (null: the page made visible), as where the menu hides its hub meanwhile.
    std::function<void()> show;
    // Draws a shown slot with its id, "%s" replaced (null: a prize slot with its ownership and `preview`).
    std::function<void(const std::string& slot, const std::string& id)> draw;
  };

  RewardList(Screen& host, Row row);

  // The page's parts below the menu's root: the page, its close, its market button and the slots (`each` their
  // children).
  static PartsTable parts(std::string_view rows, std::string_view close, bool market,
                          std::span<const Screen::Part> each);

  void open();
  void close();
  bool isOpen() const;

 private:
  std::string slot(int row, int k) const;
  std::span<const std::string_view> kinds() const;
  int slots(int row) const;

  Row m_row;
};

}  // namespace dw::bossevent
