/*
 * Fills a grid of cells from a list of ids by a loop that runs across callbacks: restartPage
 * empties the panes and rewinds the counters, loadSwf asks for one movie and returns, and
 * onChainItem places or skips it and calls loadSwf again until the window is done and the first
 * cell is selected. Paging, searching and clearing change the pager or the list, then go through
 * restartPage. A selection feeds the detail pane, and its id the preview, which uses the same
 * chain under its own group.
 */
#include "encyclopedia/EncyclopediaBrowser.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Managers/AssetsLoader.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "components/SkillScreenKit.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/PartsTable.h"
#include "shell/PreviewManager.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using skillkit::lower;

namespace ency {

std::shared_ptr<TextField> statusLabel(std::string_view text, double width) {
  auto label = std::make_shared<TextField>();
  label->setName("artStatus");
  TextFormat format;
  format.font = "_sans";
  format.size = 12;
  format.align = TextAlign::Center;
  label->setDefaultTextFormat(format);
  label->setWidth(width);
  label->setHeight(20);
  // Half the width to the left and half the height up: a label 60 wide spans -30 to 30 across and
  // -10 to 10 down.
  label->setX(-width / 2);
  label->setY(-10);
  label->setSelectable(false);
  // The label lies over the icon, so it must not take the mouse from the cell below it.
  label->setMouseEnabled(false);
  label->setText(std::string(text));
  return label;
}

}  // namespace ency

namespace {

// Made on first use: the browsers' own tables, in files of their own, are made from it while the program starts,
// in whatever order the linker gives their files.
const PartsTable& framePartsTable() {
  // The inner table is added under "panelMC", so its cells are found as "panelMC.item_0" to
  // "panelMC.item_8", the names cell() builds. The preview parts stand beside it without that
  // prefix.
  static const PartsTable table = PartsTable {}
                                      .add(PartsTable {}
                                               .numbered("item_", EncyclopediaBrowser::PAGE_SIZE, Screen::Clip)
                                               .add(ency::PAGER_PARTS)
                                               .add({ { "btn_close" }, { "btn_preview" } }),
                                           "panelMC")
                                      .add({ { "preview", Screen::Holder },
                                             { "preview.exitBtn" },
                                             { "preview.dodge" },
                                             { "preview.hit" },
                                             { "preview.dead" } });
  return table;
}

// clang-format off
constexpr Screen::Part ATTACK_PARTS[EncyclopediaBrowser::ATTACK_BUTTONS] = {
  { "preview.attack_01", Screen::Object, Screen::REQUIRED },
  { "preview.attack_02", Screen::Object, Screen::REQUIRED },
  { "preview.attack_03", Screen::Object, Screen::REQUIRED },
  { "preview.attack_04", Screen::Object, Screen::REQUIRED },
  { "preview.attack_05", Screen::Object, Screen::REQUIRED },
  { "preview.attack_06", Screen::Object, Screen::REQUIRED },
  { "preview.attack_07", Screen::Object, Screen::REQUIRED },
  { "preview.attack_08", Screen::Object, Screen::REQUIRED },
  { "preview.attack_09", Screen::Object, Screen::REQUIRED },
  { "preview.attack_10", Screen::Object, Screen::REQUIRED },
  { "preview.attack_11", Screen::Object, Screen::REQUIRED },
  { "preview.attack_12", Screen::Object, Screen::REQUIRED },
  { "preview.attack_13", Screen::Object, Screen::REQUIRED },
  { "preview.attack_14", Screen::Object, Screen::REQUIRED },
  { "preview.attack_15", Screen::Object, Screen::REQUIRED },
};
// clang-format on

constexpr std::string_view STILL_PICTURES[] = { "StaticFullBody", "StatichuntingHouse" };

// Null for a null object as well as for one that is no container, which lets hideChild and
// emptyHolder pass over children that the art lacks.
std::shared_ptr<DisplayObjectContainer> container(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(object);
}

void hideChild(const DisplayObjectPtr& parent, std::string_view name) {
  if (auto c = container(parent))
    if (auto child = c->getChildByPath(name)) child->setVisible(false);
}

void emptyHolder(const DisplayObjectPtr& holder) {
  if (auto c = container(holder)) {
    GF::removeAllChild(c.get());
    c->removeChildren();
  }
}

}  // namespace

