#pragma once
// The encyclopedia's skill browser ("Panels.Encyclopedia_Skills", art of the same name), opened by the menu's
// btn_Encyclopedia_Skills: the skill catalogue one type at a time (ten tabs; type 8 has none), seven cells a page,
// each page's icons asked for at once on the browser's icon chain (4 connections, one try each, "Loading..." in a
// cell until its movie answers, "No artwork" without an icon); answers for a page that a later page replaced go
// nowhere. A search inside the current tab by name or description (the toggle `btn_filter`) or by the exact id;
// tooltips with the shown damage and CP cost (a talent skill's scale with the character's level); learned and premium
// marks; a detail pane whose icon is a sharp snapshot of the cell's icon, and the skill's animated preview
// (Popups.PreviewSkill). The browser reads the catalogue and the player record only: it sends nothing.
//
// Parts (the art's own children):
//   txt_title                          text    set on a tab press
//   btn_element_0 .. btn_element_9     clip    tabs: 1 idle, 2 hover, 3 selected
//   skill_0 .. skill_6                 clip    cells: 1 idle, 2 hover, 3 selected; `txt_name`, `txt_level`,
//                                              `txt_learned`, `emblemMC`, `iconMC.iconHolder`
//   btn_prev, btn_next, txt_page, txt_goToPage, btn_to_page, txt_search, btn_search, btn_clearSearch
//   btn_filter                         holder  `filter_on` (shown: search descriptions) and `filter_off`
//   skillInfoMC                        holder  the detail pane: `iconMC.iconHolder`, `iconType` (a frame per type),
//                                              `txt_name`, `txt_level`, `emblemMC`, `txt_cp`, `txt_dmg`, `txt_cd`,
//                                              `txt_description`, `btn_preview`, `btn_learn` (optional, never shown)
//   preview                            holder  hidden
//   btn_close
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/IconChain.h"
#include "encyclopedia/CatalogueCells.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ToolTip;

class Encyclopedia_Skills : public Screen, public CatalogueCells<7> {
 public:
  static constexpr std::string_view NAME = "Panels.Encyclopedia_Skills";
  static constexpr int PAGE_SIZE = CELLS, TABS = 10, CONNECTIONS = 4;
  static constexpr double TOOLTIP_WIDTH = 350, LARGEST_ICON = 256, MIN_SHARPNESS = 2, MAX_SHARPNESS = 4;
  static constexpr std::string_view LOADING = "Loading...";
  static constexpr std::string_view NO_ARTWORK = "No artwork";
  static constexpr int TALENT_TYPE = 9;

  struct Tab {
    std::string_view tooltip;
    int type;
    std::string_view key, title;
  };
  static constexpr Tab TAB_INFO[TABS] = {
    { "Wind", 1, "wind", "Encyclopedia - Wind Jutsu" },
    { "Fire", 2, "fire", "Encyclopedia - Fire Jutsu" },
    { "Lightning", 3, "thunder", "Encyclopedia - Lightning Jutsu" },
    { "Earth", 4, "earth", "Encyclopedia - Earth Jutsu" },
    { "Water", 5, "water", "Encyclopedia - Water Jutsu" },
    { "Taijutsu", 6, "taijutsu", "Encyclopedia - Taijutsu" },
    { "Genjutsu", 7, "genjutsu", "Encyclopedia - Genjutsu" },
    { "Talent", 9, "talent", "Encyclopedia - Talent" },
    { "Special Class", 10, "special", "Encyclopedia - Special Class" },
    { "Senjutsu", 11, "senjutsu", "Encyclopedia - Senjutsu" },
  };

  Encyclopedia_Skills(main& shell, const platform::Value& argument);
  ~Encyclopedia_Skills() override;

  // The damage and CP cost shown for a skill: a talent skill's figure times the level, cut down; else cut.
  static int64_t shownFigure(const platform::Value& figure, int skillType, int level);
  // Whether the id is an entry of Character::character_skills.
  static bool learned(std::string_view id);
  // The tooltip text of a skill's record.
  static std::string tooltipFor(const platform::Value& row, bool staff);

  // --- what tests and the staff tools read --------------------------------------------------------------------
  // (CatalogueCells reads the page, the search and the cells)
  std::string_view currentElement() const { return m_tab < 0 ? "" : TAB_INFO[m_tab].key; }
  // The scale the detail icon's snapshot was drawn at, 0 while it shows none.
  double detailSharpness() const { return m_sharpness; }

 protected:
  void teardown() override;

 private:
  using ClipPtr = std::shared_ptr<platform::display::MovieClip>;
  using ContainerPtr = std::shared_ptr<platform::display::DisplayObjectContainer>;

  ClipPtr tab(int index) const;
  ClipPtr cell(int index) const;
  platform::display::DisplayObjectPtr cellPart(int index, std::string_view path) const;
  void changeCategory(int tab);
  const std::vector<std::string>& fullList(int tab);
  void drawPage();
  void resetIconHolder();
  void resetSkillDetail();
  void loadSwf();
  void finishSkillIcon(const IconChain::Arrival& arrival);
  void showStatus(const ContainerPtr& holder, std::string_view text) const;
  void toolTiponOver(int cell);
  void toolTiponOut(int cell);
  void showSkillDetail(int cell);
  void updateDetailIcon(int cell);
  void preview();

  int m_tab { -1 };
  std::map<int, std::vector<std::string>> m_lists;
  int m_selectedCell { -1 };
  std::array<bool, PAGE_SIZE> m_previewUnavailable {};
  std::array<platform::display::DisplayObjectPtr, PAGE_SIZE> m_icons;
  std::unique_ptr<IconChain> m_chain;
  double m_sharpness { 0 };
  std::shared_ptr<ToolTip> m_tooltip;
  bool m_taggerAttached { false };
};

}  // namespace dw
