#pragma once
// The skill list of a skill screen: the shown skills in numbered cells a page at a time, with a name or description
// search and a go-to-page field; the equipped set in numbered slots that swap (two clicks) and clear; the detail
// card of the chosen skill; the icons of both from the skills' movies on the screen's own queue (SkillIconQueue).
// The skill set screen, the preset skill page and the event skill-set picker are this list on their own art; each
// fills the shown list (its tabs, categories or types) and says what the search starts again from.
//
// Icons: every drawing of the cells and of the slots is a round of the queue, so an icon that arrives for a page,
// search or set drawn since fills nothing. A cell whose movie cannot be had stays hidden; with dropUnavailable the
// skill also leaves every list of the screen (removeUnavailableSkill) and the pages close up. A slot whose movie
// cannot be had stays empty while the later ones fill, its skill kept in the set.
//
// Parts (below the screen's root, when it has one): `item_<n>` cells (frames 1 normal, 2 hover, 3 selected; iconMC.iconHolder,
// the layout's texts, btn_equip_skill, txt_equipped), `skill_<n>` slots (iconHolder, or iconMC.iconHolder with the
// remove button `btn_close_slot` on the slot; else the parts `btn_close_slot<n>`), `txt_page`, `txt_search`,
// `skillInfoMC` (the detail card), `btn_prev`, `btn_next`, `btn_search`, `btn_clearSearch`; with pageFieldAndFilter
// also `txt_goToPage`, `btn_to_page` and `btn_filter` (filter_on, filter_off).
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "components/SkillIconQueue.h"
#include "platform/display/MovieClip.h"
#include "shell/Screen.h"

namespace dw {

class SkillList : public Screen {
 public:
  struct Layout {
    int cells { 12 }, slots { 8 };
    // The catalogue texts a cell shows, of txt_name, txt_level, txt_dmg, txt_cp and txt_cd.
    std::span<const std::string_view> cellTexts;
    int iconConnections { 12 };
    std::string_view queueName;
    // Equip needs the character's level to reach the skill's.
    bool levelGate { false };
    // A skill stands at most once in the set.
    bool uniqueSet { false };
    // A listed skill whose movie cannot be had leaves the screen's lists, and the pages close up.
    bool dropUnavailable { false };
    // The slots hold their icon at iconMC.iconHolder and their remove button as the child btn_close_slot.
    bool buttonsOnSlots { false };
    // The art has the go-to-page field (txt_goToPage, btn_to_page) and the search filter (btn_filter).
    bool pageFieldAndFilter { true };
    // With the id in the hover text of a cell or slot.
    bool tooltipWithId { true };
  };
  // The layout of a list of the character's own skills: cells with name and level, equip from the skill's level,
  // a skill whose movie cannot be had leaves the lists.
  static Layout ownedSkills(int cells, int iconConnections, std::string_view queueName);

  SkillList(main& shell, std::string_view name, std::span<const Part> parts, const Layout& layout);
  // An external screen's list: its parts below the options' root, its art released at destroy.
  SkillList(main& shell, std::string_view name, const Options& options, const Layout& layout);
  SkillList(main* shell, std::string_view name, Art art, std::span<const Part> parts, const Layout& layout);
  ~SkillList() override;

  // --- what the player does -----------------------------------------------------------------------------------
  void equipSkill(int cell);
  void showSkillDetail(int cell);
  void selectSwitchingSkill(int slot);
  void removeEquippedSkill(int slot);
  virtual void removeAllEquippedSkill();
  void searchItem();
  void onSearchClear();
  void handleSearchFilter();
  void changePage(bool next);
  void goToPage();

  // --- state, for tests and the script player ------------------------------------------------------------------
  const std::vector<std::string>& equippedSkill() const { return m_equipped; }
  const std::vector<std::string>& selectedCategory() const { return m_shown; }
  const std::optional<std::string>& selectedSkill() const { return m_selectedSkill; }
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  bool isLoading() const { return m_isLoading; }
  bool isDescription() const { return m_isDescription; }
  std::shared_ptr<platform::display::MovieClip> cell(int index) const;
  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  // The skill a cell or slot shows ("" for none), and the hover text it keeps once its pointer rested on it.
  std::string cellSkill(int cell) const;
  std::string slotSkill(int slot) const;
  std::string cellTooltip(int cell) const;
  std::string slotTooltip(int slot) const;

 protected:
  // The list the search and its clearing start again from: the whole list of the chosen tab.
  virtual std::vector<std::string> wholeList() const = 0;
  // A skill whose movie cannot be had (with dropUnavailable): the screen drops it from its own lists.
  virtual void removeUnavailableSkill(const std::string&) {}
  // The hover text of a skill; the screen may write its own.
  virtual std::string tooltipOf(const std::string& id) const;
  // The detail card was filled or emptied.
  virtual void detailChanged() {}
  // Whether the list takes the player's input yet (a screen whose list comes with a reply says no until then).
  virtual bool listReady() const { return true; }
  // The equipped set changed (an equip, a removal, a swap, a new set); its slots are being drawn.
  virtual void setChanged() {}

  // A new shown list from page 1, the detail card emptied.
  void showList(std::vector<std::string> list);
  // The set replaced (cut to the slots) and drawn anew with the current page.
  void setEquipped(std::vector<std::string> set);
  // The set and the page drawn anew.
  void redrawSetAndCells();
  // The page label, written before every page is drawn.
  void updatePageNumber();
  void resetSkillDetail();
  // A tab: its click, and its hover look (frame 2 while the pointer rests on it).
  void wireTab(const platform::display::DisplayObjectPtr& target, std::function<void()> click);
  // Wires search, clear search, and where the art has it the filter (the pager wires prev, next and go-to-page).
  void wireListButtons();
  // Drops every request and empties the lists, and with drawn the cells and slots too, for teardown.
  void clearList(bool drawn = true);
  std::vector<std::string>& equipped() { return m_equipped; }

 private:
  void resetIconHolder();
  void loadPage();
  void cellsDone();
  void fillCell(int cell, const std::string& id, const platform::display::DisplayObjectPtr& icon);
  void resetEquippedIconHolder();
  void loadEquippedSkills();
  void fillSlot(int slot, const std::string& id, const platform::display::DisplayObjectPtr& icon);
  void iconDone(SkillIconQueue::Group group, int index, const std::string& id,
                const platform::display::DisplayObjectPtr& icon);
  std::shared_ptr<platform::display::DisplayObjectContainer> slotHolder(int slot) const;
  platform::display::DisplayObjectPtr slotClose(int slot) const;
  void hoverWith(const std::shared_ptr<platform::display::MovieClip>& clip, std::vector<std::string>& tips,
                 const std::vector<std::string>& skills, int index);
  void setUp(main& host);

  Layout m_layout;
  std::unique_ptr<SkillIconQueue> m_icons;
  std::vector<std::string> m_shown;
  std::vector<std::string> m_equipped;
  // The cells of the shown list; the pager draws a page through loadPage.
  Pager m_pager;
  bool m_isLoading { false }, m_requesting { false }, m_pageDirty { false };
  bool m_isDescription { false };
  std::vector<int> m_switchPicks;
  std::optional<std::string> m_selectedSkill;
  std::vector<std::string> m_cellSkills, m_cellTips, m_slotSkills, m_slotTips;
};

}  // namespace dw
