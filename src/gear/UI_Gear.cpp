/*
 * Shows the character's owned gear page by page, tab by tab, and fills the slots through a chain
 * that loads one icon movie at a time. A tab, page or start-up change ends in redraw, which clears
 * the slots, sets the counters and calls loadSwf; the loader's event comes back through
 * onIconLoaded, and drawSlot fills the slot and calls loadSwf for the next entry. The chain's
 * state is itemIndex (place in selectedCategory), itemCount (slot), itemLoading (end of the page)
 * and iconLoadItem (serial awaited). An entry whose movie is gone leaves the list through
 * onItemLoadError, and the chain carries on in the same slot. The constructor must have the queue
 * and the lists ready before initUI, which starts the first chain.
 */
#include "gear/UI_Gear.h"

#include <algorithm>
#include <cctype>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/ItemFolder.h"
#include "com/utils/Log.h"
#include "components/GearSlots.h"
#include "components/HoverFrames.h"
#include "components/ItemTooltip.h"
#include "components/LoadoutKit.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "platform/widgets/ColorPicker.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(UI_Gear::NAME, UI_Gear);

namespace {

// The slots' own parts are read from each slot; the colour pickers replace the marks `cPicker1` and `cPicker2`.
// clang-format off
constexpr auto PARTS = gear::slotsThen<10>({
  { "mcWeapon", Screen::Clip, Screen::REQUIRED },
  { "mcSet", Screen::Clip, Screen::REQUIRED },
  { "mcBackItem", Screen::Clip, Screen::REQUIRED },
  { "mcAccessory", Screen::Clip, Screen::REQUIRED },
  { "mcEssentials", Screen::Clip, Screen::REQUIRED },
  { "mcMaterials", Screen::Clip, Screen::REQUIRED },
  { "mcItems", Screen::Clip, Screen::REQUIRED },
  { "mcHairstyle", Screen::Clip, Screen::REQUIRED },
  { "mcColor", Screen::Clip, Screen::REQUIRED },
  { "mcFavorite", Screen::Clip, Screen::OPTIONAL },       // without it there is no favourites tab
  { "btn_prev", Screen::Object, Screen::REQUIRED },
  { "btn_next", Screen::Object, Screen::REQUIRED },
  { "txt_page", Screen::Text, Screen::REQUIRED },
  { "txt_goToPage", Screen::Text, Screen::REQUIRED },
  { "btn_to_page", Screen::Object, Screen::REQUIRED },
  { "sortMC", Screen::Clip, Screen::REQUIRED },
  { "sortMC.btn_sort", Screen::Holder, Screen::REQUIRED },
  { "sortMC.sort_list", Screen::Holder, Screen::REQUIRED },  // entries sort_0 .. sort_6, each with `txt`
  { "txt_search", Screen::Text, Screen::REQUIRED },
  { "btn_search", Screen::Object, Screen::REQUIRED },
  { "btn_clearSearch", Screen::Object, Screen::REQUIRED },
  { "btn_filter", Screen::Holder, Screen::REQUIRED },
  { "btn_filter.filter_on", Screen::Object, Screen::REQUIRED },
  { "btn_filter.filter_off", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_unequip", Screen::Object, Screen::REQUIRED },
  { "btn_clear", Screen::Object, Screen::REQUIRED },
  { "btn_appearance", Screen::Object, Screen::REQUIRED },
  { "char_mc", Screen::Holder, Screen::REQUIRED },
  { "colorMC0", Screen::Holder, Screen::REQUIRED },         // hair: cPicker1, cPicker2, resetColor
  { "colorMC0.resetColor", Screen::Object, Screen::REQUIRED },
  { "colorMC1", Screen::Holder, Screen::REQUIRED },         // skin: cPicker1 body, cPicker2 face, resetColor
  { "colorMC1.resetColor", Screen::Object, Screen::REQUIRED },
  { "btn_sell_mode", Screen::Object, Screen::OPTIONAL },
  { "btn_sell_mode.tick", Screen::Object, Screen::OPTIONAL },
  { "btn_preset", Screen::Object, Screen::OPTIONAL },
  { "presetMC", Screen::Holder, Screen::OPTIONAL },
});
// clang-format on
DW_REGISTER_PARTS(UI_Gear::NAME, PARTS);

using gear::CLICK;
using gear::OUT;
using gear::OVER;

using gear::prefixOf;

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// A worn id as the lists hold it: "%s" stands for the gender digit.
std::string worn(const std::string& id) { return OwnedList::withGender(id, Character::character_gender); }

// Matches the word anywhere in the id, not just as its prefix. drawSlot gives such items no equip
// button and no click on the slot, so an id that newly matches here can no longer be previewed or
// worn from the page.
bool stackableId(std::string_view id) {
  return contains(id, "material") || contains(id, "essential") || contains(id, "item");
}

std::string lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 become where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

using loadout::child;

// Replaces the object's whole colour transform: with dark false a fresh one is set, which undoes
// an earlier dimming.
void dim(DisplayObject& object, bool dark) {
  ColorTransform t;
  if (dark) t.redMultiplier = t.greenMultiplier = t.blueMultiplier = UI_Gear::DIM;
  object.setColorTransform(t);
}

// A missing movie (or one the loader was refused) is gone for good; anything else may pass.
bool missingMovie(const platform::LoaderItem& item) {
  // onIconLoaded drops an entry from the lists when this is true and draws it without its picture
  // when it is false, so only lasting failures belong here. A timeout or a server error gives
  // false.
  return item.refused || item.status == 404 || item.status == 410 || contains(item.error, "No such file");
}

}  // namespace

// --- rules of the lists --------------------------------------------------------------------------------------------

std::vector<std::string> UI_Gear::sortItems(const std::vector<std::string>& entries) {
  // The worn item goes to the front and the rest keep their order. The early return also protects
  // the front() calls below, which are undefined on an empty vector.
  if (entries.empty()) return entries;
  const std::string firstKind = prefixOf(entries.front());
  // Either placeholder is enough to leave both kinds of list alone: with back_00 worn, the
  // accessory list keeps its order too, even if a real accessory is worn.
  if ((Character::character_back_item == "back_00" || Character::character_accessory == "accessory_00") &&
      (firstKind == "back" || firstKind == "accessory"))
    return entries;
  // Worn ids can carry "%s" for the gender, so they are resolved first; compared raw they would
  // never equal the ids in the lists.
  const std::string equipped[] = { worn(Character::character_weapon), worn(Character::character_back_item),
                                   worn(Character::character_accessory), worn(Character::character_set),
                                   worn(Character::character_hair) };
  // With nothing worn in the list the first entry stays head, and the order does not change.
  std::string head = entries.front();
  for (const std::string& entry : entries) {
    const std::string_view id = OwnedList::entryId(entry);
    // Only the id part is compared, so a count after the colon does not matter. The search stops
    // at the first match, which in the mixed favourites list means that a single worn item moves
    // up.
    if (std::any_of(std::begin(equipped), std::end(equipped), [&](const std::string& e) { return e == id; })) {
      head = entry;
      break;
    }
  }
  // Entries equal to the head are skipped, so its duplicates collapse into one: a, b, c, b with b
  // worn becomes b, a, c. Duplicates of other entries stay.
  std::vector<std::string> out { head };
  for (const std::string& entry : entries)
    if (entry != head) out.push_back(entry);
  return out;
}

// Turns an id's prefix into the word that the tabs use as indicator, so that kindOf gives the same
// words on the favourites tab as on the others.
std::string UI_Gear::getItemTypeFromId(std::string_view id) {
  const std::string prefix = prefixOf(id);
  if (prefix == "wpn") return "weapon";
  if (prefix == "item") return "consumable";
  return prefix;  // set, back, accessory, hair, material, essential and anything else stay as they are
}

std::string UI_Gear::getAssetPath(std::string_view id) { return std::string(itemFolder(prefixOf(id))); }

std::string UI_Gear::sourceKey(std::string_view name) {
  std::string key(name);
  // Only the first space is removed: "Big Red Box" becomes "bigred box".
  if (auto space = key.find(' '); space != std::string::npos) key.erase(space, 1);
  return lower(std::move(key));
}

std::string UI_Gear::sortTooltip(int index) {
  // Index 0 and indexes outside the list both read "all", so the array is never read out of range.
  const std::string word = index <= 0 || index >= static_cast<int>(sortListArray.size())
                               ? "all"
                               : lower(std::string(sortListArray[static_cast<size_t>(index)]));
  return "Showing " + word + " items";
}

// --- the tabs ------------------------------------------------------------------------------------------------------

const std::array<UI_Gear::TabInfo, 10>& UI_Gear::tabs() const {
  // The rows must stand in the order of tabButton, because changeCategory uses one index for both.
  // A null list marks the colour tab, a null owned text the favourites, which are read from their
  // own text, and a null equipped pointer a tab where nothing is worn. The lists are member
  // pointers, so this one static table can serve every instance.
  static const std::array<TabInfo, 10> table { {
      { "mcWeapon", "weapon", &UI_Gear::weaponArray, &Character::character_weapon, &Character::character_weapons,
        "wpn" },
      { "mcSet", "set", &UI_Gear::setArray, &Character::character_set, &Character::character_sets, "set" },
      { "mcBackItem", "back", &UI_Gear::backArray, &Character::character_back_item, &Character::character_back_items,
        "back" },
      { "mcAccessory", "accessory", &UI_Gear::accArray, &Character::character_accessory,
        &Character::character_accessories, "accessory" },
      { "mcEssentials", "essential", &UI_Gear::essentialArray, nullptr, &Character::character_essentials, "essential" },
      { "mcMaterials", "material", &UI_Gear::materialArray, nullptr, &Character::character_materials, "material" },
      { "mcItems", "consumable", &UI_Gear::consumableArray, nullptr, &Character::character_consumables, "consumable" },
      { "mcHairstyle", "hair", &UI_Gear::hairArray, &Character::character_hair, &Character::character_hairs, "hair" },
      { "mcColor", "", nullptr, nullptr, nullptr, "" },
      { "mcFavorite", "favorite", &UI_Gear::favoriteArray, nullptr, nullptr, "" },
  } };
  return table;
}

const UI_Gear::TabInfo* UI_Gear::tabOf(std::string_view indicator) const {
  // The colour tab's indicator is empty, so an empty indicator must match nothing; otherwise it
  // would find that row, whose pointers are null.
  for (const TabInfo& tab : tabs())
    if (!indicator.empty() && tab.indicator == indicator) return &tab;
  return nullptr;
}

// The pointer leads to the character's own field, so a write through it changes what the character
// wears. Kinds that are not worn give null, which callers must check.
std::string* UI_Gear::equippedOfKind(std::string_view kind) {
  if (kind == "weapon") return &Character::character_weapon;
  if (kind == "set") return &Character::character_set;
  if (kind == "back") return &Character::character_back_item;
  if (kind == "accessory") return &Character::character_accessory;
  if (kind == "hair") return &Character::character_hair;
  return nullptr;
}

std::vector<std::string> UI_Gear::ownedEntries(const std::string& owned) const {
  // As the lists arrive: the empty text is one empty entry, which draws nothing and is dropped.
  std::vector<std::string> entries = OwnedList::split(owned);
  if (entries.empty()) entries.emplace_back();
  return entries;
}

std::string UI_Gear::kindOf(std::string_view id) const {
  // The favourites mix kinds, so there the kind comes from the id; on the other tabs the indicator
  // is the kind.
  return tabIndicator == "favorite" ? getItemTypeFromId(id) : tabIndicator;
}

// --- start ---------------------------------------------------------------------------------------------------------

UI_Gear::UI_Gear(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
  m_tooltip = ToolTip::getInstance();
  if (auto* assets = shell.platformServices().assets) {
    // Without an asset service m_loaderSwf stays null, and loadSwf then draws the slots without
    // pictures.
    m_loaderSwf = assets->createUniqueQueue(LOADER_CONNECTIONS, "gear");
    m_completeToken =
        m_loaderSwf->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                                   if (e.item) onIconLoaded(e.item->key, false, false);
                                 }));
    m_errorToken =
        m_loaderSwf->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                                   if (e.item) onIconLoaded(e.item->key, true, missingMovie(*e.item));
                                 }));
  }
  // These lists must be filled before initUI, which copies weaponArray. The colour tab has no list
  // to fill, and the favourites are not padded with an empty entry as the owned lists are.
  for (const TabInfo& tab : tabs()) {
    if (!tab.list) continue;
    this->*tab.list = tab.owned ? sortItems(ownedEntries(*tab.owned))
                                : sortItems(OwnedList::split(Character::character_item_favorites));
  }
  // The pickers stand where the art marks them.
  for (int panel = 0; panel < 2; ++panel)
    for (int index = 1; index <= 2; ++index) {
      auto holder = part<DisplayObjectContainer>(panel == 0 ? "colorMC0" : "colorMC1");
      const std::string name = "cPicker" + std::to_string(index);
      auto mark = holder->getChildByName(name);
      auto control = std::dynamic_pointer_cast<platform::ColorPicker>(mark);
      // A real picker already in the art is kept; any other mark only lends its position and is
      // then removed, so that the name is not held by two children.
      if (!control) {
        control = std::make_shared<platform::ColorPicker>();
        control->setName(name);
        if (mark) {
          control->setX(mark->x());
          control->setY(mark->y());
          mark->removeFromParent();
        }
        holder->addChild(control);
      }
      control->setEditable(true);
      // Panel and index fold into one array: colorMC0 takes 0 and 1, colorMC1 takes 2 and 3.
      // picker() uses the same formula, so the two must change together.
      m_pickers[static_cast<size_t>(panel * 2 + index - 1)] = control;
    }
  positionFavoriteTab();
  initButton();
  // Comes last because its redraw already starts loading icons.
  initUI();
}

