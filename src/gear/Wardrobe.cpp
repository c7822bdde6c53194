/*
 * Runs the item grid of a wardrobe, from the owned lists in Character to equips written into
 * PresetData and the save call. open() builds the five lists, wires the controls and draws the
 * first page. A page is a chain of steps: showPage() clears the cells and sets the indices,
 * loadSwf() asks for one movie, onLoaded() passes it to completeIcon() or onItemLoadError(), and
 * next() starts the following entry until the page ends. m_cells holds what the hover, preview and
 * equip handlers need, and m_chain tells a movie of the current page from one of an abandoned
 * page. An equip changes PresetData first and then redraws, because the tab icon and the sorting
 * read the worn item back from there.
 */
#include "gear/Wardrobe.h"

#include <algorithm>
#include <cctype>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "components/GearSlots.h"
#include "components/LoadoutKit.h"
#include "gear/ArenaPreset.h"
#include "gear/PresetData.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using loadout::brightness;
using loadout::child;
using loadout::lower;

DW_REGISTER_LOADOUT_PAGE(Wardrobe::NAME, Wardrobe);

namespace {

// The shared parts, then the preset's pet figure and skill button.
constexpr auto PARTS = gear::slotsThen<9>(Wardrobe::gridThen({
    { "pet_mc", Screen::Holder, Screen::REQUIRED },
    { "btn_skill", Screen::Object, Screen::REQUIRED },
}));
DW_REGISTER_PARTS(Wardrobe::ART, PARTS);

using gear::CLICK;
using gear::OUT;
using gear::OVER;
// The skirt's slot in OutfitManager::set_mc, directly behind the fourteen body parts at 0 to 13.
constexpr size_t SKIRT = 14;

using gear::prefixOf;

// Null is accepted, so callers can pass the result of a failed cast or child lookup straight in.
void empty(const std::shared_ptr<DisplayObjectContainer>& holder) {
  if (holder) holder->removeChildren();
}

// The two colours of a pair "a|b"; a missing one is "null".
std::pair<std::string, std::string> halves(const std::string& colours) {
  // "A|B" gives A and B, "A" gives A and "null", and an empty string gives "null" twice. The split
  // is at the first bar.
  const size_t bar = colours.find('|');
  if (bar == std::string::npos) return { colours.empty() ? "null" : colours, "null" };
  return { colours.substr(0, bar), colours.substr(bar + 1) };
}

// "null" means no colour, and the part keeps the colour of its art. The part itself may be null,
// since dynamic_cast of a null pointer gives null; a part without a child of the hook's name is
// left as it is.
void tint(DisplayObject* part, std::string_view hook, const std::string& colour) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(part);
  if (!container || colour == "null") return;
  auto target = container->getChildByName(hook);
  if (!target) return;
  // parseColours() takes a pair, so the single colour is padded with "|null" and the first result
  // used.
  if (auto rgb = OutfitManager::parseColours(colour + "|null").first) OutfitManager::paint(target.get(), *rgb);
}

// The item kinds of the tooltip, by id prefix.
std::string_view kindLabel(std::string_view prefix) {
  if (prefix == "wpn") return "(Weapon)";
  if (prefix == "back") return "(Back Item)";
  if (prefix == "set") return "(Clothes)";
  if (prefix == "hair") return "(Hairstyle)";
  if (prefix == "accessory") return "(Accessories)";
  return "";
}

}  // namespace

// --- the lists -----------------------------------------------------------------------------------------------------

const std::array<Wardrobe::Tab, 5>& Wardrobe::tabs() {
  // The row order is the tab index used throughout: it must agree with tabButton, with the field
  // arrays in worn() and wear(), and with the tabIcon numbers in equipItem(). The last column
  // points at the Character strings, so makeList() sees their value at the time of the call and
  // not the one at start-up.
  static const std::array<Tab, 5> table { {
      { "mcHairstyle", "hair", &Wardrobe::hairArray, &Character::character_hairs },
      { "mcSet", "set", &Wardrobe::setArray, &Character::character_sets },
      { "mcBackItem", "back", &Wardrobe::backArray, &Character::character_back_items },
      { "mcWeapon", "weapon", &Wardrobe::weaponArray, &Character::character_weapons },
      { "mcAccessory", "accessories", &Wardrobe::accArray, &Character::character_accessories },
  } };
  return table;
}

// The pet tab has no row here and leaves tabIndicator alone, so after a click on it this still
// returns the item tab whose page is in the grid.
const Wardrobe::Tab* Wardrobe::shownTab() const {
  for (const Tab& tab : tabs())
    if (tab.indicator == tabIndicator) return &tab;
  return nullptr;
}

int Wardrobe::shownTabIndex() const {
  for (size_t i = 0; i < tabs().size(); ++i)
    if (tabs()[i].indicator == tabIndicator) return static_cast<int>(i);
  return -1;
}

