/*
 * Fills a paged grid with catalogue items and tries chosen ones on a figure. A tab's id list goes
 * to the search, whose drawPage hook clears the cells, fills them from the rows and asks the icon
 * chain for the movies; each answer swaps a cell's status label for the icon. A click takes a
 * separate path: a one-item queue loads the movie, and its parts are mounted on the figure only if
 * the movie is complete. The selected tab, the cell ids and the pending preview are shared state,
 * so redrawing a page also cancels a try-on still loading.
 */
#include "encyclopedia/Encyclopedia_Items.h"

#include <algorithm>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/ItemFolder.h"
#include "com/utils/Log.h"
#include "components/SkillScreenKit.h"
#include "encyclopedia/EncyclopediaBrowser.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/EncyTaggerHook.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using skillkit::lower;

DW_REGISTER_SCREEN(Encyclopedia_Items::NAME, Encyclopedia_Items);

namespace {

const PartsTable PARTS =
    PartsTable {
      { "mcWeapon", Screen::Clip },     { "mcHairstyle", Screen::Clip },
      { "mcSet", Screen::Clip },        { "mcBackItem", Screen::Clip },
      { "mcAccessory", Screen::Clip },  { "mcMaterials", Screen::Clip },
      { "mcEssentials", Screen::Clip }, { "char_name", Screen::Text },
      { "char_mc", Screen::Holder },    { "btn_close" },
    }
        .numbered("item_", Encyclopedia_Items::PAGE_SIZE, Screen::Clip)
        .add(ency::PAGER_PARTS)
        .add(ency::FILTER_PARTS);
DW_REGISTER_PARTS_UNDER(Encyclopedia_Items::NAME, "panelMC", PARTS);

// What each tab lists and shows: its category word, the catalogue types joined in order, whether set and hair ids
// of the character's gender only, and whether a click tries the item on.
struct Tab {
  std::string_view word;
  std::vector<std::string_view> types;
  bool gendered, preview;
};
// The position in this table is the tab number, so the order must stay the same as that of TABS in
// the header and of TabIndex below.
const Tab TAB_INFO[] = {
  { "weapon", { "wpn" }, false, true },
  { "hair", { "hair" }, true, true },
  { "set", { "set" }, true, true },
  { "back", { "back" }, false, true },
  { "accessories", { "accessory" }, false, false },
  { "material", { "item", "material" }, false, false },
  { "essential", { "essential" }, false, false },
};
// Names the tabs whose items can be tried on; the values index TAB_INFO and must move with its
// rows.
enum TabIndex { WEAPON = 0, HAIR = 1, SET = 2, BACK = 3 };

// Gives null both for a null object and for one that cannot hold children, so callers need a
// single test.
std::shared_ptr<DisplayObjectContainer> container(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(object);
}

void emptyHolder(const DisplayObjectPtr& holder) {
  if (auto c = container(holder)) {
    GF::removeAllChild(c.get());
    c->removeChildren();
  }
}

// A cell whose art lacks the named child is left as it is.
void hideChild(const DisplayObjectPtr& parent, std::string_view name) {
  if (auto c = container(parent))
    if (auto child = c->getChildByPath(name)) child->setVisible(false);
}

// Stops and empties a part shown on the figure and takes it off.
void dropShown(DisplayObjectPtr& shown) {
  // The reference is the caller's own record of the part, so the reset below also clears that
  // record and a second call does nothing.
  if (!shown) return;
  GF::stopAll(shown.get());
  shown->removeFromParent();
  shown.reset();
}

// The kind is the text before the first underscore: "wpn_12" gives "wpn", and an id without an
// underscore is returned whole.
std::string kindOf(std::string_view id) {
  const size_t cut = id.find('_');
  return std::string(cut == std::string_view::npos ? id : id.substr(0, cut));
}

// Colours the part's direct child hook with the colour, a "null" or missing colour leaves it as drawn.
void tint(const DisplayObjectPtr& part, std::string_view hook, const std::optional<uint32_t>& colour) {
  // The test is for the presence of a colour, not its value, so black (0) is still painted.
  auto c = container(part);
  if (!c || !colour) return;
  if (auto child = c->getChildByName(hook)) OutfitManager::paint(child.get(), *colour);
}

}  // namespace

// --- catalogue ------------------------------------------------------------------------------------------------------

