#pragma once
// The frame of the encyclopedia's entity browsers (enemies, NPCs): a grid of nine cells a page, each a still
// picture from the entity's movie, filled one movie at a time (the icon chain) on the browser's own queue; a page
// label, a go-to-page field, previous and next; a name search over the full list; a hover tooltip per cell; a
// detail pane for the selected entry and a preview pane that plays the entity's movie and replays its attacks.
// Each browser gives its catalogue, its folder and the names of its detail parts (Params) and adds what is its own.
//
// The frame's parts are FRAME_PARTS in EncyclopediaBrowser.cpp (each browser's table adds its own): below `panelMC`
// the cells (frame 1 idle, 2 hovered; `iconHolder` the picture, `lvlTxt` the level; `lockMc`, `emblemMC`, `amtTxt`
// stay hidden), the page controls (PAGER_PARTS), the close and preview buttons; beside it the preview pane, whose
// attack, dodge, hit and dead buttons each hold a text `txt`.
//
// What a browser may rely on:
// - The chain loads one movie at a time and always ends idle; a cell whose movie fails or has no picture stays
//   hidden and empty, and the following entries keep their own cells (a gap). While the chain runs, paging and
//   go-to-page do nothing; a search or a clear drops the pending load, and an answer that arrives for a load of an
//   earlier chain is ignored.
// - After every page the first cell is selected (nothing when it holds no entry); the overlay that the opener put up
//   goes down once, after the first page.
// - selectedId() is empty whenever no entry is shown in the detail pane: before the first selection, after a cell
//   without an entry was chosen, and after every reset of the grid.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/IconChain.h"
#include "components/Pager.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

// What every encyclopedia browser does the same way with its page controls and its icon holders.
namespace ency {
// A centred status line ("Loading...", "No artwork") put into an icon holder `width` wide, centred on its origin.
std::shared_ptr<platform::display::TextField> statusLabel(std::string_view text, double width);
// The page controls of every browser: the page label, previous and next, the go-to field and the name search.
inline constexpr Screen::Part PAGER_PARTS[] = {
  { "txt_page", Screen::Text },
  { "btn_prev" },
  { "btn_next" },
  { "txt_goToPage", Screen::Text },
  { "btn_to_page" },
  { "txt_search", Screen::Text },
  { "btn_search" },
  { "btn_clearSearch" },
};
// The search filter of the item and skill browsers (name or description).
inline constexpr Screen::Part FILTER_PARTS[] = {
  { "btn_filter", Screen::Holder },
  { "btn_filter.filter_on" },
  { "btn_filter.filter_off" },
};
}  // namespace ency

class PreviewManager;
class ToolTip;

class EncyclopediaBrowser : public Screen {
 public:
  static constexpr int PAGE_SIZE = 9;
  static constexpr int CONNECTIONS = 9;
  static constexpr int ATTACK_BUTTONS = 15;
  static constexpr double PICTURE_SCALE = 0.27, PICTURE_X = -25, PICTURE_Y = -75;
  static constexpr double FALLBACK_ICON_FILL = 0.8;
  static constexpr double TOOLTIP_WIDTH = 350;
  static constexpr std::string_view STAFF_ID_COLOR = "#aaaaaa";
  static constexpr std::string_view ATTACK_LABELS[ATTACK_BUTTONS] = {
    "attack_01", "attack_02", "attack_03", "attack_04", "attack_05", "attack_06", "attack_07", "attack_08",
    "attack_09", "attack_10", "attack_11", "attack_12", "attack_13", "attack_14", "attack_15",
  };

  // A browser's parts table: the frame's own, its first attackButtons attack buttons and the browser's own.
  static std::vector<Part> withFrameParts(std::span<const Part> own, int attackButtons = ATTACK_BUTTONS);

  // What differs between the entity browsers.
  struct Params {
    std::string_view folder;  // "enemy", "npcs": the movies of the cells and the preview
    std::string_view kind;  // the tooltip's kind word: "Enemy", "Npc"
    std::string_view idKey, nameKey, levelKey;  // the row's fields
    std::string_view nameText;  // the detail pane's name part
    std::string_view pictureHolder;  // the detail pane's picture holder part
    std::string_view previewHolder;  // the preview's clip holder part
    bool staffIdSuffix { false };  // a staff viewer sees the id in the tooltip
    bool firstClipFallback { false };  // a movie without a still picture gives its root's first clip, fitted
    bool needsOwnClip { false };  // a cell's movie must also hold the entity's own body (named by its id)
    int attackButtons { ATTACK_BUTTONS };  // the preview's attack buttons `attack_01` onward
    bool dropRefused { false };  // an entry whose movie fails leaves the list instead of leaving a gap
    int emptyQueueAfter { 0 };  // a page change empties the queue once this many movies have loaded
    bool searchKeepsQueue { false };  // a search or a clear keeps the loaded movies (a pending load is dropped)
    std::string_view noPreview;  // the toast when the preview movie holds no body ("" for none)
  };

  // A loaded cell movie: the movie, its root and the class space it was loaded into.
  struct CellMovie {
    std::shared_ptr<const platform::movie::Movie> movie;
    std::shared_ptr<platform::display::MovieClip> root;
    std::shared_ptr<platform::movie::ClassSpace> classes;
  };

  // --- what tests and the staff tools read --------------------------------------------------------------------
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  bool isLoading() const { return m_isLoading; }
  const std::vector<std::string>& shownList() const { return m_shown; }
  // The id in the detail pane, "" for none.
  std::string selectedId() const;
  int selectedIndex() const { return m_selectedIndex; }
  // The shown-list index of the entry in a cell, -1 for an empty cell.
  int cellEntry(int cell) const;
  // The tooltip text of a cell (built at its first hover), "" before.
  std::string cellTooltip(int cell) const;
  const std::shared_ptr<PreviewManager>& previewPlayer() const { return m_preview; }

 protected:
  EncyclopediaBrowser(main& shell, std::string_view name, std::span<const Part> parts, Params params,
                      std::vector<std::string> ids);
  ~EncyclopediaBrowser() override;

  // Draws page 1 and starts the chain, then wires the frame's buttons: a browser calls it last in its constructor.
  void open();

  // The entry's catalogue row as a record (name, level, description, id, attacks).
  virtual platform::Value rowOf(const std::string& id) const = 0;
  // Called whenever the detail pane is emptied (a selection, a page change, a search): the browser hides its own
  // panes there.
  virtual void onDetailReset() {}
  // What the browser closes beyond the frame, before the frame empties its art.
  virtual void closeOwn() {}

  // Places the entry's picture into the cell; false refuses the movie. The frame's own places the still picture.
  virtual bool placeCell(int cell, const std::string& id, const CellMovie& movie, const platform::Value& row);
  // Keeps a picture placed in the grid, so that the next reset empties it.
  void keepPicture(const platform::display::DisplayObjectPtr& picture);
  // Every reset of the grid (a browser forgets what it kept per cell).
  virtual void onCellsReset() {}
  // The detail pane of the selected entry, after its name: the frame's own draws the still picture by the hub.
  virtual void showSelected(int cell, const std::string& id, const platform::Value& row);
  // How many attack buttons the preview of the clip shows (at most Params::attackButtons).
  virtual size_t previewAttackCount(const platform::display::MovieClip& clip, const platform::Value& row) const;
  // Before the preview replays attack n (from 0).
  virtual void onAttackReplay(size_t, const platform::Value&) {}

  std::shared_ptr<platform::display::MovieClip> cell(int index) const;
  const Params& params() const { return m_params; }

  void teardown() override;

 private:
  // Page window and label.
  void resetRecursiveProperty();
  void updatePageNumber();
  void restartPage(bool dropQueue);
  // The icon chain.
  void loadSwf();
  void onChainItem(const std::string& bytes, bool failed);
  bool completeIcon(const std::string& bytes);
  // A cell movie that fails or is refused: a gap, or with dropRefused the entry's leaving (the pet browser's way).
  void skipEntry();
  void skipUnavailablePet();
  // Resets.
  void resetIconHolder();
  void resetSelectedEnemyHolder();
  void resetPreviewHolder();
  // Handlers.
  void changePage(bool forward);
  void goToPage();
  void searchItem();
  void onSearchClear();
  void selectEnemy(int cell);
  void toolTiponOver(int cell);
  void toolTiponOut(int cell);
  void loadPreviewSwf();
  void onPreviewItem(const std::string& bytes, bool failed);
  void showPreview();
  void playSkillAnimation(std::string_view label);
  void closePreview();

  std::string tooltipText(const platform::Value& row) const;
  // The icon chain's groups: the page's cells, one movie at a time, and the preview.
  enum IconGroup { Cells, Preview };
  // Asks the chain for the entity's movie; false when it cannot be asked for (it fails at once).
  bool request(int group, int index, const std::string& id);

  Params m_params;
  std::vector<std::string> m_original;
  // The list on show (the full list or what a search kept), a page at a time.
  std::vector<std::string> m_shown;
  Pager m_pager { PAGE_SIZE };
  int m_itemIndex { 0 }, m_itemLoading { 0 }, m_itemCount { 0 };
  int m_selectedIndex { -1 };
  bool m_isLoading { false }, m_firstLoad { true };
  std::vector<platform::display::DisplayObjectPtr> m_pictures;
  std::vector<int> m_cellEntries = std::vector<int>(PAGE_SIZE, -1);
  std::vector<platform::Value> m_cellRows = std::vector<platform::Value>(PAGE_SIZE);
  std::vector<std::string> m_cellTooltips = std::vector<std::string>(PAGE_SIZE);
  bool m_searchActive { false };
  int m_loadsSinceEmptied { 0 };
  std::unique_ptr<IconChain> m_icons;
  std::shared_ptr<ToolTip> m_tooltip;
  std::shared_ptr<PreviewManager> m_preview;
  platform::Value m_previewRow;
};

}  // namespace dw