std::string Wardrobe::worn(int tab) const {
  // Ordered as the rows of tabs(). An index outside 0 to 4, such as the pet tab's 5, gives an
  // empty string.
  const std::string* fields[] = { &PresetData::preset_hair, &PresetData::preset_set, &PresetData::preset_back,
                                  &PresetData::preset_wpn, &PresetData::preset_acc };
  return tab >= 0 && tab < 5 ? *fields[tab] : std::string();
}

void Wardrobe::wear(int tab, const std::string& id) {
  std::string* fields[] = { &PresetData::preset_hair, &PresetData::preset_set, &PresetData::preset_back,
                            &PresetData::preset_wpn, &PresetData::preset_acc };
  if (tab >= 0 && tab < 5) *fields[tab] = id;
}

std::vector<std::string> Wardrobe::wornFirst(const std::vector<std::string>& entries,
                                             const std::array<std::string, 5>& worn, bool lastMatch) {
  if (entries.size() <= 1) return entries;
  const std::string firstKind = prefixOf(entries.front());
  // Positions 2 and 4 are the worn back item and accessory. One of the two at its "_00" id is
  // enough to leave either kind of list in its order.
  if ((worn[2] == "back_00" || worn[4] == "accessory_00") && (firstKind == "back" || firstKind == "accessory"))
    return entries;
  // -1 means no entry is worn, and the list then goes back unchanged. With entries a, b, a and a
  // worn, lastMatch picks index 2 and gives a, a, b; without it index 0 is picked, the equal entry
  // is skipped and the result is a, b.
  int head = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string_view id = OwnedList::entryId(entries[i]);
    if (std::any_of(worn.begin(), worn.end(), [&](const std::string& w) { return w == id; })) {
      head = static_cast<int>(i);
      if (!lastMatch) break;
    }
  }
  if (head < 0) return entries;
  std::vector<std::string> out { entries[static_cast<size_t>(head)] };
  for (size_t i = 0; i < entries.size(); ++i)
    if (static_cast<int>(i) != head && (lastMatch || entries[i] != out.front())) out.push_back(entries[i]);
  return out;
}

std::vector<std::string> Wardrobe::sortItems(const std::vector<std::string>& entries) {
  return wornFirst(entries,
                   { PresetData::preset_hair, PresetData::preset_set, PresetData::preset_back, PresetData::preset_wpn,
                     PresetData::preset_acc },
                   true);
}

std::vector<std::string> Wardrobe::makeList(const Tab& tab) const {
  // An empty owned list is one empty entry, which draws nothing.
  std::vector<std::string> entries = OwnedList::split(*tab.owned);
  // The placeholder also keeps the page count at 1, where an empty list would give 0.
  if (entries.empty()) entries.emplace_back();
  return sortList(entries);
}

std::string Wardrobe::itemTooltipText(const ItemRecord& record, std::string_view kindPrefix) {
  std::string text = record.item_name.toString() + "<br>" + std::string(kindLabel(kindPrefix)) + "<br><br>Level " +
                     record.item_level.toString();
  // Damage is added for weapons alone; the other kinds go straight from the level to the
  // description.
  if (kindPrefix == "wpn") text += "<br><font color=\"#ff0000\">Damage: " + record.item_damage.toString() + "</font>";
  return text + "<br><br>" + record.item_description.toString();
}

// --- opening -------------------------------------------------------------------------------------------------------

Wardrobe::Wardrobe(main& shell, const std::shared_ptr<MovieClip>& clip, const std::shared_ptr<DisplayObject>& host)
    : LoadoutPlace(clip), Screen(&shell, NAME, clip, PARTS), m_host(host) {
  // The virtual calls that open() makes run this class's own versions here, as is the rule for
  // calls made during construction.
  restorePlace(art());
  makeQueue(shell, "wardrobe");
  open();
}

Wardrobe::Wardrobe(main& shell, std::string_view name, const std::shared_ptr<MovieClip>& clip,
                   std::span<const Part> parts, std::string_view queueName)
    : LoadoutPlace(nullptr), Screen(&shell, name, clip, parts) {
  // open() is left to the derived class: called from here, its virtual calls for the worn items,
  // the sorting and the buttons would reach this class's versions and not the overrides.
  makeQueue(shell, queueName);
}

// The tooltip is fetched before the loader is tested, so it exists without one. With no loader
// m_queue stays null, and loadSwf() then treats each entry as a failed load, which ends the page
// with its cells hidden.
void Wardrobe::makeQueue(main& shell, std::string_view name) {
  m_tooltip = ToolTip::getInstance();
  auto* assets = shell.platformServices().assets;
  if (!assets) return;
  m_queue = assets->createUniqueQueue(LOADER_CONNECTIONS, std::string(name));
  // Success and failure both end in onLoaded(), so either one moves the page on to its next entry.
  m_queue->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                         if (e.item) onLoaded(e.item->key, false);
                       }));
  m_queue->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                         if (e.item) onLoaded(e.item->key, true);
                       }));
}

void Wardrobe::open() {
  // The lists must be filled before initUI(), which takes hairArray as the first page's content.
  for (const Tab& tab : tabs()) this->*tab.list = makeList(tab);
  initButton();
  initUI();
}

Wardrobe::~Wardrobe() {
  // releaseGrid() merely empties the queue; it is given back here. It is null when there was no
  // loader.
  if (m_queue) AssetsLoader::releaseLoader(m_queue);
}

std::shared_ptr<MovieClip> Wardrobe::cell(int index) const {
  return index >= 0 && index < PAGE_SIZE ? part<MovieClip>("item_" + std::to_string(index)) : nullptr;
}

std::shared_ptr<DisplayObjectContainer> Wardrobe::body() const { return part<DisplayObjectContainer>("char_mc"); }

// A hidden cell reports no id, which covers entries still loading, entries that failed and the
// unused cells of a short last page.
std::string Wardrobe::cellId(int index) const {
  auto c = cell(index);
  return c && c->visible() ? m_cells[static_cast<size_t>(index)].id : std::string();
}

void Wardrobe::initButton() {
  for (size_t i = 0; i < tabButton.size(); ++i) {
    auto tab = part<MovieClip>(tabButton[i]);
    tab->gotoAndStop(1);
    // With its children out of mouse handling, the tab clip itself is the target of a click on its
    // icon.
    tab->setMouseChildren(false);
    // The index is captured by value, so each handler keeps its own tab number; 5 is the pet tab.
    wire(tab, [this, i] { changeCategory(static_cast<int>(i)); });
  }
  wire("btn_prev", [this] { changePage(false); });
  wire("btn_next", [this] { changePage(true); });
  wire("btn_to_page", [this] { goToPage(); });
  wire("btn_search", [this] { searchItem(); });
  wire("btn_clearSearch", [this] { clearSearch(); });
  initOwnButtons();
}

void Wardrobe::initOwnButtons() {
  // The clip serves every edit: a preset not in use gets its Use button back.
  show(part("btn_use"), PresetData::preset_id_used != PresetData::preset_id_edit);
  // Close and Save send the same command. The button's name is remembered, and onPresetSaved()
  // uses it to decide whether the wardrobe closes.
  wire("btn_close", [this] { savePreset("btn_close"); });
  wire("btn_skill", [this] { openSkillInventory(); });
  wire("btn_save", [this] { savePreset("btn_save"); });
  wire("btn_use", [this] { usePreset(); });
  part<TextField>("txt_presetName")->setText(PresetData::selected_preset_name);
}

void Wardrobe::initUI() {
  selectedHairColor = Character::character_color_hair;
  selectedSkinColor = Character::character_color_skin;
  // A stickman gets no outfit composer, so m_outfits stays null and later uses have to test it.
  // The composer takes the worn items as weapon, back item, set and hair, the reverse of the tab
  // order.
  if (!Character::is_stickman) {
    m_outfits = OutfitManager::create();
    m_outfits->fillOutfit(body(), worn(3), worn(2), worn(1), worn(0), Character::character_face,
                          Character::character_color_hair, Character::character_color_skin);
  }
  part<TextField>("txt_goToPage")->setRestrict("0-9");
  part<TextField>("txt_title")->setText(Character::character_name + std::string(TITLE_SUFFIX));
  tabIndicator = "hair";
  selectedCategory = hairArray;
  equippedItem = worn(0);
  currentPage = 1;
  setTotalPage();
  // The five item tabs take their icon from worn(). The pet has no entry there, so its tab is
  // drawn by a separate virtual call.
  for (int tab = 0; tab < PET_TAB; ++tab) loadTabIconSwf(tab);
  drawPetTab();
  showPage();
}

void Wardrobe::loadTabIconSwf(int index) {
  auto tab = part<MovieClip>(tabButton[static_cast<size_t>(index)]);
  // The old icon is removed before the new one is requested, so two icons do not pile up in the
  // holder.
  empty(child<DisplayObjectContainer>(tab, "rewardIcon.iconHolder"));
  Tolvenhart::loadItemIcon(tab, worn(index));
}

void Wardrobe::loadPetIconAndBody() {
  // The pet page can outlive this wardrobe and still call in, so the check comes before any part
  // is touched.
  if (destroyed()) return;
  auto holder = part<DisplayObjectContainer>("pet_mc");
  empty(holder);
  empty(part<DisplayObjectContainer>("mcPet.rewardIcon.iconHolder"));
  // Both holders are already empty at this point, so a preset without a pet ends with no icon and
  // no figure. A missing name or a zero id each count as no pet.
  if (PresetData::preset_pet.empty() || PresetData::preset_pet_id == 0) return;
  Tolvenhart::loadItemIcon(part<MovieClip>("mcPet"), PresetData::preset_pet);
  holder->setScaleX(PET_SCALE);
  holder->setScaleY(PET_SCALE);
  Tolvenhart::loadIconSWF("pets", PresetData::preset_pet, holder, IconType(PresetData::preset_pet),
                          !Character::play_items_animation);
}

// --- tabs, pages, search -------------------------------------------------------------------------------------------

void Wardrobe::changeCategory(int index) {
  // Clicks during a page load are dropped before the tab frames change, so the highlighted tab
  // still matches the grid.
  if (isLoading || index < 0 || index >= static_cast<int>(tabButton.size())) return;
  for (size_t i = 0; i < tabButton.size(); ++i)
    part<MovieClip>(tabButton[i])->gotoAndStop(static_cast<int>(i) == index ? 3 : 1);
  // The pet tab gets the selected frame but leaves the list, the page and tabIndicator as they
  // were; the grid goes on showing the earlier item tab.
  if (index == PET_TAB) return openPetInventory();
  const Tab& tab = tabs()[static_cast<size_t>(index)];
  tabIndicator = std::string(tab.indicator);
  // This is a copy, so a search can replace selectedCategory without touching the tab's own list.
  selectedCategory = this->*tab.list;
  equippedItem = worn(index);
  currentPage = 1;
  setTotalPage();
  showPage();
}

// Rounds up: 9 entries give 17 / 9 = 1 page and 10 entries give 18 / 9 = 2.
void Wardrobe::setTotalPage() { totalPage = (static_cast<int>(selectedCategory.size()) + PAGE_SIZE - 1) / PAGE_SIZE; }

void Wardrobe::updatePageNumber() {
  part<TextField>("txt_page")->setText(std::to_string(currentPage) + "/" + std::to_string(totalPage));
}

// Callers set selectedCategory, currentPage and totalPage first. The cells are cleared before the
// indices are reset and the load starts, because a load that fails at once already steps through
// the cells.
void Wardrobe::showPage() {
  resetIconHolder();
  updatePageNumber();
  resetRecursiveProperty();
  loadSwf();
}

void Wardrobe::changePage(bool forward) {
  if (isLoading) return;
  if (forward && currentPage < totalPage)
    ++currentPage;
  else if (!forward && currentPage > 1)
    --currentPage;
  else
    return;
  resetIconHolder();
  updatePageNumber();
  // Keeps the finished movies in the queue from piling up while paging. The isLoading test above
  // means no item of a page is still waiting in the queue when it is emptied.
  if (m_queue && m_queue->itemsLoaded() >= QUEUE_LIMIT) m_queue->removeAll();
  resetRecursiveProperty();
  loadSwf();
}

void Wardrobe::goToPage() {
  const std::string text = part<TextField>("txt_goToPage")->text();
  if (text.empty()) return;
  const int page = platform::parseInt(text);
  // Pages count from 1: with 3 pages, 0 and 4 are ignored. A jump is allowed while a page loads,
  // since resetRecursiveProperty() makes the running load stale.
  if (page > totalPage || page <= 0) return;
  currentPage = page;
  showPage();
}

void Wardrobe::searchItem() {
  const std::string search = lower(part<TextField>("txt_search")->text());
  const Tab* tab = shownTab();
  if (search.empty() || !tab) return;
  std::vector<std::string> found;
  // Searches the tab's full owned list and not the hits on show, so a second search starts afresh.
  // Both sides are lowered, which makes the match ignore case, and the whole entry is kept so that
  // its amount survives.
  for (const std::string& entry : makeList(*tab)) {
    const std::string id = OwnedList::withGender(OwnedList::entryId(entry), Character::character_gender);
    if (lower(Library::getItemInfo(id)->item_name.toString()).find(search) != std::string::npos) found.push_back(entry);
  }
  selectedCategory = sortList(found);
  currentPage = 1;
  setTotalPage();
  showPage();
}

void Wardrobe::clearSearch() {
  part<TextField>("txt_search")->setText("");
  part<TextField>("txt_goToPage")->setText("");
  currentPage = 1;
  // Runs from right to left: the list is rebuilt from Character, stored as the tab's list and then
  // copied as the one on show.
  if (const Tab* tab = shownTab()) selectedCategory = this->*tab->list = makeList(*tab);
  setTotalPage();
  showPage();
}

// --- loading a page ------------------------------------------------------------------------------------------------

void Wardrobe::resetIconHolder() {
  // The same nine clips serve each page, so the listeners of the earlier page must go before new
  // ones are wired to them.
  m_cellWiring.reset();
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto c = cell(i);
    empty(child<DisplayObjectContainer>(c, "iconMc.iconHolder"));
    brightness(*c, DIM);
    c->gotoAndStop(1);
    c->setVisible(false);
    for (auto name : { "btn_equip", "btn_use", "emblemMC", "amtTxt", "txt_equipped" }) show(child(c, name), false);
    // A cell starts dimmed, locked and hidden. completeIcon() shows it and lifts the lock if the
    // character's level allows.
    show(child(c, "lockMc"), true);
    m_cells[static_cast<size_t>(i)] = Cell {};
  }
  if (m_tooltip) m_tooltip->hide();
}

void Wardrobe::resetRecursiveProperty() {
  // itemLoading is the end of the page, one past its last entry. For page 2 of 12 entries it is
  // min(18, 12) = 12 and itemIndex is 9, so entries 9, 10 and 11 go to cells 0, 1 and 2.
  itemLoading = std::min(currentPage * PAGE_SIZE, static_cast<int>(selectedCategory.size()));
  itemIndex = (currentPage - 1) * PAGE_SIZE;
  itemCount = 0;
  // The page before is not wanted any more: its movies still in flight land nowhere.
  ++m_chain;
  if (m_queue)
    for (const auto& [key, chain] : m_pending) m_queue->remove(key);
  m_pending.clear();
}

void Wardrobe::loadSwf() {
  // The one place where a page ends and isLoading is cleared. An empty list gets here at once.
  if (itemIndex >= itemLoading) {
    isLoading = false;
    return;
  }
  isLoading = true;
  const std::string id = OwnedList::withGender(OwnedList::entryId(selectedCategory[static_cast<size_t>(itemIndex)]),
                                               Character::character_gender);
  // An id that names no movie file never reaches a path.
  if (!m_queue || !AssetsLoader::isMovieId(id)) return onItemLoadError();
  platform::LoadOptions options;
  // The request number makes the key unique, so an item listed twice, or asked for again by a
  // redraw, has an m_pending entry of its own.
  options.key = "items/" + id + "#" + std::to_string(++m_requests);
  // Recorded before the queue is told, so that onLoaded() finds the key however soon the movie
  // arrives.
  m_pending[options.key] = m_chain;
  m_queue->add("items/" + id + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  m_queue->start();
}

void Wardrobe::onLoaded(const std::string& key, bool failed) {
  auto it = m_pending.find(key);
  // An unknown key belongs to another kind of load or to a page whose requests were dropped; this
  // class ignores both.
  if (it == m_pending.end()) return onOtherLoad(key, failed);
  const uint64_t chain = it->second;
  m_pending.erase(it);
  std::string bytes = failed ? std::string() : m_queue->takeContent(key);
  // A stale movie must not reach next(): that would advance the indices of the new page and skip
  // one of its entries.
  if (chain != m_chain) return;
  if (failed) return onItemLoadError();
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) {
    Log::warning(this, "onLoaded", key + " is unreadable: " + loaded.error);
    return onItemLoadError();
  }
  completeIcon(loaded.movie);
}

void Wardrobe::completeIcon(const std::shared_ptr<platform::movie::Movie>& movie) {
  // The movie's classes go into a space of their own beneath the application's, and "icon" is
  // looked up there.
  auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  classes->addMovie(movie);
  auto root = movie->makeRoot();
  auto icon = root ? GF::getContentChild(root.get(), "icon", classes.get()) : nullptr;
  // A movie without an icon is handled like a failed load, so the page still goes on.
  if (!icon) return onItemLoadError();
  const size_t at = static_cast<size_t>(itemCount);
  auto c = cell(itemCount);
  const std::string entry = selectedCategory[static_cast<size_t>(itemIndex)];
  Cell& data = m_cells[at];
  data.id = OwnedList::withGender(OwnedList::entryId(entry), Character::character_gender);
  data.kind = prefixOf(data.id);
  data.icon = icon;
  child<DisplayObjectContainer>(c, "iconMc.iconHolder")->addChild(icon);
  c->gotoAndStop(1);
  c->setVisible(true);
  // Detaches the named part from the movie's root so that it can later be put on the body. A
  // missing part gives null, which is kept in the list: for a set, index i must go on matching
  // BODY_PARTS[i].
  auto take = [&](std::string_view name) {
    auto gearPart = root->getChildByName(name);
    if (gearPart) gearPart->removeFromParent();
    return gearPart;
  };
  if (tabIndicator == "weapon") data.itemEquipMC = { take("weapon") };
  if (tabIndicator == "back") data.itemEquipMC = { take("back_item") };
  if (tabIndicator == "hair") {
    data.itemEquipMC = { take("hair") };
    data.backHairMC = take("back_hair");
  }
  if (tabIndicator == "set") {
    for (std::string_view name : OutfitManager::BODY_PARTS) data.itemEquipMC.push_back(take(name));
    data.skirtMC = take("skirt");
  }
  if (!Character::play_items_animation) {
    // The parts were taken off the root and are not children of the icon, so each has to be
    // stopped separately.
    GF::stopAll(icon.get());
    for (const auto& p : data.itemEquipMC)
      if (p) GF::stopAll(p.get());
    for (const auto& p : { data.backHairMC, data.skirtMC })
      if (p) GF::stopAll(p.get());
  }

  data.record = Library::getItemInfo(data.id);
  const ItemRecord& row = *data.record;
  child<TextField>(c, "lvlTxt")->setText(row.item_level.toString());
  // Text after a colon is the owned amount: an entry ending in ":12" shows "x12", and one without
  // a colon hides the field.
  const size_t colon = entry.find(':');
  auto amount = child<TextField>(c, "amtTxt");
  show(amount, colon != std::string::npos);
  if (amount && colon != std::string::npos) amount->setText("x" + entry.substr(colon + 1));
  show(child(c, "emblemMC"), row.item_premium.toBoolean());
  auto equip = child(c, "btn_equip");
  // An item of exactly the character's level is allowed. Above it the cell keeps the dimming, the
  // lock and the hidden equip button set by resetIconHolder().
  if (row.item_level.toInt() <= platform::parseInt(Character::character_lvl)) {
    brightness(*c, 0);
    show(equip, true);
    show(child(c, "lockMc"), false);
  }
  show(child(c, "btn_sell"), false);
  // Comes after the level test because it has to hide the equip button which that test may have
  // shown.
  if (data.id == equippedItem) {
    show(child(c, "txt_equipped"), true);
    show(equip, false);
  }
  // Copied for the handlers: itemCount has moved on by the time one of them runs.
  const int index = itemCount;
  auto mask = child(c, "clickmask");
  wireCell(
      mask, [this, index] { toolTiponOver(index); }, OVER);
  wireCell(
      mask, [this, index] { toolTiponOut(index); }, OUT);
  wireCell(
      mask, [this, index] { previewItem(index); }, CLICK);
  wireCell(
      equip, [this, index] { equipItem(index); }, CLICK);
  next();
}

void Wardrobe::onItemLoadError() {
  // The cell stays hidden and keeps no parts; the next entry takes the next cell.
  m_cells[static_cast<size_t>(itemCount)] = Cell {};
  next();
}

// Both counters move together, also after a failure. Cell k therefore belongs to entry
// (currentPage - 1) * 9 + k, and a failed entry leaves a gap that the later ones do not fill.
void Wardrobe::next() {
  ++itemIndex;
  ++itemCount;
  loadSwf();
}

void Wardrobe::wireCell(const DisplayObjectPtr& target, std::function<void()> handler, std::string_view type) {
  // Made on the first use after a reset. Once the wardrobe is destroyed none is made, and the
  // request is dropped.
  if (!m_cellWiring && !destroyed()) m_cellWiring = std::make_unique<Wiring>(*this);
  if (m_cellWiring) m_cellWiring->wire(target, std::move(handler), type);
}

void Wardrobe::toolTiponOver(int index) {
  auto c = cell(index);
  c->gotoAndStop(2);
  const Cell& data = m_cells[static_cast<size_t>(index)];
  if (!data.record || !m_tooltip) return;
  auto stage = shell().stage();
  if (!stage) return;
  m_tooltip->showFollowing(stage.get(), Tolvenhart::ITEM_TOOLTIP_WIDTH, itemTooltipText(*data.record, data.kind));
}

void Wardrobe::toolTiponOut(int index) {
  cell(index)->gotoAndStop(1);
  if (m_tooltip) m_tooltip->hide();
}

// --- preview and equip ---------------------------------------------------------------------------------------------

void Wardrobe::put(std::string_view holder, const DisplayObjectPtr& gearPart) {
  auto place = std::dynamic_pointer_cast<DisplayObjectContainer>(body()->getChildByPath(holder));
  if (!place) return;
  // The holder is emptied even when there is no new part, so a hairstyle without back hair also
  // removes the back hair of the one before. A path the body lacks is skipped.
  place->removeChildren();
  if (gearPart) place->addChild(gearPart);
}

// Works by the id's prefix and not by the tab on show. An accessory has no branch, so previewing
// one leaves the figure as it is.
void Wardrobe::showOnBody(std::string_view kind, int index) {
  const Cell& data = m_cells[static_cast<size_t>(index)];
  const auto first = [&] { return data.itemEquipMC.empty() ? nullptr : data.itemEquipMC.front(); };
  if (kind == "wpn") put("weapon", first());
  if (kind == "back") put("back", first());
  if (kind == "hair") {
    // With "A|null" the first hook is painted with A and the second keeps its art colour. Front
    // and back hair get the same pair.
    const auto [one, two] = halves(selectedHairColor);
    for (const auto& hairPart : { first(), data.backHairMC }) {
      tint(hairPart.get(), "hair_color_1", one);
      tint(hairPart.get(), "hair_color_2", two);
    }
    put("head.hair", first());
    put("back_hair", data.backHairMC);
    selectedHairMC = first();
    selectedBackHairMC = data.backHairMC;
  }
  if (kind == "set") {
    const std::string skin = halves(selectedSkinColor).first;
    selectedSetMC.assign(OutfitManager::BODY_PARTS.size(), nullptr);
    for (size_t i = 0; i < OutfitManager::BODY_PARTS.size(); ++i) {
      // The list may be shorter than the table of body parts; a place without a part is cleared on
      // the figure.
      const DisplayObjectPtr bodyPart = i < data.itemEquipMC.size() ? data.itemEquipMC[i] : nullptr;
      tint(bodyPart.get(), "skin_color", skin);
      put(OutfitManager::BODY_PARTS[i], bodyPart);
      selectedSetMC[i] = bodyPart;
    }
    put("skirt", data.skirtMC);
  }
}

void Wardrobe::previewItem(int index) {
  const Cell& data = m_cells[static_cast<size_t>(index)];
  if (!data.record) return;
  // Changes the figure alone. PresetData is untouched, so a previewed item is not part of a save.
  showOnBody(data.kind, index);
}

void Wardrobe::equipItem(int index) {
  // A copy, because showPage() at the end empties m_cells while this call is still running.
  const Cell data = m_cells[static_cast<size_t>(index)];
  if (!data.record) return;
  // The cell's own id: an entry the catalogue lacks has the default row, without an id.
  const std::string kind = data.kind;
  const std::string id = data.id;
  auto record = [](OutfitManager::Clips& list, size_t i, const DisplayObjectPtr& p) {
    // Grows the list as far as the slot needs: recording the skirt at 14 in an empty list makes 15
    // places, with null in the others.
    if (list.size() <= i) list.resize(i + 1);
    list[i] = p;
  };
  const auto first = data.itemEquipMC.empty() ? nullptr : data.itemEquipMC.front();
  int tabIcon = -1;
  const bool keep = keepsWornClips;
  if (kind == "wpn") {
    showOnBody(kind, index);
    if (keep) record(OutfitManager::weapon_mc, 0, first);
    tabIcon = 3;
  } else if (kind == "back") {
    showOnBody(kind, index);
    if (keep) record(OutfitManager::back_mc, 0, first);
    tabIcon = 2;
  } else if (kind == "hair") {
    showOnBody(kind, index);
    if (keep) record(OutfitManager::hair_mc, 0, first);
    if (keep && data.backHairMC) record(OutfitManager::hair_mc, 1, data.backHairMC);
    tabIcon = 0;
  } else if (kind == "accessory") {
    tabIcon = 4;
  } else if (kind == "set") {
    showOnBody(kind, index);
    if (keep)
      for (size_t i = 0; i < data.itemEquipMC.size(); ++i) record(OutfitManager::set_mc, i, data.itemEquipMC[i]);
    if (keep && data.skirtMC) record(OutfitManager::set_mc, SKIRT, data.skirtMC);
    tabIcon = 1;
  }
  // wear() has to come first: loadTabIconSwf() reads the icon's id through worn(), and makeList()
  // moves the worn item to the front. The rebuilt list is the full one, so an equip also ends a
  // search. An id of another kind leaves tabIcon at -1, and the page is just redrawn.
  if (tabIcon >= 0) {
    wear(tabIcon, id);
    loadTabIconSwf(tabIcon);
    equippedItem = id;
    if (const Tab* tab = shownTab()) selectedCategory = this->*tab->list = makeList(*tab);
  }
  currentPage = 1;
  setTotalPage();
  showPage();
}

// --- the skill page and the pet page -------------------------------------------------------------------------------

void Wardrobe::openSkillInventory() {
  // The host is held weakly, so the wardrobe does not keep the preset screen alive; when it is
  // gone, or is not an ArenaPreset, the click does nothing.
  auto host = std::dynamic_pointer_cast<ArenaPreset>(m_host.lock());
  if (!host || !host->skillMC) return;
  // The clip shows only with a page on it: a clip without its page has no way back.
  skill_inventoryMC = LoadoutPages::make("SkillInventory", shell(), host->skillMC, shared_from_this());
  if (skill_inventoryMC) host->skillMC->setVisible(true);
}

void Wardrobe::openPetInventory() {
  auto host = std::dynamic_pointer_cast<ArenaPreset>(m_host.lock());
  if (!host || !host->petMC) return;
  if (auto page = LoadoutPages::make("PetInventory", shell(), host->petMC, shared_from_this())) {
    // Replaced only by a page that was really made; onPresetSaved() later looks here for the page
    // whose skill switches it refreshes.
    pet_inventoryMC = page;
    host->petMC->setVisible(true);
  }
}

// --- save and use --------------------------------------------------------------------------------------------------

void Wardrobe::send(Value commandAndArgs, void (Wardrobe::*onReply)(const Reply&)) {
  // The same function receives replies and failures, so each onReply has to test reply.ok() before
  // it changes anything.
  auto handle = [this, onReply](const Reply& r) { (this->*onReply)(r); };
  call(std::string(SERVICE), std::move(commandAndArgs), handle, toHandler(handle, Session::InCommand));
}

void Wardrobe::savePreset(std::string_view button) {
  savedWithButton = std::string(button);
  const std::string name = part<TextField>("txt_presetName")->text();
  // The arguments are positional, so their order is part of the call. The pet goes by its id,
  // while its name in preset_pet serves the drawing.
  send(Value::array({ "savePreset", PresetData::preset_id_edit, name, PresetData::preset_wpn, PresetData::preset_set,
                      PresetData::preset_hair, PresetData::preset_back, PresetData::preset_acc,
                      PresetData::preset_hair_color, PresetData::preset_skill, PresetData::preset_pet_id }),
       &Wardrobe::onPresetSaved);
}

void Wardrobe::askHostToRefetch() {
  if (auto host = std::dynamic_pointer_cast<ArenaPreset>(m_host.lock()); host && !host->destroyed()) host->getData();
}

void Wardrobe::onPresetSaved(const Reply& reply) {
  // On a failure the wardrobe stays open, also when the save came from the close button, so the
  // edits can be sent again.
  if (!reply.ok()) return tell(reply);
  askHostToRefetch();
  PresetData::selected_preset_name = part<TextField>("txt_presetName")->text();
  // The switched-off skills belong to the pet that was saved last, so the comparison must come
  // before the saved id is overwritten. Saving pet 5 after pet 3 clears them; saving pet 5 once
  // more keeps them.
  if (PresetData::preset_pet_saved_id != PresetData::preset_pet_id) PresetData::preset_pet_skills_off = "";
  PresetData::preset_pet_saved_id = PresetData::preset_pet_id;
  if (auto* page = dynamic_cast<PetSkillSwitches*>(pet_inventoryMC.get())) page->refreshSkillToggles();
  // Last, because destroy() runs the teardown, and the steps above still read the name field.
  if (savedWithButton == "btn_close") destroy();
}

void Wardrobe::usePreset() { send(Value::array({ "usePreset", PresetData::preset_id_edit }), &Wardrobe::onPresetUsed); }

void Wardrobe::onPresetUsed(const Reply& reply) {
  if (!reply.ok()) return tell(reply);
  show(part("btn_use"), false);
  askHostToRefetch();
  // With the two ids equal, initOwnButtons() keeps the Use button hidden when this preset is
  // opened again.
  PresetData::preset_id_used = PresetData::preset_id_edit;
}

// --- closing -------------------------------------------------------------------------------------------------------

void Wardrobe::teardown() {
  releaseGrid();
  // The worn clips recorded by equipItem() are static and would otherwise outlive the wardrobe.
  OutfitManager::clearStaticMc();
  if (auto* assets = shell().platformServices().assets)
    if (auto shared = assets->queue("assets")) shared->removeAll();
  savedWithButton.clear();
  // The skill page and the pet page are left open: they close themselves, and a closed pet page still takes
  // refreshSkillToggles() without effect.
}

void Wardrobe::releaseGrid() {
  for (int i = 0; i < PAGE_SIZE; ++i) {
    empty(child<DisplayObjectContainer>(cell(i), "iconMc.iconHolder"));
    m_cells[static_cast<size_t>(i)] = Cell {};
  }
  m_cellWiring.reset();
  for (auto name : tabButton) part<MovieClip>(name)->setButtonMode(false);
  // Null for a stickman, for whom initUI() makes no composer.
  if (m_outfits) m_outfits->destroy();
  m_outfits.reset();
  if (m_tooltip) {
    m_tooltip->hide();
    m_tooltip->destroy();
  }
  m_tooltip.reset();
  if (m_queue) m_queue->removeAll();
  // With the keys gone, a load event that still arrives finds no entry and ends in onOtherLoad().
  m_pending.clear();
  hairArray.clear();
  setArray.clear();
  backArray.clear();
  weaponArray.clear();
  accArray.clear();
  selectedCategory.clear();
  currentPage = totalPage = 1;
  selectedHairColor.clear();
  selectedSkinColor.clear();
  selectedHairMC.reset();
  selectedBackHairMC.reset();
  selectedSetMC.clear();
  // The figure belongs to a clip that is used again, so the items put on it are taken off here.
  for (auto holder : { "weapon", "back", "skirt", "back_hair", "head.hair", "head.face" })
    empty(std::dynamic_pointer_cast<DisplayObjectContainer>(body()->getChildByPath(holder)));
  // The clip is hidden and not removed, ready for the next preset to be edited.
  art()->setVisible(false);
}

}  // namespace dw