std::vector<std::string> Encyclopedia_Items::tabList(int tab, int gender) {
  std::vector<std::string> all;
  // A tab number outside the table gives an empty list rather than reading past its end.
  if (tab < 0 || tab >= static_cast<int>(std::size(TAB_INFO))) return all;
  const Tab& info = TAB_INFO[tab];
  for (std::string_view type : info.types) {
    // Ungendered tabs pass 0 as the gender. For the material tab this runs twice, so the "item"
    // ids come before the "material" ids.
    auto ids = Library::getEncyItemIds(type, info.gendered ? gender : 0);
    all.insert(all.end(), ids.begin(), ids.end());
  }
  return all;
}

std::string Encyclopedia_Items::folderOf(std::string_view id) { return std::string(itemFolder(kindOf(id))); }

std::string Encyclopedia_Items::tooltipFor(const std::string& id, const Value& row, bool staff) {
  static const std::pair<std::string_view, std::string_view> LABELS[] = {
    { "wpn", "Weapon" },           { "back", "Back Item" },        { "set", "Clothes" },
    { "hair", "Hairstyle" },       { "accessory", "Accessories" }, { "material", "Material" },
    { "essential", "Essentials" }, { "item", "Consumables" },
  };
  const std::string kind = kindOf(id);
  std::string_view label;
  for (auto [k, l] : LABELS)
    if (k == kind) label = l;
  // An unknown kind ends here with an empty text, before the row is read.
  if (label.empty()) return "";
  std::string text = platform::getString(row, "item_name");
  if (staff) text += " <font color=\"#aaaaaa\">[" + id + "]</font>";
  text += "\n(" + std::string(label) + ")\n\nLevel " + platform::getString(row, "item_level");
  // Only weapons get the damage line. A level 5 "wpn_12" reads name, "(Weapon)", "Level 5",
  // damage, description; a "back_3" goes from the level straight to the description.
  if (kind == "wpn") text += "\n<font color=\"#ff0000\">Damage: " + platform::getString(row, "item_damage") + "</font>";
  text += "\n\n" + platform::getString(row, "item_description");
  return text;
}

std::string_view Encyclopedia_Items::tabIndicator() const { return TAB_INFO[m_tab].word; }

// --- opening --------------------------------------------------------------------------------------------------------

Encyclopedia_Items::Encyclopedia_Items(main& shell, const Value&)
    : Screen(shell, NAME, Options { .parts = PARTS, .root = "panelMC" }) {
  m_tooltip = ToolTip::getInstance();
  for (int t = 0; t < static_cast<int>(std::size(TABS)); ++t) {
    auto tab = part<MovieClip>(TABS[t]);
    tab->gotoAndStop(1);
    wire(tab, [this, t] { changeCategory(t); });
    // Hovering changes only the tabs that are not selected, so the selected one keeps its frame 3
    // until changeCategory moves it.
    wire(
        tab,
        [this, t] {
          if (t != m_tab) part<MovieClip>(TABS[t])->gotoAndStop(2);
        },
        MouseEvent::MOUSE_OVER);
    wire(
        tab,
        [this, t] {
          if (t != m_tab) part<MovieClip>(TABS[t])->gotoAndStop(1);
        },
        MouseEvent::MOUSE_OUT);
  }
  // A page's icons are asked for at once; the answers for a page drawn since go nowhere.
  m_icons = std::make_unique<IconChain>(shell.platformServices().assets, CONNECTIONS, "encyclopedia_items",
                                        guard([this](const IconChain::Arrival& a) { finishItemIcon(a); }));
  // The hooks read m_tab and the lists when they are called, not now, so one attachment serves all
  // the tabs.
  m_search.attach(
      *this,
      {
          .full = [this] { return m_lists[m_tab]; },
          .matches =
              [](const std::string& entry, const std::string& query, bool description) {
                // An entry may carry a suffix after a colon: "wpn_12:3" is looked up as "wpn_12".
                // Without a colon find gives npos and substr keeps the whole entry.
                const std::string id = entry.substr(0, entry.find(':'));
                const Value row = Library::getItemInfo(id)->toValue();
                return lower(platform::getString(row, description ? "item_description" : "item_name")).find(query) !=
                           std::string::npos ||
                       id == query;
              },
          .drawPage = [this] { drawPage(); },
      });
  wire("btn_close", [this] { destroy(); });
  Tolvenhart::showDynamicTooltip(part("btn_filter.filter_on"), "Search by description");
  Tolvenhart::showDynamicTooltip(part("btn_filter.filter_off"), "Search by name");
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto c = cell(i);
    auto mask = c->getChildByPath("clickMask");
    // Art without a hit area makes the whole cell react instead.
    if (!mask) mask = c;
    wire(mask, [this, i] { loadItem(i); });
    wire(
        mask, [this, i] { toolTiponOver(i); }, MouseEvent::MOUSE_OVER);
    wire(
        mask, [this, i] { toolTiponOut(i); }, MouseEvent::MOUSE_OUT);
  }
  // The staff tagger marks items; a player build has none.
  if (EncyTaggerHook::attach) {
    EncyTaggerHook::attach(shell, art(), "items", [this] { return encyTagId(); });
    // Remembers that a detach is owed. teardown clears it, so the destructor detaches only if
    // teardown has not already done so.
    m_taggerAttached = true;
  }
  // The search starts by name, so the description half of the toggle begins hidden.
  part("btn_filter.filter_on")->setVisible(false);
  // A stickman's figure is not dressed here and m_outfits stays null, which is why teardown tests
  // it.
  if (!Character::is_stickman) {
    m_outfits = OutfitManager::create();
    m_outfits->fillOutfit(part<DisplayObjectContainer>("char_mc"), Character::character_weapon,
                          Character::character_back_item, Character::character_set, Character::character_hair,
                          Character::character_face, Character::character_color_hair, Character::character_color_skin);
  }
  part<TextField>("txt_goToPage")->setRestrict("0-9");
  part<TextField>("char_name")->setText(Character::character_name);
  // Kept as the raw colour strings; previewItem parses them each time a part has to be tinted.
  m_hairColors = Character::character_color_hair;
  m_skinColors = Character::character_color_skin;
  // Must come last: drawing the first page needs the icon chain, the search hooks and the wired
  // cells set up above.
  changeCategory(WEAPON);
}

Encyclopedia_Items::~Encyclopedia_Items() {
  if (m_icons) m_icons->clear();
  if (m_previewQueue) m_previewQueue->clear();
  if (m_taggerAttached && EncyTaggerHook::detach) EncyTaggerHook::detach();
}

Encyclopedia_Items::ClipPtr Encyclopedia_Items::cell(int index) const {
  // An index outside the page gives null instead of asking for a part that is not in the table;
  // index 3 is "item_3".
  return index >= 0 && index < PAGE_SIZE ? part<MovieClip>("item_" + std::to_string(index)) : nullptr;
}

Encyclopedia_Items::ContainerPtr Encyclopedia_Items::iconHolder(int index) const {
  auto c = cell(index);
  return c ? container(c->getChildByPath("iconMc.iconHolder")) : nullptr;
}

int Encyclopedia_Items::pendingIcons() const {
  // An answered cell has its status cleared or set to "No artwork". With twelve cells filled, nine
  // icons in and two without artwork, the result is 1.
  return static_cast<int>(std::count(m_status.begin(), m_status.end(), std::string(LOADING)));
}

// --- tabs and pages -------------------------------------------------------------------------------------------------

void Encyclopedia_Items::changeCategory(int tab) {
  for (int t = 0; t < static_cast<int>(std::size(TABS)); ++t) part<MovieClip>(TABS[t])->gotoAndStop(t == tab ? 3 : 1);
  // Set before the list is shown, because the search's full-list hook reads m_tab.
  m_tab = tab;
  // A tab's list is computed on its first visit and kept until the screen closes.
  auto it = m_lists.find(tab);
  // The gender is read on this first visit only; a later change would not alter a list already
  // kept.
  if (it == m_lists.end()) it = m_lists.emplace(tab, tabList(tab, Character::character_gender)).first;
  m_search.show(it->second);
}

void Encyclopedia_Items::drawPage() {
  // The reset must come first, since loadSwf touches only the cells it fills. A last page of three
  // items leaves the other nine hidden by this call.
  resetIconHolder();
  loadSwf();
}

void Encyclopedia_Items::resetIconHolder() {
  // Drops the pending try-on and the selection with the old page, but what the figure already
  // wears stays on.
  cancelPreview();
  m_selected.clear();
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto c = cell(i);
    emptyHolder(iconHolder(i));
    c->setColorTransform(ColorTransform());
    c->gotoAndStop(1);
    c->setVisible(false);
    for (auto name : { "lockMc", "emblemMC", "amtTxt" }) hideChild(c, name);
    m_cellIds[static_cast<size_t>(i)].clear();
    m_rows[static_cast<size_t>(i)] = nullptr;
    m_tooltips[static_cast<size_t>(i)].clear();
    m_status[static_cast<size_t>(i)].clear();
  }
}

void Encyclopedia_Items::loadSwf() {
  std::vector<std::string> ids;
  for (size_t p = m_pager.first(); p < m_pager.end(); ++p) {
    // Turns a list position into a cell: if the page starts at 12, position 14 goes to cell 2.
    const int s = static_cast<int>(p - m_pager.first());
    std::string id = m_search.shown()[p];
    id = id.substr(0, id.find(':'));
    const Value row = Library::getItemInfo(id)->toValue();
    auto c = cell(s);
    c->gotoAndStop(1);
    c->setVisible(true);
    if (auto level = std::dynamic_pointer_cast<TextField>(c->getChildByPath("lvlTxt")))
      level->setText(platform::getString(row, "item_level"));
    if (auto badge = c->getChildByPath("emblemMC")) badge->setVisible(platform::getBool(row, "item_premium"));
    m_rows[static_cast<size_t>(s)] = row;
    m_cellIds[static_cast<size_t>(s)] = id;
    // The label is set before the icons are requested, so an answer always replaces it and never
    // the reverse.
    itemArtStatus(s, LOADING);
    ids.push_back(id);
  }
  // The ids were pushed in cell order from 0, so an index in this result, like the index of an
  // arrival, is a cell number.
  const std::vector<bool> asked = m_icons->page(0, ids, [](const std::string& id) {
    return folderOf(id) + "/" + id + std::string(AssetsLoader::MOVIE_EXTENSION);
  });
  // No answer will come for an id that was not asked for, so its cell would otherwise stay at
  // "Loading..." and count as pending.
  for (size_t s = 0; s < asked.size(); ++s)
    if (!asked[s]) itemArtStatus(static_cast<int>(s), NO_ARTWORK);
  // The shell's loading state ends once the first page is laid out, without waiting for its icons.
  if (m_firstLoad) {
    shell().loading(false);
    m_firstLoad = false;
  }
}

void Encyclopedia_Items::finishItemIcon(const IconChain::Arrival& arrival) {
  const int s = arrival.index;
  // An index off the page or a cell that holds no item is ignored.
  if (s < 0 || s >= PAGE_SIZE || m_cellIds[static_cast<size_t>(s)].empty()) return;
  const bool failed = arrival.failed;
  // A failed load skips parsing and leaves an empty result, so failed loads, unreadable movies and
  // movies without an icon all meet in the test below.
  auto loaded = failed ? platform::movie::Movie::Result() : platform::movie::Movie::load(arrival.bytes);
  ClipPtr root = loaded ? loaded.movie->makeRoot() : nullptr;
  DisplayObjectPtr icon = root ? GF::getContentChild(root.get(), "icon") : nullptr;
  if (!icon) {
    // Only a movie that arrived but could not be parsed is logged; a failed load or an absent icon
    // just shows in the cell.
    if (!failed && !loaded)
      Log::warning(this, "finishItemIcon", m_cellIds[static_cast<size_t>(s)] + ": " + loaded.error);
    itemArtStatus(s, NO_ARTWORK);
    return;
  }
  // Both are frozen because the icon is about to leave its root and live on in the cell alone.
  GF::freezeArt(root.get());
  GF::freezeArt(icon.get());
  auto holder = iconHolder(s);
  emptyHolder(holder);
  m_status[static_cast<size_t>(s)].clear();
  icon->removeFromParent();
  if (holder) holder->addChild(icon);
}

void Encyclopedia_Items::itemArtStatus(int index, std::string_view text) {
  auto holder = iconHolder(index);
  // Recorded before the holder is tested, so pendingIcons stays right even for a cell whose art
  // has no holder.
  m_status[static_cast<size_t>(index)] = std::string(text);
  if (!holder) return;
  emptyHolder(holder);
  holder->addChild(ency::statusLabel(text, 84));
}

// --- tooltips -------------------------------------------------------------------------------------------------------

void Encyclopedia_Items::toolTiponOver(int index) {
  if (m_cellIds[static_cast<size_t>(index)].empty()) return;
  cell(index)->gotoAndStop(2);
  std::string& cached = m_tooltips[static_cast<size_t>(index)];
  // The text is built on the first hover and kept until the page is reset. An unknown kind yields
  // an empty text, so it is built again on each hover.
  if (cached.empty())
    cached = tooltipFor(m_cellIds[static_cast<size_t>(index)], m_rows[static_cast<size_t>(index)],
                        Character::account_type == 99);
  m_tooltip->showFollowing(shell().stage().get(), TOOLTIP_WIDTH, cached);
}

void Encyclopedia_Items::toolTiponOut(int index) {
  if (auto c = cell(index)) c->gotoAndStop(1);
  m_tooltip->hide();
}

// --- try-on ---------------------------------------------------------------------------------------------------------

void Encyclopedia_Items::cancelPreview() {
  // Affects only the load in progress: the queues in m_displayed and the parts they supply are not
  // touched. Tab -1 means that nothing is pending.
  if (m_previewQueue) m_previewQueue->clear();
  m_previewQueue.reset();
  m_previewKey.clear();
  m_previewTab = -1;
}

void Encyclopedia_Items::loadItem(int index) {
  const std::string id = cellId(index);
  if (id.empty()) return;
  // Recorded before the preview test, so items of tabs without a try-on are selected too.
  m_selected = id;
  if (!TAB_INFO[m_tab].preview) return;
  // A new click replaces the try still loading, so only the latest one can reach the figure.
  cancelPreview();
  auto* assets = shell().platformServices().assets;
  if (!assets || !AssetsLoader::isMovieId(id)) return shell().showMessage(NO_PREVIEW);
  m_previewQueue = assets->createUniqueQueue(1, "encyclopedia_preview");
  m_previewKey = id;
  m_previewTab = m_tab;
  // A plain pointer, used only to compare identity. Capturing the shared pointer in the queue's
  // own listener would make the queue keep itself alive.
  const platform::LoaderQueue* queue = m_previewQueue.get();
  for (auto [kind, failed] : { std::pair { platform::LoaderEventKind::ItemComplete, false },
                               std::pair { platform::LoaderEventKind::Error, true } })
    m_previewQueue->addListener(kind, guard([this, queue, failed = failed](const platform::LoaderEvent& e) {
                                  if (e.item) previewArrived(queue, e.item->key, failed);
                                }));
  platform::LoadOptions options;
  options.key = id;
  options.maxTries = 1;
  m_previewQueue->add(folderOf(id) + "/" + id + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  // Started only after both listeners and the item are in place, so no answer can come before
  // someone listens.
  m_previewQueue->start();
}

void Encyclopedia_Items::previewArrived(const platform::LoaderQueue* queue, const std::string& key, bool failed) {
  // Only the pending load of the selected item counts.
  if (!m_previewQueue || queue != m_previewQueue.get() || key != m_previewKey || key != m_selected) return;
  Loaded movie;
  if (!failed) {
    auto loaded = platform::movie::Movie::load(m_previewQueue->takeContent(key));
    if (loaded) {
      movie.movie = loaded.movie;
      movie.root = loaded.movie->makeRoot();
    }
  }
  // Copied because cancelPreview sets m_previewTab to -1 before the message is chosen.
  const int tab = m_previewTab;
  auto shownQueue = m_previewQueue;
  // A failed try leaves the figure as it was. The outfit message is for a set whose movie loaded
  // but lacks a body part; an unreadable set gets the general one.
  if (!movie.root || !previewItem(movie)) {
    cancelPreview();
    return shell().showMessage(tab == SET && movie.root ? NO_OUTFIT : NO_PREVIEW);
  }
  // This movie now supplies the tab's parts on the figure; the one it replaces is released.
  if (auto old = m_displayed[tab]; old && old != shownQueue) old->clear();
  // Queue and movie are kept for as long as their parts are worn. The old queue is released only
  // now, after previewItem has taken its parts off the figure.
  m_displayed[tab] = shownQueue;
  m_displayedMovies[tab] = movie;
  m_previewQueue.reset();
  m_previewKey.clear();
  m_previewTab = -1;
}

void Encyclopedia_Items::mount(const std::string& mountPath, const DisplayObjectPtr& piece, DisplayObjectPtr& shown) {
  auto holder = container(part<DisplayObjectContainer>("char_mc")->getChildByPath(mountPath));
  // Clears the holder of whatever it shows, including what the figure was first dressed in, and
  // does so even when there is no new piece: a hairstyle without back hair removes the old back
  // hair.
  emptyHolder(holder);
  dropShown(shown);
  if (!piece || !holder) return;
  piece->removeFromParent();
  holder->addChild(piece);
  shown = piece;
}

bool Encyclopedia_Items::previewItem(const Loaded& movie) {
  // Finds direct children of the root only, and gives null for a name that is absent or is not a
  // movie clip.
  auto clipOf = [&](std::string_view name) -> DisplayObjectPtr {
    return std::dynamic_pointer_cast<MovieClip>(movie.root->getChildByName(name));
  };
  // Every test comes before anything on the figure changes.
  const int tab = m_previewTab;
  if (tab == SET) {
    // A set needs every body part. The skirt is not tested, nor is "back_hair" for a hairstyle, so
    // those two are optional.
    for (std::string_view name : OutfitManager::BODY_PARTS)
      if (!clipOf(name)) return false;
  } else if (!clipOf(tab == WEAPON ? "weapon" : tab == BACK ? "back_item" : "hair")) {
    return false;
  }
  GF::muteArt(movie.root.get());
  const auto hair = OutfitManager::parseColours(m_hairColors);
  const auto skin = OutfitManager::parseColours(m_skinColors);
  if (tab == WEAPON) {
    mount("weapon", clipOf("weapon"), m_weapon);
  } else if (tab == BACK) {
    mount("back", clipOf("back_item"), m_back);
  } else if (tab == HAIR) {
    // One movie fills two places, each tinted with both hair colours before it is mounted.
    for (auto [name, mountPath, shown] :
         { std::tuple { "hair", "head.hair", &m_hair }, std::tuple { "back_hair", "back_hair", &m_backHair } }) {
      auto piece = clipOf(name);
      tint(piece, "hair_color_1", hair.first);
      tint(piece, "hair_color_2", hair.second);
      mount(mountPath, piece, *shown);
    }
  } else {
    // The old set's parts come off here, because the loop below hands mount a fresh, empty record
    // for each new part.
    for (auto& shown : m_setParts) dropShown(shown);
    m_setParts.clear();
    for (std::string_view name : OutfitManager::BODY_PARTS) {
      auto piece = clipOf(name);
      tint(piece, "skin_color", skin.first);
      DisplayObjectPtr shown;
      mount(std::string(name), piece, shown);
      m_setParts.push_back(shown);
    }
    // A set without a skirt passes null, which takes off the skirt of the set before it.
    mount("skirt", clipOf("skirt"), m_skirt);
  }
  return true;
}

// --- closing --------------------------------------------------------------------------------------------------------

void Encyclopedia_Items::removeCharMCItems() {
  for (auto* shown : { &m_weapon, &m_back, &m_hair, &m_backHair, &m_skirt }) dropShown(*shown);
  for (auto& shown : m_setParts) dropShown(shown);
  m_setParts.clear();
}

void Encyclopedia_Items::teardown() {
  if (m_taggerAttached && EncyTaggerHook::detach) EncyTaggerHook::detach();
  m_taggerAttached = false;
  Tolvenhart::clearDynamicTooltip(part("btn_filter.filter_on"));
  Tolvenhart::clearDynamicTooltip(part("btn_filter.filter_off"));
  // Tried-on parts leave the figure before the outfit manager is destroyed and before the queues
  // that supplied them are cleared further down.
  removeCharMCItems();
  if (m_outfits) m_outfits->destroy();
  m_outfits.reset();
  resetIconHolder();
  OutfitManager::clearStaticMc();
  if (m_tooltip) m_tooltip->destroy();
  m_tooltip.reset();
  // Cleared but not reset: loadSwf uses the chain without a null test, so the pointer has to stay
  // valid while the search is emptied below.
  if (m_icons) m_icons->clear();
  for (auto& [tab, queue] : m_displayed)
    if (queue) queue->clear();
  m_displayed.clear();
  m_displayedMovies.clear();
  m_lists.clear();
  m_search.show({});
  if (auto figure = part<DisplayObjectContainer>("char_mc")) GF::removeAllChild(figure.get());
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw
