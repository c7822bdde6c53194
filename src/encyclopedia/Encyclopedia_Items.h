#pragma once
// The encyclopedia's item browser ("Panels.Encyclopedia_Items", art of the same name): seven tabs of catalogued
// goods, twelve cells a page, each page's icons requested at once on the browser's icon chain (4 connections, one
// try each, "Loading..." in a cell until its movie answers and "No artwork" when it has no `icon`); answers for a
// page that a later page replaced go nowhere. A search over the tab's list by name or description (the toggle
// `btn_filter`), or by the exact id; tooltips by the id's kind. A click on a weapon, hairstyle, clothing set or back
// item tries it on the player's figure `char_mc`: a preview only, nothing in Character changes and nothing is sent.
//
// The parts are the table in Encyclopedia_Items.cpp, below `panelMC`: the tabs show frame 1 idle, 2 hovered, 3 on; a
// cell 1 idle, 2 hovered, with `iconMc.iconHolder`, `lvlTxt`, `emblemMC`, `lockMc`, `amtTxt` and `clickMask` (its hit
// area); `btn_filter` holds `filter_on` (shown: search descriptions) and `filter_off`; the figure `char_mc` holds
// `weapon`, `back`, `back_hair`, `skirt`, `head.hair` and the body parts.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/IconChain.h"
#include "encyclopedia/CatalogueCells.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;
class ToolTip;

class Encyclopedia_Items : public Screen, public CatalogueCells<12> {
 public:
  static constexpr std::string_view NAME = "Panels.Encyclopedia_Items";
  static constexpr int PAGE_SIZE = CELLS;
  static constexpr int CONNECTIONS = 4;
  static constexpr double TOOLTIP_WIDTH = 350;
  static constexpr std::string_view LOADING = "Loading...";
  static constexpr std::string_view NO_ARTWORK = "No artwork";
  static constexpr std::string_view NO_PREVIEW = "This item has no available preview.";
  static constexpr std::string_view NO_OUTFIT = "This outfit has no complete preview.";
  static constexpr std::string_view TABS[] = { "mcWeapon",    "mcHairstyle", "mcSet",       "mcBackItem",
                                               "mcAccessory", "mcMaterials", "mcEssentials" };

  Encyclopedia_Items(main& shell, const platform::Value& argument);
  ~Encyclopedia_Items() override;

  // The ids a tab lists (its catalogue types joined in order; set and hair of the gender only).
  static std::vector<std::string> tabList(int tab, int gender);
  // The folder of an item's movie, by the id's kind.
  static std::string folderOf(std::string_view id);
  // The tooltip text of a catalogue row for the id ("" for a kind the browser does not know).
  static std::string tooltipFor(const std::string& id, const platform::Value& row, bool staff);

  // --- what tests and the staff tools read --------------------------------------------------------------------
  // (CatalogueCells reads the page, the search and the cells)
  int tab() const { return m_tab; }
  std::string_view tabIndicator() const;
  // Cells still waiting for their icon.
  int pendingIcons() const;
  bool previewPending() const { return static_cast<bool>(m_previewQueue); }

 protected:
  // What the figure wears of the browser's tries goes: weapon, back, hair, back hair, skirt and the set's parts.
  void removeCharMCItems();
  void teardown() override;

 private:
  using ClipPtr = std::shared_ptr<platform::display::MovieClip>;
  using ContainerPtr = std::shared_ptr<platform::display::DisplayObjectContainer>;
  struct Loaded {
    std::shared_ptr<const platform::movie::Movie> movie;
    ClipPtr root;
  };

  ClipPtr cell(int index) const;
  ContainerPtr iconHolder(int index) const;
  void changeCategory(int tab);
  void drawPage();
  void resetIconHolder();
  void loadSwf();
  void finishItemIcon(const IconChain::Arrival& arrival);
  void itemArtStatus(int cell, std::string_view text);
  void toolTiponOver(int cell);
  void toolTiponOut(int cell);
  void loadItem(int cell);
  void cancelPreview();
  void previewArrived(const platform::LoaderQueue* queue, const std::string& key, bool failed);
  bool previewItem(const Loaded& movie);
  void mount(const std::string& mountPath, const platform::display::DisplayObjectPtr& part,
             platform::display::DisplayObjectPtr& shown);
  std::string_view tabName() const { return TABS[static_cast<size_t>(m_tab)]; }

  int m_tab { 0 };
  std::map<int, std::vector<std::string>> m_lists;
  bool m_firstLoad { true };
  std::string m_hairColors, m_skinColors;
  std::unique_ptr<IconChain> m_icons;
  std::shared_ptr<platform::LoaderQueue> m_previewQueue;
  std::string m_previewKey;
  int m_previewTab { -1 };
  // Per tab, the queue whose movie supplies the parts shown on the figure.
  std::map<int, std::shared_ptr<platform::LoaderQueue>> m_displayed;
  std::map<int, Loaded> m_displayedMovies;
  platform::display::DisplayObjectPtr m_weapon, m_back, m_hair, m_backHair, m_skirt;
  std::vector<platform::display::DisplayObjectPtr> m_setParts;
  std::shared_ptr<OutfitManager> m_outfits;
  std::shared_ptr<ToolTip> m_tooltip;
  bool m_taggerAttached { false };
};

}  // namespace dw