size_t UI_Gear::pendingItemLoads() const {
  // Counts just the previews and equips still on their way; page icons share m_pending but are
  // left out.
  return static_cast<size_t>(
      std::count_if(m_pending.begin(), m_pending.end(), [](const auto& p) { return !p.second.icon; }));
}

UI_Gear::~UI_Gear() {
  if (m_loaderSwf) AssetsLoader::releaseLoader(m_loaderSwf);
}

std::shared_ptr<MovieClip> UI_Gear::slot(int index) const {
  // An index outside the page gives null rather than a lookup of a part that is not there; the
  // tooltip handlers rely on this.
  return index >= 0 && index < PAGE_SIZE ? part<MovieClip>("item_" + std::to_string(index)) : nullptr;
}

std::shared_ptr<platform::ColorPicker> UI_Gear::picker(int panel, int index) const {
  if (panel < 0 || panel > 1 || index < 1 || index > 2) return nullptr;
  return m_pickers[static_cast<size_t>(panel * 2 + index - 1)];
}

std::shared_ptr<DisplayObjectContainer> UI_Gear::doll() const { return part<DisplayObjectContainer>("char_mc"); }

void UI_Gear::positionFavoriteTab() {
  auto favorite = part<MovieClip>("mcFavorite");
  auto weapon = part<MovieClip>("mcWeapon"), set = part<MovieClip>("mcSet"), materials = part<MovieClip>("mcMaterials");
  if (!favorite) return;
  // Makes room for the favourites tab by moving the first six tabs one step left. With weapon at
  // 100, set at 140 and materials at 300, the step is 40: materials goes to 260 and the favourites
  // take 300. Both values are read before the loop, since it moves these very tabs.
  const double spacing = set->x() - weapon->x();
  const double place = materials->x();
  for (int i = 0; i <= 5; ++i) {
    auto tab = part<MovieClip>(tabButton[static_cast<size_t>(i)]);
    tab->setX(tab->x() - spacing);
  }
  favorite->setX(place);
  favorite->gotoAndStop(1);
  GF::stopAll(favorite.get());
}

void UI_Gear::wireHover(const std::shared_ptr<MovieClip>& clip) {
  const HoverFrames look = hoverFrames(clip);
  wire(clip, look.over, OVER);
  wire(clip, look.out, OUT);
}

void UI_Gear::initButton() {
  for (size_t i = 0; i < tabButton.size(); ++i) {
    auto tab = part<MovieClip>(tabButton[i]);
    // The favourites tab is optional in the art, so its clip may be null.
    if (!tab) continue;
    tab->gotoAndStop(1);
    wire(tab, [this, i] { changeCategory(static_cast<int>(i)); });
    wireHover(tab);
  }
  wire("btn_prev", [this] { changePage(false); });
  wire("btn_next", [this] { changePage(true); });
  wire("btn_to_page", [this] { goToPage(); });
  wire("btn_close", [this] { closePanel(); });
  wire("btn_unequip", [this] { unEquipItem(); });
  wire("btn_clear", [this] { clearPreview(); });
  wire("btn_appearance", [this] { openAppearance(); });
  wire("sortMC.btn_sort", [this] { openSortList(); });
  wire("btn_search", [this] { searchItem(); });
  wire("btn_clearSearch", [this] { clearSearch(); });
  wire("btn_filter", [this] { handleSearchFilter(); });
  wire("btn_sell_mode", [this] { toggleSellMode(); });
  wire("btn_preset", [this] { getPresetData(); });
  Tolvenhart::showDynamicTooltip(part("btn_filter.filter_on"), "Search by description");
  Tolvenhart::showDynamicTooltip(part("btn_filter.filter_off"), "Search by name");
  updateSortTooltip();
}

void UI_Gear::initUI() {
  dressDoll();
  for (auto name : { "presetMC", "btn_sell_mode.tick", "colorMC0", "colorMC1", "btn_unequip", "sortMC.sort_list",
                     "btn_filter.filter_on" })
    show(part(name), false);
  sellMode = false;  // its tick is hidden
  auto goTo = part<TextField>("txt_goToPage");
  // Digits only, so goToPage never gets a sign or letters from the player's typing.
  goTo->setRestrict("0-9");
  // Sets up the weapon tab by hand, with the same state that changeCategory would give it. Frame 3
  // is the selected look.
  part<MovieClip>("mcWeapon")->gotoAndStop(3);
  currentTab = 0;
  tabIndicator = "weapon";
  selectedCategory = weaponArray;
  equippedItem = worn(Character::character_weapon);
  setTotalPage();
  redraw();
}

// --- tabs and pages ------------------------------------------------------------------------------------------------

void UI_Gear::changeCategory(int tabIndex) {
  // Ignored while the icon chain runs; isLoading falls only when loadSwf reaches the end of the
  // page.
  if (isLoading || tabIndex < 0 || tabIndex >= static_cast<int>(tabButton.size())) return;
  for (size_t i = 0; i < tabButton.size(); ++i)
    if (auto tab = part<MovieClip>(tabButton[i])) tab->gotoAndStop(static_cast<int>(i) == tabIndex ? 3 : 1);
  const TabInfo& tab = tabs()[static_cast<size_t>(tabIndex)];
  currentTab = tabIndex;
  // The colour tab has no list, so selectedCategory, tabIndicator and equippedItem keep the values
  // of the tab before it, and the two visibility choices below still follow that tab.
  if (tab.list) {
    // This is a copy. Removing an entry from it does not touch the tab's own list, which is why
    // removeUnavailableItem updates both.
    selectedCategory = this->*tab.list;
    tabIndicator = std::string(tab.indicator);
    equippedItem = tab.equipped ? worn(*tab.equipped) : std::string();
  }
  show(part("btn_unequip"), tabIndicator == "accessory" || tabIndicator == "back");
  const bool noSort = tabIndicator == "essential" || tabIndicator == "material" || tabIndicator == "consumable" ||
                      tabIndicator == "hair" || tabIndicator == "favorite";
  show(part("sortMC"), !noSort);
  // Leaves before the page is reset and redrawn, since there are no items to page through here.
  if (tabIndex == COLOR_TAB) return openColorTab();
  show(part("colorMC0"), false);
  show(part("colorMC1"), false);
  // Must come before redraw, which works out the first entry to draw from currentPage.
  currentPage = 1;
  selectedSort = 0;
  updateSortTooltip();
  setTotalPage();
  redraw();
}

void UI_Gear::setTotalPage() {
  const int length = static_cast<int>(selectedCategory.size());
  // Division rounded up, with at least one page: no entries give 1, PAGE_SIZE entries give 1, and
  // PAGE_SIZE + 1 give 2.
  totalPage = std::max((length + PAGE_SIZE - 1) / PAGE_SIZE, 1);
}

// The lower bound is applied last, so the page is at least 1 whatever totalPage holds.
void UI_Gear::clampCurrentPage() { currentPage = std::max(std::min(currentPage, totalPage), 1); }

void UI_Gear::changePage(bool next) {
  // Like the tabs, the arrows wait for the chain to end. At the first or last page nothing is
  // redrawn.
  if (isLoading) return;
  if (next && totalPage > currentPage)
    ++currentPage;
  else if (!next && currentPage > 1)
    --currentPage;
  else
    return;
  redraw();
}

void UI_Gear::goToPage() {
  const std::string& text = part<TextField>("txt_goToPage")->text();
  if (text.empty()) return;
  const int page = platform::parseInt(text);
  // Zero and pages past the end are ignored and the present page stays. Unlike changePage this
  // does not wait for isLoading: redraw drops the icon still on its way, and its serial would no
  // longer match.
  if (page > totalPage || page <= 0) return;
  currentPage = page;
  redraw();
}

void UI_Gear::redraw() {
  // The order matters: the slots and counters are reset first, then the old icon requests are
  // dropped, and only then does loadSwf ask for a new one. Dropping them after loadSwf would
  // cancel the new chain's own request and leave isLoading set.
  resetIconHolder();
  resetRecursiveProperty();
  updatePageNumber();
  // The icons of the page before are not wanted any more; previews and equips still arrive.
  if (m_loaderSwf)
    for (auto it = m_pending.begin(); it != m_pending.end();) {
      if (!it->second.icon) {
        ++it;
        continue;
      }
      // The queue is told first, because the key belongs to the map entry that the next line
      // erases. An event that still arrives for it finds no entry in m_pending and is ignored.
      m_loaderSwf->remove(it->first);
      it = m_pending.erase(it);
    }
  loadSwf();
}

void UI_Gear::updatePageNumber() {
  part<TextField>("txt_page")->setText(std::to_string(currentPage) + "/" + std::to_string(totalPage));
}

void UI_Gear::resetRecursiveProperty() {
  // itemLoading is the index one past the page's last entry, cut to the list's length. For page 2
  // of a list of PAGE_SIZE + 3 entries the chain runs from PAGE_SIZE up to, but not including,
  // PAGE_SIZE + 3.
  itemLoading = std::min(currentPage * PAGE_SIZE, static_cast<int>(selectedCategory.size()));
  itemIndex = (currentPage - 1) * PAGE_SIZE;
  itemCount = 0;
}

void UI_Gear::wireSlot(const DisplayObjectPtr& target, std::function<void()> handler, std::string_view type) {
  // Slot handlers have a Wiring of their own, made on first use, so that resetIconHolder can drop
  // them together without touching the tabs and buttons. Without that each redraw would add
  // another set, holding the ids of older pages.
  if (!m_slotWiring && !destroyed()) m_slotWiring = std::make_unique<Wiring>(*this);
  if (m_slotWiring) m_slotWiring->wire(target, std::move(handler), type);
}

void UI_Gear::resetIconHolder() {
  for (auto& clip : m_pageClips) {
    GF::stopAll(clip.get());
    GF::removeAllChild(clip.get());
    clip->removeFromParent();
  }
  m_pageClips.clear();
  m_slotWiring.reset();
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto s = slot(i);
    if (auto holder = child<DisplayObjectContainer>(s, "iconMc.iconHolder")) holder->removeChildren();
    // Each slot starts dark, hidden and locked; drawSlot lifts this where the character's level is
    // high enough.
    dim(*s, true);
    s->gotoAndStop(1);
    s->setVisible(false);
    for (auto name : { "btn_equip", "btn_use", "btn_sell", "emblemMC", "amtTxt", "txt_equipped", "btn_addFavorite",
                       "btn_removeFavorite" })
      show(child(s, name), false);
    show(child(s, "lockMc"), true);
    // Clears the record and the tooltip text kept with it, so that a hover cannot show the item of
    // the page before.
    m_slots[static_cast<size_t>(i)] = SlotData {};
  }
  if (m_tooltip && m_tooltip->parent()) m_tooltip->hide();
}

// --- the icon chain ------------------------------------------------------------------------------------------------

void UI_Gear::loadSwf() {
  isLoading = true;
  // The end of the page or of the list finishes the chain; the second test keeps the index valid
  // if the list has become shorter.
  if (itemIndex >= itemLoading || itemIndex >= static_cast<int>(selectedCategory.size())) {
    // Nothing is awaited any more, so the serial is cleared along with isLoading.
    iconLoadItem = 0;
    isLoading = false;
    return;
  }
  const std::string entry = selectedCategory[static_cast<size_t>(itemIndex)];
  const std::string id(OwnedList::entryId(entry));
  // Each request gets a new serial; onIconLoaded compares it to tell this chain's icon from an
  // older one.
  iconLoadItem = ++m_serial;
  // An id that names no movie file never reaches a path: it is dropped like a missing movie.
  if (!AssetsLoader::isMovieId(id)) return onItemLoadError();
  // Without a queue the slot is drawn at once, and drawSlot calls back here. This ends because
  // each round moves itemIndex on.
  if (!m_loaderSwf) return drawSlot(entry, nullptr, nullptr);
  const std::string path = getAssetPath(id) + "/" + id;
  platform::LoadOptions options;
  // The serial makes the key unique, so a movie asked for twice gives two keys, such as
  // "path/id#7" and "path/id#9", and their events cannot be confused.
  options.key = path + "#" + std::to_string(iconLoadItem);
  // Registered before the queue gets the request, because an event whose key is not in m_pending
  // is thrown away.
  m_pending[options.key] = Pending { iconLoadItem, true, id };
  m_loaderSwf->add(path + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  m_loaderSwf->start();
}

void UI_Gear::onIconLoaded(const std::string& key, bool failed, bool missing) {
  auto it = m_pending.find(key);
  if (it == m_pending.end()) return;
  // A copy, since erasing the entry ends the life of what the iterator points to.
  const Pending pending = it->second;
  m_pending.erase(it);
  // The bytes are taken before the item is removed from the queue. A failed load has none to take.
  std::string bytes = failed ? std::string() : m_loaderSwf->takeContent(key);
  m_loaderSwf->remove(key);
  std::shared_ptr<platform::movie::Movie> movie;
  if (!failed) {
    // A movie that arrives but cannot be read leaves movie null while failed is false, so a page
    // icon goes on to completeIcon and is dropped from the lists like a missing one.
    auto loaded = platform::movie::Movie::load(bytes);
    if (loaded)
      movie = loaded.movie;
    else
      Log::warning(this, "onIconLoaded", pending.id + " is unreadable: " + loaded.error);
  }
  if (!pending.icon) {
    if (!movie) return;  // a preview or equip whose movie cannot be had shows nothing
    // Each movie gets its own class space under the application's, so names defined in one item's
    // movie do not meet those of another.
    auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
    classes->addMovie(movie);
    return onItemPreviewed(pending.id, pending.equip, movie->makeRoot(), classes);
  }
  if (pending.serial != iconLoadItem) return;  // a chain that a redraw superseded
  if (failed && !missing) {
    // The movie may come next time: the item keeps its place and is drawn without its picture.
    const std::string entry = selectedCategory[static_cast<size_t>(itemIndex)];
    return drawSlot(entry, nullptr, nullptr);
  }
  completeIcon(movie);
}

void UI_Gear::completeIcon(const std::shared_ptr<platform::movie::Movie>& movie) {
  if (!movie) return onItemLoadError();
  auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  classes->addMovie(movie);
  auto root = movie->makeRoot();
  auto icon = GF::getContentChild(root.get(), "icon", classes.get());
  // A movie without an icon counts as unavailable, and its entry is removed.
  if (!icon) return onItemLoadError();
  drawSlot(selectedCategory[static_cast<size_t>(itemIndex)], icon, root);
}

void UI_Gear::drawSlot(const std::string& entry, DisplayObjectPtr icon, const std::shared_ptr<MovieClip>& root) {
  auto s = slot(itemCount);
  const size_t slotIndex = static_cast<size_t>(itemCount);
  const std::string id(OwnedList::entryId(entry));
  // The icon is null when there is no queue or the load failed for now; the slot then gets its
  // texts and buttons all the same.
  if (icon) {
    GF::stopAll(icon.get());
    if (auto holder = child<DisplayObjectContainer>(s, "iconMc.iconHolder")) holder->addChild(icon);
    // m_pageClips is what resetIconHolder stops, empties and detaches, so each clip taken from a
    // page's movie has to be entered here.
    m_pageClips.push_back(icon);
  }
  s->gotoAndStop(1);
  s->setVisible(true);
  const std::string kind = kindOf(id);
  // The gear parts of the movie are not shown; they are stopped and go with the page.
  if (root && (kind == "weapon" || kind == "back" || kind == "hair" || kind == "set")) {
    std::vector<std::string_view> names;
    if (kind == "weapon") names = { "weapon" };
    if (kind == "back") names = { "back_item" };
    if (kind == "hair") names = { "hair", "back_hair" };
    if (kind == "set") {
      names.assign(OutfitManager::BODY_PARTS.begin(), OutfitManager::BODY_PARTS.end());
      names.push_back("skirt");
    }
    for (std::string_view name : names)
      if (auto gearPart = root->getChildByName(name)) {
        GF::stopAll(gearPart.get());
        m_pageClips.push_back(gearPart);
      }
  }

  Library::Ptr record = Library::getItemInfo(id);
  if (auto level = child<TextField>(s, "lvlTxt")) level->setText(record->item_level.toString());
  // The count follows a colon in the entry: "id:12" gives quantity 12 and the text "x12". An entry
  // without a colon counts as one, and its amount stays hidden.
  const size_t colon = entry.find(':');
  const int quantity = colon == std::string::npos ? 1 : OwnedList::entryCount(entry);
  if (auto amount = child<TextField>(s, "amtTxt")) {
    amount->setVisible(colon != std::string::npos);
    if (colon != std::string::npos) amount->setText("x" + entry.substr(colon + 1));
  }
  show(child(s, "emblemMC"), record->item_premium.toBoolean());
  auto equipButton = child(s, "btn_equip");
  // An item above the character's level keeps the dark look and the lock that resetIconHolder gave
  // the slot, and its equip button stays hidden.
  if (record->item_level.toInt() <= platform::parseInt(Character::character_lvl)) {
    dim(*s, false);
    show(equipButton, true);
    show(child(s, "lockMc"), false);
  }
  // The entry's own id, not the catalogue's: an item missing from the catalogue has the record "null".
  const bool stackable = stackableId(id);
  // The blocks from here on override one another, so their order counts: stackable hides the
  // buttons, usable shows the use button again, worn hides equip, and sell mode has the last word.
  if (stackable) {
    show(equipButton, false);
    show(child(s, "btn_use"), false);
  }
  if (record->item_usable.toBoolean()) {
    auto use = child(s, "btn_use");
    show(use, true);
    if (use)
      use->setProperty("metaData",
                       Value { { "usable_item", id }, { "item_info", record->toValue() }, { "owned_qty", quantity } });
    wireSlot(use, [this, id, record, quantity] { useItem(id, record, quantity); });
  }
  updateFavoriteButtons(s, id, stackable);
  bool equipped;
  if (tabIndicator == "favorite") {
    // equippedItem is empty on the favourites tab, so each entry is compared with what the
    // character wears of that item's own kind.
    const std::string* own = equippedOfKind(getItemTypeFromId(id));
    equipped = own && worn(*own) == id;
  } else {
    equipped = tabOf(tabIndicator) && tabOf(tabIndicator)->equipped && id == equippedItem;
  }
  if (equipped) {
    show(child(s, "txt_equipped"), true);
    show(equipButton, false);
  }
  if (sellMode) {
    // Sell mode leaves the sell button alone on the slot, whatever the steps above have shown.
    show(equipButton, false);
    show(child(s, "btn_use"), false);
    hideFavoriteButtons(s);
    if (auto sell = child<MovieClip>(s, "btn_sell")) {
      sell->setVisible(true);
      sell->gotoAndStop(1);
      if (auto price = sell->getChild<TextField>("txt_price"))
        price->setText(std::to_string(record->item_sell_price.toInt()));
      sell->setProperty("metaData", Value { { "item_info", record->toValue() }, { "owned_qty", quantity } });
      wireSlot(sell, [this, record, quantity] { openSellConfirmation(record, quantity); });
      const HoverFrames look = hoverFrames(sell);
      wireSlot(sell, look.over, OVER);
      wireSlot(sell, look.out, OUT);
    }
  }
  // The tooltip text is left unset here and built by toolTiponOver on the first hover.
  m_slots[slotIndex] = SlotData { record, prefixOf(id), id, std::nullopt };
  if (equipButton) equipButton->setProperty("metaData", Value { { "id", id } });
  // The handlers need the slot number as it is now; itemCount moves on before they run.
  const int index = itemCount;
  auto mask = child(s, "clickmask");
  wireSlot(
      mask, [this, index] { toolTiponOver(index); }, OVER);
  wireSlot(
      mask, [this, index] { toolTiponOut(index); }, OUT);
  if (!stackable) {
    // A click on the slot loads the item with the equip flag false, for a preview, and the button
    // loads it with true.
    wireSlot(mask, [this, id] { loadItem(id, false); });
    wireSlot(equipButton, [this, id] { loadItem(id, true); });
  }
  // Both counters move before the chain goes on. A dropped entry moves neither, so the next entry
  // takes its place and its slot.
  ++itemIndex;
  ++itemCount;
  loadSwf();
}

void UI_Gear::onItemLoadError() {
  if (itemIndex < static_cast<int>(selectedCategory.size())) {
    const std::string entry = selectedCategory[static_cast<size_t>(itemIndex)];  // a copy: the list changes
    removeUnavailableItem(entry);
  }
  setTotalPage();
  // Dropping the only entry of the last page removes that page. With PAGE_SIZE + 1 entries and
  // page 2 open, PAGE_SIZE remain, totalPage becomes 1, and page 1 is drawn from its first slot.
  // Otherwise only the end of the page is worked out again, and the slots already drawn stay.
  if (currentPage > totalPage) {
    currentPage = totalPage;
    resetIconHolder();
    resetRecursiveProperty();
  } else {
    itemLoading = std::min(currentPage * PAGE_SIZE, static_cast<int>(selectedCategory.size()));
  }
  updatePageNumber();
  loadSwf();
}

void UI_Gear::removeUnavailableItem(const std::string& entry) {
  // Matches the whole entry, count included, and removes each equal one. The list gets shorter
  // every time, so a run of unavailable entries comes to an end.
  std::erase(selectedCategory, entry);
  // A favourite leaves only the list on show; favoriteArray and the character's favourites keep
  // it, so it is tried again when the tab is next opened.
  if (tabIndicator == "favorite") return;
  const TabInfo* tab = tabOf(tabIndicator);
  if (!tab || !tab->owned) return;
  // For the other tabs the entry also leaves the character's owned text, and the tab's list is
  // rebuilt from it. selectedCategory is not rebuilt, so the page keeps its order while the chain
  // runs through it.
  std::vector<std::string> owned = OwnedList::split(*tab->owned);
  std::erase(owned, entry);
  *tab->owned = OwnedList::join(owned);
  this->*tab->list = sortItems(ownedEntries(*tab->owned));
}

// --- tooltips ------------------------------------------------------------------------------------------------------

void UI_Gear::toolTiponOver(int index) {
  auto s = slot(index);
  if (!s) return;
  s->gotoAndStop(2);
  SlotData& data = m_slots[static_cast<size_t>(index)];
  // A slot the chain has not filled has no record, and so no tooltip.
  if (!data.record) return;
  // Built once and kept in the slot until the next reset, so later hovers reuse the text.
  if (!data.tooltip) data.tooltip = itemTooltipText(*data.record, data.kind, data.id);
  if (data.tooltip->empty() || !m_tooltip) return;
  Stage* on = s->stage();
  // Falls back to the shell's stage when the slot is not on one.
  if (!on) on = shell().stage().get();
  if (!on) return;
  m_tooltip->showFollowing(on, Tolvenhart::ITEM_TOOLTIP_WIDTH, *data.tooltip);
}

void UI_Gear::toolTiponOut(int index) {
  if (auto s = slot(index)) s->gotoAndStop(1);
  if (m_tooltip) m_tooltip->hide();
}

}  // namespace dw