std::vector<Screen::Part> EncyclopediaBrowser::withFrameParts(std::span<const Part> own, int attackButtons) {
  const PartsTable& frame = framePartsTable();
  std::vector<Part> all(frame.parts().begin(), frame.parts().end());
  // The count is clamped to the array: 20 adds all 15 buttons, -1 adds none.
  all.insert(all.end(), std::begin(ATTACK_PARTS),
             std::begin(ATTACK_PARTS) + std::clamp(attackButtons, 0, ATTACK_BUTTONS));
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

// Copies ids into m_original before the body moves them into m_shown, so both lists start equal.
// Params holds string views, so the text behind them must outlive the browser. Nothing is drawn
// here: the derived class's overrides do not work yet while this constructor runs.
EncyclopediaBrowser::EncyclopediaBrowser(main& shell, std::string_view name, std::span<const Part> parts, Params params,
                                         std::vector<std::string> ids)
    : Screen(shell, name, parts), m_params(params), m_original(ids) {
  m_shown = std::move(ids);
  m_pager.show(m_shown.size());
  m_tooltip = ToolTip::getInstance();
  // The cell chain and the preview share the chain's queue; each load answers only the request it was made for.
  m_icons = std::make_unique<IconChain>(shell.platformServices().assets, CONNECTIONS, "encyclopedia",
                                        guard([this](const IconChain::Arrival& a) {
                                          if (a.group == Cells)
                                            onChainItem(a.bytes, a.failed);
                                          else
                                            onPreviewItem(a.bytes, a.failed);
                                        }));
}

EncyclopediaBrowser::~EncyclopediaBrowser() {
  // After a teardown this is a second clear of the same chain, since teardown leaves m_icons set.
  if (m_icons) m_icons->clear();
}

std::shared_ptr<MovieClip> EncyclopediaBrowser::cell(int index) const {
  return index >= 0 && index < PAGE_SIZE ? part<MovieClip>("panelMC.item_" + std::to_string(index)) : nullptr;
}

std::string EncyclopediaBrowser::selectedId() const {
  // An index past the end counts as no selection too, so callers need to test only for an empty
  // id.
  if (m_selectedIndex < 0 || static_cast<size_t>(m_selectedIndex) >= m_shown.size()) return "";
  return m_shown[static_cast<size_t>(m_selectedIndex)];
}

int EncyclopediaBrowser::cellEntry(int index) const {
  return index >= 0 && index < PAGE_SIZE ? m_cellEntries[static_cast<size_t>(index)] : -1;
}

std::string EncyclopediaBrowser::cellTooltip(int index) const {
  return index >= 0 && index < PAGE_SIZE ? m_cellTooltips[static_cast<size_t>(index)] : "";
}

// --- opening -------------------------------------------------------------------------------------------------------

void EncyclopediaBrowser::open() {
  part<TextField>("panelMC.txt_goToPage")->setRestrict("0-9");
  // This calls onDetailReset and onCellsReset, and rowOf once a movie arrives. They must reach the
  // derived browser with its members ready, which is why open() belongs at the end of that
  // browser's constructor.
  restartPage(false);

  wire("panelMC.btn_close", [this] { destroy(); });
  wire("panelMC.btn_prev", [this] { changePage(false); });
  wire("panelMC.btn_next", [this] { changePage(true); });
  wire("panelMC.btn_to_page", [this] { goToPage(); });
  wire("panelMC.btn_search", [this] { searchItem(); });
  wire("panelMC.btn_clearSearch", [this] { onSearchClear(); });
  wire("panelMC.btn_preview", [this] { loadPreviewSwf(); });
  wire("preview.exitBtn", [this] { closePreview(); });
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto c = cell(i);
    // With its children out of the mouse's reach the cell itself is the target, so moving from
    // picture to level text gives no extra out and over.
    c->setMouseChildren(false);
    wire(c, [this, i] { selectEnemy(i); });
    wire(
        c, [this, i] { toolTiponOver(i); }, MouseEvent::MOUSE_OVER);
    wire(
        c, [this, i] { toolTiponOut(i); }, MouseEvent::MOUSE_OUT);
  }
}

// --- page window and label -----------------------------------------------------------------------------------------

void EncyclopediaBrowser::resetRecursiveProperty() {
  // Takes the window from the pager, so the pager must be up to date first. m_itemLoading is the
  // end, itself not loaded; m_itemIndex counts in the shown list and m_itemCount in the grid. The
  // two move together: in a window that starts at 9, entry 12 belongs to cell 3.
  m_itemLoading = static_cast<int>(m_pager.end());
  m_itemIndex = static_cast<int>(m_pager.first());
  m_itemCount = 0;
}

void EncyclopediaBrowser::updatePageNumber() { part<TextField>("panelMC.txt_page")->setText(m_pager.label()); }

void EncyclopediaBrowser::restartPage(bool dropQueue) {
  if (dropQueue && m_icons) {
    m_icons->emptyQueue();
    m_loadsSinceEmptied = 0;
  }
  // Must come before the counters are rewound: onChainItem does not look at which entry an answer
  // was for, so a late answer would be placed as the entry m_itemIndex names now.
  if (m_icons) m_icons->redraw(Cells);
  updatePageNumber();
  resetPreviewHolder();
  resetSelectedEnemyHolder();
  resetIconHolder();
  // The counters are set last, just before the loop that reads them.
  resetRecursiveProperty();
  loadSwf();
}

// --- the icon chain ------------------------------------------------------------------------------------------------

bool EncyclopediaBrowser::request(int group, int index, const std::string& id) {
  // False also when there is no chain. Folder "npcs" and id "npc_12" give "npcs/npc_12" followed
  // by the movie extension.
  return m_icons &&
         m_icons->request(group, index, id,
                          std::string(m_params.folder) + "/" + id + std::string(AssetsLoader::MOVIE_EXTENSION));
}

void EncyclopediaBrowser::loadSwf() {
  // Stays true when the loop returns to wait for an answer, and is cleared only when the window is
  // done. changePage and goToPage test it.
  m_isLoading = true;
  while (m_itemIndex < m_itemLoading) {
    // Ends the loop for now; onChainItem takes it up again. When the request is refused, skipEntry
    // either moves the index on or shortens the list, so the loop still comes to an end.
    if (request(Cells, m_itemIndex, m_shown[static_cast<size_t>(m_itemIndex)])) return;
    // An id that names no movie fails at once, as a failed load does.
    skipEntry();
  }
  if (m_firstLoad) {
    shell().loading(false);
    m_firstLoad = false;
  }
  // Cell 0 may be a gap, in which case selectEnemy leaves the detail pane empty. With an empty
  // list the pane stays as restartPage left it.
  if (!m_shown.empty()) selectEnemy(0);
  m_isLoading = false;
}

void EncyclopediaBrowser::onChainItem(const std::string& bytes, bool failed) {
  // completeIcon moves the counters on only when it succeeds, and skipEntry deals with the entry
  // otherwise, so no entry is handled twice.
  if (failed || !completeIcon(bytes)) skipEntry();
  loadSwf();
}

void EncyclopediaBrowser::skipEntry() {
  if (!m_params.dropRefused) {
    // A gap: the following entries keep their own cells.
    ++m_itemIndex;
    // The cell is passed over along with the entry, so it stays hidden with -1 as its entry.
    ++m_itemCount;
    return;
  }
  skipUnavailablePet();
}

void EncyclopediaBrowser::skipUnavailablePet() {
  // The entry leaves the browser's own lists (the full list too while no search is shown), and the next one takes
  // its cell.
  std::vector<std::string>& shown = m_shown;
  // A copy, since the erase below would leave a reference pointing at another entry or past the
  // end.
  const std::string id = shown[static_cast<size_t>(m_itemIndex)];
  // The cells already filled hold entries before m_itemIndex, so the erase does not shift the
  // indices they keep. m_itemIndex itself stays and now names the next entry.
  shown.erase(shown.begin() + m_itemIndex);
  if (!m_searchActive)
    if (auto it = std::find(m_original.begin(), m_original.end(), id); it != m_original.end()) m_original.erase(it);
  // On true the grid is emptied and the filling starts over from the pager's new window. Otherwise
  // only the end is read again, because the shorter list may have drawn it in.
  if (m_pager.recount(shown.size())) {
    resetIconHolder();
    resetRecursiveProperty();
  } else {
    m_itemLoading = static_cast<int>(m_pager.end());
  }
  updatePageNumber();
}

// Builds the movie and hands it to placeCell. False means the entry was refused; the cell's
// visibility, entry and row are set only after placeCell accepts, so a refused cell stays hidden
// and takes no selection.
bool EncyclopediaBrowser::completeIcon(const std::string& bytes) {
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) return false;
  CellMovie movie;
  movie.movie = loaded.movie;
  movie.classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  movie.classes->addMovie(loaded.movie);
  movie.root = loaded.movie->makeRoot();
  if (!movie.root) return false;
  // The answer belongs to the entry at m_itemIndex, because one cell movie is asked for at a time.
  const std::string id = m_shown[static_cast<size_t>(m_itemIndex)];
  const Value row = rowOf(id);
  auto c = cell(m_itemCount);
  if (!c || !placeCell(m_itemCount, id, movie, row)) return false;
  c->gotoAndStop(1);
  c->setVisible(true);
  if (auto own = std::dynamic_pointer_cast<MovieClip>(movie.root->getChildByName(id))) own->gotoAndStop(1);
  m_cellEntries[static_cast<size_t>(m_itemCount)] = m_itemIndex;
  m_cellRows[static_cast<size_t>(m_itemCount)] = row;
  // An empty text makes the next hover build the tooltip from the new row.
  m_cellTooltips[static_cast<size_t>(m_itemCount)].clear();
  if (auto level = std::dynamic_pointer_cast<TextField>(c->getChildByPath("lvlTxt")))
    level->setText(platform::getString(row, m_params.levelKey));
  ++m_itemIndex;
  ++m_itemCount;
  // Counts placed movies only; changePage compares it with emptyQueueAfter.
  ++m_loadsSinceEmptied;
  return true;
}

bool EncyclopediaBrowser::placeCell(int index, const std::string& id, const CellMovie& movie, const Value&) {
  // The picture is the first match in a fixed order: a class by either name in STILL_PICTURES,
  // then a child of the root by either name, then the root's first clip if the browser allows it.
  // A "StatichuntingHouse" class therefore wins over a "StaticFullBody" child.
  DisplayObjectPtr picture;
  for (auto name : STILL_PICTURES)
    if (!picture && movie.movie->hasClass(name)) picture = movie.movie->make(name);
  for (auto name : STILL_PICTURES)
    if (!picture) picture = movie.root->getChildByName(name);
  bool fallback = false;
  if (!picture && m_params.firstClipFallback && movie.root->numChildren() > 0)
    if (auto first = std::dynamic_pointer_cast<MovieClip>(movie.root->getChildAt(0))) picture = first, fallback = true;
  if (!picture) return false;
  // All refusals come before the picture is moved, so a refused movie leaves nothing in the cell.
  if (m_params.needsOwnClip && !GF::hasPart(movie.root.get(), id, movie.classes.get())) return false;
  auto c = cell(index);
  auto holder = c ? container(c->getChildByPath("iconHolder")) : nullptr;
  if (!holder) return false;

  GF::freezeArt(movie.root.get());
  // A picture made from a class does not hang below the root, so freezing the root alone would
  // miss it.
  GF::freezeArt(picture.get());
  // Kept from here on, so that resetIconHolder can take it out again.
  keepPicture(picture);
  picture->removeFromParent();
  picture->setScaleX(PICTURE_SCALE);
  picture->setScaleY(PICTURE_SCALE);
  picture->setX(PICTURE_X);
  picture->setY(PICTURE_Y);
  holder->addChild(picture);
  if (!fallback) return true;
  // Fitted into the cell: 80 % of the cell's box, centred on it.
  picture->setScaleX(1);
  picture->setScaleY(1);
  picture->setX(0);
  picture->setY(0);
  const Rectangle b = picture->getBounds(holder.get());
  const Rectangle box = c->getBounds(holder.get());
  // An empty box gives nothing to divide by or to fit into, so the fixed placing is used again.
  if (b.isEmpty() || box.isEmpty()) {
    picture->setScaleX(PICTURE_SCALE);
    picture->setScaleY(PICTURE_SCALE);
    picture->setX(PICTURE_X);
    picture->setY(PICTURE_Y);
    return true;
  }
  // The smaller ratio keeps the proportions and fits both sides. A box 100 by 120 and a picture 50
  // by 64 give min(80 / 50, 96 / 64) = 1.5.
  const double s = std::min(FALLBACK_ICON_FILL * box.width / b.width, FALLBACK_ICON_FILL * box.height / b.height);
  picture->setScaleX(s);
  picture->setScaleY(s);
  // Puts the scaled picture's centre on the box's centre. With s = 1.5, a box from -50 to 50 and a
  // picture from 0 to 50, x is 0 - 25 * 1.5 = -37.5, and the picture spans -37.5 to 37.5.
  picture->setX(box.x + box.width / 2 - (b.x + b.width / 2) * s);
  picture->setY(box.y + box.height / 2 - (b.y + b.height / 2) * s);
  return true;
}

void EncyclopediaBrowser::keepPicture(const DisplayObjectPtr& picture) { m_pictures.push_back(picture); }

// --- resets --------------------------------------------------------------------------------------------------------

void EncyclopediaBrowser::resetIconHolder() {
  // The kept list comes first because a browser with its own placeCell may put pictures elsewhere
  // than in the holders emptied below.
  for (auto& picture : m_pictures) {
    GF::removeAllChild(picture.get());
    picture->removeFromParent();
  }
  m_pictures.clear();
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto c = cell(i);
    // A cell may have its holder at either path; emptyHolder does nothing for the one that is
    // missing.
    emptyHolder(c->getChildByPath("iconHolder"));
    emptyHolder(c->getChildByPath("iconMc.iconHolder"));
    c->gotoAndStop(1);
    c->setVisible(false);
    for (auto name : { "lockMc", "emblemMC", "amtTxt" }) hideChild(c, name);
    m_cellEntries[static_cast<size_t>(i)] = -1;
    m_cellRows[static_cast<size_t>(i)] = nullptr;
    m_cellTooltips[static_cast<size_t>(i)].clear();
  }
  // A grid drawn again has nothing selected until its first cell is.
  m_selectedIndex = -1;
  onCellsReset();
}

// Empties the detail pane but leaves m_selectedIndex alone: selectEnemy sets it right after this
// call, and resetIconHolder sets it to -1.
void EncyclopediaBrowser::resetSelectedEnemyHolder() {
  Tolvenhart::clearLoader(*part(m_params.pictureHolder));
  emptyHolder(part(m_params.pictureHolder));
  part("preview")->setVisible(false);
  part("panelMC.btn_preview")->setVisible(false);
  part(m_params.nameText)->setVisible(false);
  for (int i = 0; i < PAGE_SIZE; ++i) cell(i)->gotoAndStop(1);
  onDetailReset();
}

// Ends the player before its holder is emptied, and drops a preview load still pending, so it must
// run before a new request is made.
void EncyclopediaBrowser::resetPreviewHolder() {
  if (m_preview) m_preview->destroy();
  m_preview.reset();
  m_previewRow = nullptr;
  if (m_icons) m_icons->redraw(Preview);
  // Indexes ATTACK_LABELS without a clamp, so attackButtons must not exceed ATTACK_BUTTONS, and
  // the parts table must have been made with at least as many buttons.
  for (int n = 0; n < m_params.attackButtons; ++n)
    part(std::string("preview.") + std::string(ATTACK_LABELS[n]))->setVisible(false);
  part("preview")->setVisible(false);
  emptyHolder(part(m_params.previewHolder));
}

// --- paging and search ---------------------------------------------------------------------------------------------

void EncyclopediaBrowser::changePage(bool forward) {
  if (m_isLoading) return;
  if (!m_pager.step(forward)) return;
  // With emptyQueueAfter at 20 and nine movies placed on each page, the changes at 9 and 18 keep
  // the queue and the one at 27 empties it and starts the count again. At 0 every page change
  // empties it.
  restartPage(m_loadsSinceEmptied >= m_params.emptyQueueAfter);
}

void EncyclopediaBrowser::goToPage() {
  if (m_isLoading) return;
  if (!m_pager.goTo(part<TextField>("panelMC.txt_goToPage")->text())) return;
  restartPage(false);
}

void EncyclopediaBrowser::searchItem() {
  // There is no test of m_isLoading here: restartPage drops the pending load and begins a new
  // chain.
  const std::string search = lower(part<TextField>("panelMC.txt_search")->text());
  std::vector<std::string> found;
  // Searches the full list, not the shown one, so a second search does not narrow the first. Both
  // sides are lowered, so "wolf" finds "Dire Wolf".
  for (const std::string& id : m_original)
    if (lower(platform::getString(rowOf(id), m_params.nameKey)).find(search) != std::string::npos) found.push_back(id);
  m_shown = std::move(found);
  m_pager.show(m_shown.size());
  m_searchActive = true;
  restartPage(!m_params.searchKeepsQueue);
}

void EncyclopediaBrowser::onSearchClear() {
  part<TextField>("panelMC.txt_search")->setText("");
  part<TextField>("panelMC.txt_goToPage")->setText("");
  // Entries that dropRefused removed during a search are still in m_original, so they return here
  // and are tried again when their page is drawn.
  m_shown = m_original;
  m_pager.show(m_shown.size());
  m_searchActive = false;
  restartPage(!m_params.searchKeepsQueue);
}

// --- selection -----------------------------------------------------------------------------------------------------

void EncyclopediaBrowser::selectEnemy(int index) {
  resetSelectedEnemyHolder();
  // -1 for a gap or an index out of range; the test below thus also guards the access to
  // m_cellRows.
  const int entry = cellEntry(index);
  m_selectedIndex = entry;
  if (entry < 0) return;
  const std::string id = m_shown[static_cast<size_t>(entry)];
  const Value& row = m_cellRows[static_cast<size_t>(index)];
  part("panelMC.btn_preview")->setVisible(true);
  auto name = part<TextField>(m_params.nameText);
  name->setVisible(true);
  name->setText(platform::getString(row, m_params.nameKey));
  showSelected(index, id, row);
}

// The cell and the row are passed for browsers that override this; the frame's own needs the id
// alone.
void EncyclopediaBrowser::showSelected(int, const std::string& id, const Value&) {
  if (auto holder = part<DisplayObjectContainer>(m_params.pictureHolder))
    Tolvenhart::loadIconSWF(m_params.folder, id, holder, IconType("StaticFullBody"));
}

// --- tooltips ------------------------------------------------------------------------------------------------------

std::string EncyclopediaBrowser::tooltipText(const Value& row) const {
  // For name "Wolf", kind "Enemy" and level "5" the lines are "Wolf", "(Enemy)", a blank, "Level:
  // 5", a blank and the description. Without a level its line is left out.
  std::string text = platform::getString(row, m_params.nameKey);
  if (m_params.staffIdSuffix && Character::account_type == 99)
    text += " <font color=\"" + std::string(STAFF_ID_COLOR) + "\">[" + platform::getString(row, m_params.idKey) +
            "]</font>";
  text += "\n(" + std::string(m_params.kind) + ")\n";
  const std::string level = platform::getString(row, m_params.levelKey);
  if (!level.empty()) text += "\nLevel: " + level;
  text += "\n\n" + platform::getString(row, "description");
  return text;
}

void EncyclopediaBrowser::toolTiponOver(int index) {
  auto c = cell(index);
  if (!c) return;
  c->gotoAndStop(2);
  if (cellEntry(index) < 0) return;
  std::string& cached = m_cellTooltips[static_cast<size_t>(index)];
  // The kind line is always part of the text, so a built tooltip is never empty and empty can
  // stand for "not built yet".
  if (cached.empty()) cached = tooltipText(m_cellRows[static_cast<size_t>(index)]);
  m_tooltip->showFollowing(shell().stage().get(), TOOLTIP_WIDTH, cached);
}

void EncyclopediaBrowser::toolTiponOut(int index) {
  if (auto c = cell(index)) c->gotoAndStop(1);
  m_tooltip->hide();
}

// --- the preview ---------------------------------------------------------------------------------------------------

void EncyclopediaBrowser::loadPreviewSwf() {
  const std::string id = selectedId();
  if (id.empty()) return;
  cover(true);
  // The reset drops pending loads of the preview's group, so it has to come before the request.
  resetPreviewHolder();
  // A refused request takes the same path as a failed load, which also lifts the cover.
  if (!request(Preview, 0, id)) onPreviewItem("", true);
}

// Each way out lifts the cover that loadPreviewSwf put up; a new early return must do so too.
void EncyclopediaBrowser::onPreviewItem(const std::string& bytes, bool failed) {
  if (failed) {
    // The page is drawn again from its first cell.
    cover(false);
    restartPage(true);
    return;
  }
  const std::string id = selectedId();
  auto loaded = platform::movie::Movie::load(bytes);
  std::shared_ptr<MovieClip> root = loaded ? loaded.movie->makeRoot() : nullptr;
  std::shared_ptr<MovieClip> clip;
  if (root) {
    // The entity's body is looked for as the child named by its id, then as the root's first clip
    // if allowed, then as a class named by the id.
    clip = std::dynamic_pointer_cast<MovieClip>(root->getChildByName(id));
    if (!clip && m_params.firstClipFallback && root->numChildren() > 0)
      clip = std::dynamic_pointer_cast<MovieClip>(root->getChildAt(0));
    if (!clip && loaded.movie->hasClass(id)) clip = std::dynamic_pointer_cast<MovieClip>(loaded.movie->make(id));
  }
  if (!clip) {
    if (!loaded) Log::warning(this, "onPreviewItem", id + " is unreadable: " + loaded.error);
    cover(false);
    if (!m_params.noPreview.empty()) shell().showMessage(m_params.noPreview);
    return;
  }
  clip->removeFromParent();
  m_previewRow = rowOf(id);
  m_preview = PreviewManager::create(&shell(), clip, m_previewRow);
  // By now the clip has left the root, so only what remains there is frozen and the preview can
  // play.
  if (root) GF::freezeArt(root.get());
  cover(false);
  showPreview();
}

void EncyclopediaBrowser::showPreview() {
  if (!m_preview || !m_preview->preview_mc) return;
  part("preview")->setVisible(true);
  auto holder = part<DisplayObjectContainer>(m_params.previewHolder);
  holder->addChild(m_preview->preview_mc);
  m_preview->preview_mc->gotoAndPlay("standby");
  // Four attacks show attack_01 to attack_04, captioned "Skill 1" to "Skill 4"; the other buttons
  // stay hidden from resetPreviewHolder.
  const size_t count =
      std::min<size_t>(previewAttackCount(*m_preview->preview_mc, m_previewRow), m_params.attackButtons);
  for (size_t n = 0; n < count; ++n) {
    auto button = part(std::string("preview.") + std::string(ATTACK_LABELS[n]));
    button->setVisible(true);
    shell().initButton(button, guard([this, n](Event&) {
                         // The hook runs before the animation starts, with the row of the
                         // previewed entry rather than that of the current selection.
                         onAttackReplay(n, m_previewRow);
                         playSkillAnimation(ATTACK_LABELS[n]);
                       }),
                       "Skill " + std::to_string(n + 1));
  }
  for (auto [name, label] :
       { std::pair { "dodge", "Dodge" }, std::pair { "hit", "Hit" }, std::pair { "dead", "Dead" } }) {
    // Captured by value and pointing at a literal, so it stays valid after the loop.
    const std::string_view frame = name;
    shell().initButton(part(std::string("preview.") + name),
                       guard([this, frame](Event&) { playSkillAnimation(frame); }), label);
  }
}

size_t EncyclopediaBrowser::previewAttackCount(const MovieClip&, const Value& row) const {
  const Value& attacks = platform::at(row, "attacks");
  // A row whose attacks are missing or no array shows no attack buttons.
  return attacks.is_array() ? attacks.size() : 0;
}

void EncyclopediaBrowser::playSkillAnimation(std::string_view label) {
  if (m_preview && m_preview->preview_mc) m_preview->preview_mc->gotoAndPlay(label);
}

void EncyclopediaBrowser::closePreview() { resetPreviewHolder(); }

// --- closing -------------------------------------------------------------------------------------------------------

void EncyclopediaBrowser::teardown() {
  shell().clearEvents();
  // Runs while the lists, rows and parts are still in place, so a browser can use them in closing.
  closeOwn();
  resetSelectedEnemyHolder();
  resetIconHolder();
  resetPreviewHolder();
  resetRecursiveProperty();
  if (m_icons) m_icons->clear();
  if (m_tooltip) m_tooltip->destroy();
  m_tooltip.reset();
  m_original.clear();
  m_shown.clear();
  // Keeps the pager in step with the emptied list.
  m_pager.show(0);
  // The resets above work on the parts, so the art is emptied last.
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw
