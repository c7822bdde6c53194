/*
 * Lets the player browse owned skills, equip them into a limited set of slots and preview the
 * selected one. The owned skills are sorted into one list per type; the chosen tab or a search
 * picks what goes into m_shown, and loadSwf draws one page of it into the cells. The slots are
 * drawn from m_equipped in the same way. Both ask one icon queue, whose answers come back through
 * iconDone and are matched against what the cell or slot should now hold. Edits stay in m_equipped
 * until teardown writes them to PresetData. Redraws clear the old icons, texts and listeners
 * before asking for new ones.
 */
#include "features/SkillInventory.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Managers/PreviewManager.h"
#include "Managers/Tolvenhart.h"
#include "Panels/SkillScreenKit.h"
#include "Storage/Character.h"
#include "Storage/DefenseSetupRequest.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/GF.h"
#include "features/PresetData.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/movie/Movie.h"
#include "shell/Log.h"
#include "shell/ToolTip.h"

namespace dw {

using namespace platform::display;
using platform::Value;

DW_REGISTER_LOADOUT_PAGE(SkillInventory::NAME, SkillInventory);

namespace {

// Built once, on the first call, and then shared by the registration below and the constructor, so
// the two can't differ. A dotted name such as "preview.skillMc" addresses a child inside another
// part.
const std::vector<Screen::Part>& partsTable() {
  static skillkit::PartsTable table = [] {
    skillkit::PartsTable t;
    t.addNumbered("item_", SkillInventory::CELLS, Screen::Clip);
    t.addNumbered("skill_", SkillInventory::SLOTS, Screen::Clip);
    t.addNumbered("btn_close_slot", SkillInventory::SLOTS, Screen::Object);
    t.addNumbered("element_mc", SkillInventory::TABS, Screen::Clip);
    for (const char* text : { "txt_page", "txt_goToPage", "txt_search" }) t.add(text, Screen::Text);
    t.add("btn_filter", Screen::Holder);
    t.add("skillInfoMC", Screen::Holder);
    t.add("preview", Screen::Holder);
    t.add("preview.skillMc", Screen::Holder);
    for (const char* button : { "btn_prev", "btn_next", "btn_to_page", "btn_search", "btn_clearSearch", "btn_clear",
                                "btn_ResetSkill", "btn_preview", "btn_close", "preview.exitBtn", "preview.replayBtn" })
      t.add(button, Screen::Object);
    return t;
  }();
  return table.parts();
}
DW_REGISTER_PARTS(SkillInventory::ART, partsTable());

std::string str(const Field& f) { return skillkit::text(f); }

using skillkit::join;
using skillkit::lower;
using skillkit::split;

// Returns a reference to the character's own field, not a copy. Any k other than 0 or 1 yields the
// third element, so callers keep k within 0 to 2.
std::string& elementField(int k) {
  return k == 0 ? Character::character_element_1 : k == 1 ? Character::character_element_2 : Character::character_element_3;
}

// Element numbers start at 1, so 3 reads NAMES[2], "Lightning". Numbers outside 1 to 5 get the
// fallback text instead of reading past the array.
std::string_view elementName(int element) {
  constexpr std::string_view NAMES[] = { "Wind", "Fire", "Lightning", "Earth", "Water" };
  return element >= 1 && element <= 5 ? NAMES[element - 1] : "No Element";
}

// A child that the artwork lacks is skipped, so callers need not check for it first.
void show(const DisplayObjectPtr& owner, std::string_view name, bool on) {
  if (auto child = skillkit::child(owner, name)) child->setVisible(on);
}

GlowFilter switchGlow() {
  return CreateFilter::getGlowFilter(Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 } });
}

}  // namespace

// --- opening -------------------------------------------------------------------------------------------------------

SkillInventory::SkillInventory(main& host, const std::shared_ptr<MovieClip>& page, const std::shared_ptr<DisplayObject>&)
    : LoadoutPlace(page), Screen(&host, NAME, page, partsTable()) {
  restorePlace(page);
  ToolTip::getInstance();
  // One callback serves both icon groups; iconDone tells cells from slots by the group it is
  // given. The queue has to exist before initUI, which already requests icons.
  m_icons = std::make_unique<SkillIconQueue>(
      host, ICON_CONNECTIONS, "presetSkills",
      guard([this](SkillIconQueue::Group g, int index, const std::string& id, const DisplayObjectPtr& icon) {
        iconDone(g, index, id, icon);
      }));
  // The type lists must be filled before initUI, which copies the first element's list into
  // m_shown and draws it.
  setOwnedSkillsArray();
  setElementCategory();
  initButton();
  initUI();
  addDefenseSetupButton();
}

SkillInventory::~SkillInventory() = default;

// Collects the ids of each type in a set first, so that sorting the owned skills takes one lookup
// per type. Type numbers start at 1 while the lists start at 0: skills of type 3 land in
// m_lists[2].
void SkillInventory::setOwnedSkillsArray() {
  std::array<std::unordered_set<std::string>, TYPES> members;
  for (int t = 0; t < TYPES; ++t)
    for (auto& id : SkillLibrary::getSkillIds(std::to_string(t + 1))) members[t].insert(id);
  for (auto& list : m_lists) list.clear();
  // The owned text's order, a skill owned twice listed twice; a skill of no listed type is left out.
  for (const std::string& id : split(Character::character_skills))
    for (int t = 0; t < TYPES; ++t)
      if (members[t].count(id)) m_lists[t].push_back(id);
}

// Takes the type number counted from 1. Any other number yields a shared empty list, static so
// that the returned reference stays valid.
const std::vector<std::string>& SkillInventory::typeList(int type) const {
  static const std::vector<std::string> none;
  return type >= 1 && type <= TYPES ? m_lists[type - 1] : none;
}

// The first three tabs stand for the character's own elements, and their frame is the element
// number. The remaining tabs are fixed and react to clicks as a whole clip.
void SkillInventory::setElementCategory() {
  for (int t = 0; t < TABS; ++t) {
    auto tab = part<MovieClip>("element_mc" + std::to_string(t));
    tab->gotoAndStop(1);
    DisplayObjectPtr target = tab;
    if (t < 3) {
      tab->setVisible(false);
      const int element = platform::parseInt(elementField(t));
      // A tab without an element stays hidden and gets no listeners.
      if (element <= 0) continue;
      tab->setVisible(true);
      tab->gotoAndStop(element);
      // Looked up after the jump to the element's frame, so that the listeners and the tooltip go
      // to the child found on that frame.
      target = tab->getChildByName("element");
      if (!target) continue;
      if (auto* c = skillkit::clip(target)) c->gotoAndStop(1);
      Tolvenhart::showDynamicTooltip(target, elementName(element));
    }
    wire(target, [this, t] { changeCategory(t); });
    wire(target, [this, target] { hover(target, true); }, MouseEvent::MOUSE_OVER);
    wire(target, [this, target] { hover(target, false); }, MouseEvent::MOUSE_OUT);
  }
}

void SkillInventory::initButton() {
  wire("btn_clear", [this] { removeAllEquippedSkill(); });
  wire("btn_prev", [this] { changePage(false); });
  wire("btn_next", [this] { changePage(true); });
  wire("btn_to_page", [this] { goToPage(); });
  wire("btn_search", [this] { searchItem(); });
  wire("btn_clearSearch", [this] { onSearchClear(); });
  wire("btn_filter", [this] { handleSearchFilter(); });
  wire("btn_preview", [this] { loadSkillAndPreview(); });
  wire("btn_ResetSkill", [this] { openExternalPanel(); });
  wire("btn_close", [this] { closePanel(); });
  auto filter = part<DisplayObjectContainer>("btn_filter");
  Tolvenhart::showDynamicTooltip(filter->getChildByName("filter_on"), "Search by description");
  Tolvenhart::showDynamicTooltip(filter->getChildByName("filter_off"), "Search by name");
}

// Puts the page into its starting state: overlays hidden, search by name, first page. The slots
// are reset before their icons are requested, because the reset also wipes the marks that show
// what was already asked for.
void SkillInventory::initUI() {
  part("preview")->setVisible(false);
  part("skillInfoMC")->setVisible(false);
  part("btn_preview")->setVisible(false);
  show(part("btn_filter"), "filter_on", false);
  m_isDescription = false;
  part<TextField>("txt_goToPage")->setRestrict("0-9");
  // The first element's list, no tab marked; searches start again from it until a tab is chosen.
  const int element = platform::parseInt(Character::character_element_1);
  m_shown.clear();
  if (element >= 1 && element <= TYPES) {
    m_currentElement = std::string(TYPE_WORDS[element - 1]);
    m_shown = m_lists[element - 1];
  }
  // A working copy of the preset's skills. A saved set longer than the slots is cut, so every
  // index in m_equipped has a slot to stand in.
  m_equipped = split(PresetData::preset_skill);
  if (m_equipped.size() > SLOTS) m_equipped.resize(SLOTS);
  m_currentPage = 1;
  recountPages();
  resetEquippedIconHolder();
  loadEquippedSkills();
  updatePageNumber();
  loadSwf();
}

// --- tabs, pages and search ----------------------------------------------------------------------------------------

void SkillInventory::resetAllElementsTab() {
  for (int t = 0; t < TABS; ++t) {
    auto tab = part<MovieClip>("element_mc" + std::to_string(t));
    if (t < 3) {
      if (auto* c = skillkit::clip(tab->getChildByName("element"))) c->gotoAndStop(1);
    } else {
      tab->gotoAndStop(1);
    }
  }
}

void SkillInventory::changeCategory(int t) {
  // Tab clicks are ignored while cells are still waiting for icons.
  if (m_isLoading || t < 0 || t >= TABS) return;
  resetAllElementsTab();
  auto tab = part<MovieClip>("element_mc" + std::to_string(t));
  int type = 0;
  // Frame 3 marks the chosen tab. An element tab takes its type from the character, so a character
  // whose second element is 4 gets type 4 from tab 1; tabs 3 and 4 map to types 6 and 7.
  if (t < 3) {
    if (auto* c = skillkit::clip(tab->getChildByName("element"))) c->gotoAndStop(3);
    type = platform::parseInt(elementField(t));
  } else {
    tab->gotoAndStop(3);
    type = t == 3 ? 6 : 7;
  }
  if (type >= 1 && type <= TYPES) {
    m_currentElement = std::string(TYPE_WORDS[type - 1]);
    m_shown = m_lists[type - 1];
  } else {
    m_shown.clear();
  }
  m_currentPage = 1;
  recountPages();
  updatePageNumber();
  // The selected skill belongs to the old list, so the card and the preview button go with it.
  // Page turns and searches do not come through here and keep the selection.
  resetSkillDetail();
  loadSwf();
}

// Puts the full list of the current type back into m_shown, undoing an earlier search. With no
// type chosen yet, m_shown is left as it is.
void SkillInventory::setDefaultArray() {
  if (!m_currentElement) return;
  for (int t = 0; t < TYPES; ++t)
    if (TYPE_WORDS[t] == *m_currentElement) m_shown = m_lists[t];
}

// Rounds up: exactly CELLS skills make one page, one more makes two. An empty list still counts as
// one page, so the display reads 1/1 and the current page stays valid.
void SkillInventory::recountPages() {
  m_totalPage = std::max(1, static_cast<int>((m_shown.size() + CELLS - 1) / CELLS));
}

void SkillInventory::updatePageNumber() {
  part<TextField>("txt_page")->setText(std::to_string(m_currentPage) + "/" + std::to_string(m_totalPage));
}

// Stops at both ends instead of wrapping around, and ignores clicks while the page is loading.
void SkillInventory::changePage(bool next) {
  if (m_isLoading) return;
  if (next ? m_currentPage >= m_totalPage : m_currentPage <= 1) return;
  m_currentPage += next ? 1 : -1;
  updatePageNumber();
  loadSwf();
}

void SkillInventory::goToPage() {
  if (m_isLoading) return;
  const std::string typed = part<TextField>("txt_goToPage")->text();
  if (typed.empty()) return;
  const int page = platform::parseInt(typed);
  // A number outside the pages is ignored without a message: with 4 pages, typing 0 or 5 leaves
  // the current page in place.
  if (page > m_totalPage || page <= 0) return;
  m_currentPage = page;
  updatePageNumber();
  loadSwf();
}

// The visibility of filter_on is the switch itself, and m_isDescription copies it. Nothing is
// searched here; the new mode applies from the next search.
void SkillInventory::handleSearchFilter() {
  auto on = part<DisplayObjectContainer>("btn_filter")->getChildByName("filter_on");
  if (!on) return;
  on->setVisible(!on->visible());
  m_isDescription = on->visible();
}

void SkillInventory::searchItem() {
  // Not lower-cased before the check: a text of blanks is a search.
  const std::string query = lower(part<TextField>("txt_search")->text());
  if (query.empty()) return;
  // Each search starts from the full list of the type, not from the previous result, so searching
  // for "fire" and then "wind" does not look for names containing both.
  setDefaultArray();
  std::vector<std::string> found;
  for (const std::string& id : m_shown) {
    auto info = SkillLibrary::getSkillInfo(id);
    if (lower(str(m_isDescription ? info->skill_description : info->skill_name)).find(query) != std::string::npos)
      found.push_back(id);
  }
  m_shown = std::move(found);
  m_currentPage = 1;
  recountPages();
  updatePageNumber();
  loadSwf();
}

// Empties both text fields and returns to the first page of the unfiltered list. The choice
// between name and description search is kept.
void SkillInventory::onSearchClear() {
  part<TextField>("txt_search")->setText("");
  part<TextField>("txt_goToPage")->setText("");
  setDefaultArray();
  m_currentPage = 1;
  recountPages();
  updatePageNumber();
  loadSwf();
}

// --- the cells -----------------------------------------------------------------------------------------------------

std::shared_ptr<MovieClip> SkillInventory::cell(int index) const {
  return index >= 0 && index < CELLS ? part<MovieClip>("item_" + std::to_string(index)) : nullptr;
}
std::shared_ptr<MovieClip> SkillInventory::slot(int index) const {
  return index >= 0 && index < SLOTS ? part<MovieClip>("skill_" + std::to_string(index)) : nullptr;
}
std::string SkillInventory::cellSkill(int c) const { return c >= 0 && c < CELLS ? m_cellSkills[c] : ""; }
std::string SkillInventory::slotSkill(int s) const { return s >= 0 && s < SLOTS ? m_slotSkills[s] : ""; }
std::string SkillInventory::slotTooltip(int s) const { return s >= 0 && s < SLOTS ? m_slotTips[s] : ""; }

// The queue is told to start the group afresh before the cells are emptied. Ids and tooltips are
// wiped too, since iconDone compares the ids and the hover code reuses a stored tooltip.
void SkillInventory::resetIconHolder() {
  m_icons->redraw(SkillIconQueue::Cells);
  for (int c = 0; c < CELLS; ++c) {
    auto clip = cell(c);
    skillkit::clearCell(events(), clip, skillkit::iconHolder(clip));
    m_cellSkills[c].clear();
    m_cellTips[c].clear();
  }
}

// The list chain: the current page's cells, drawn anew; a page, search or tab change drops what was pending.
void SkillInventory::loadSwf() {
  resetIconHolder();
  // Pages count from 1: page 2 starts at index CELLS and ends at 2 * CELLS, or at the list's end
  // if that comes first.
  const int first = (m_currentPage - 1) * CELLS;
  const int end = std::min(m_currentPage * CELLS, static_cast<int>(m_shown.size()));
  // An empty list has nothing to wait for, so it does not lock the tabs and page buttons.
  m_isLoading = first < end;
  m_pageDirty = false;
  // The ids are set before any request goes out, because iconDone accepts an icon only when its
  // cell already holds the same id.
  for (int i = first; i < end; ++i) m_cellSkills[i - first] = m_shown[i];
  // While this is set, cellsDone returns at once. An answer that arrives during a request call
  // therefore can't declare the page finished before the remaining cells have been asked for; the
  // call after the loop makes the check.
  m_requesting = true;
  for (int i = first; i < end; ++i) m_icons->request(SkillIconQueue::Cells, i - first, m_shown[i]);
  m_requesting = false;
  cellsDone();
}

// Runs after each cell answer and once after the requests are out. It goes on only when no cell
// icon is pending, then unlocks the page and redraws it if skills were dropped.
void SkillInventory::cellsDone() {
  if (m_requesting || m_icons->pending(SkillIconQueue::Cells) > 0) return;
  m_isLoading = false;
  if (!m_pageDirty) return;
  // A skill that could not be had has left the lists: the pages close up.
  m_pageDirty = false;
  // If the only skill on page 3 of 3 was dropped, the total falls to 2 and the current page is
  // lowered to 2 with it. The redraw may drop more skills and come back here; it ends because the
  // lists shrink each time.
  recountPages();
  m_currentPage = std::min(m_currentPage, m_totalPage);
  updatePageNumber();
  loadSwf();
}

void SkillInventory::iconDone(SkillIconQueue::Group group, int index, const std::string& id, const DisplayObjectPtr& icon) {
  if (group == SkillIconQueue::Cells) {
    // An answer for a skill that this cell no longer shows, for example after a page turn, is not
    // drawn.
    if (index >= 0 && index < CELLS && m_cellSkills[index] == id) {
      if (icon) {
        fillCell(index, id, icon);
      } else {
        // The failed skill leaves the lists, but the page is only marked. Redrawing waits until
        // the other cells have been answered, so several failures cost one redraw.
        m_cellSkills[index].clear();
        removeUnavailableSkill(id);
        m_pageDirty = true;
      }
    }
    return cellsDone();
  }
  // The set may have shrunk or changed order since the request, so the icon is used only if the
  // slot's entry is still the same skill.
  if (index < 0 || index >= SLOTS || index >= static_cast<int>(m_equipped.size()) || m_equipped[index] != id) return;
  fillSlot(index, id, icon);
}

// Drops the skill from the type lists as well as from the current view, so that going back to the
// tab or clearing a search does not bring it back. m_equipped is left alone.
void SkillInventory::removeUnavailableSkill(const std::string& id) {
  auto drop = [&](std::vector<std::string>& list) { list.erase(std::remove(list.begin(), list.end(), id), list.end()); };
  drop(m_shown);
  for (auto& list : m_lists) drop(list);
}

void SkillInventory::fillCell(int c, const std::string& id, const DisplayObjectPtr& icon) {
  auto clip = cell(c);
  if (auto holder = skillkit::iconHolder(clip)) {
    holder->removeChildren();
    holder->addChild(icon);
  }
  clip->gotoAndStop(1);
  clip->setVisible(true);
  auto info = SkillLibrary::getSkillInfo(id);
  skillkit::setText(clip, "txt_name", str(info->skill_name));
  skillkit::setText(clip, "txt_level", str(info->skill_level));
  // Equip needs the skill's level; an equipped skill shows the label instead.
  const bool equipped = std::find(m_equipped.begin(), m_equipped.end(), id) != m_equipped.end();
  // At character level 20 a skill of level 25 shows no equip button. If that skill is already
  // equipped it still shows the label, which doesn't depend on the level.
  const bool reachable = platform::parseInt(Character::character_lvl) >= info->skill_level.toInt();
  show(clip, "btn_equip_skill", reachable && !equipped);
  show(clip, "txt_equipped", equipped);
  if (equipped) skillkit::setText(clip, "txt_equipped", "Equipped");
  if (auto equip = clip->getChildByName("btn_equip_skill")) wire(equip, [this, c] { equipSkill(c); });
  wire(clip, [this, c] { showSkillDetail(c); });
  // The hover listeners hold the clip weakly, so they don't keep it alive by themselves.
  std::weak_ptr<MovieClip> weak = clip;
  wire(clip, [this, c, weak] {
    // The tooltip is built on the first hover and kept until resetIconHolder empties it.
    if (m_cellTips[c].empty()) m_cellTips[c] = skillkit::skillTooltip(m_cellSkills[c], true);
    if (auto target = weak.lock()) hover(target, true, &m_cellTips[c]);
  }, MouseEvent::MOUSE_OVER);
  wire(clip, [this, c, weak] {
    if (auto target = weak.lock()) hover(target, false, &m_cellTips[c]);
  }, MouseEvent::MOUSE_OUT);
}

void SkillInventory::hover(const DisplayObjectPtr& target, bool over, const std::string* tooltip) {
  skillkit::hover(shell(), target, over, tooltip);
}

void SkillInventory::equipSkill(int c) {
  // A full set takes no more skills. Level and duplicates are not checked here; fillCell settles
  // both by showing or hiding the equip button.
  if (m_equipped.size() >= SLOTS || c < 0 || c >= CELLS) return;
  const std::string id = m_cellSkills[c];
  if (id.empty()) return;
  auto clip = cell(c);
  // The cell switches to its equipped look by hand, which saves redrawing the whole page.
  show(clip, "btn_equip_skill", false);
  show(clip, "txt_equipped", true);
  skillkit::setText(clip, "txt_equipped", "Equipped");
  m_equipped.push_back(id);
  // The new skill sits at the end of the set, so the slots already drawn are skipped and only
  // those not asked for yet are requested.
  loadEquippedSkills();
}

// --- the detail card -----------------------------------------------------------------------------------------------

void SkillInventory::showSkillDetail(int c) {
  if (c < 0 || c >= CELLS || m_cellSkills[c].empty()) return;
  // All cells go back to frame 1 first, so one cell at a time carries the selected frame 3.
  for (int i = 0; i < CELLS; ++i) cell(i)->gotoAndStop(1);
  cell(c)->gotoAndStop(3);
  m_selectedSkill = m_cellSkills[c];
  skillkit::fillDetail(part("skillInfoMC"), *m_selectedSkill);
  part("btn_preview")->setVisible(true);
}

void SkillInventory::resetSkillDetail() {
  m_selectedSkill.reset();
  skillkit::clearDetail(part("skillInfoMC"));
  part("btn_preview")->setVisible(false);
}

// --- the slots -----------------------------------------------------------------------------------------------------

void SkillInventory::resetEquippedIconHolder() {
  m_icons->redraw(SkillIconQueue::Slots);
  for (int s = 0; s < SLOTS; ++s) {
    auto clip = slot(s);
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(clip->getChildByName("iconHolder")))
      holder->removeChildren();
    clip->setFilters({});
    clip->deleteProperty("asked");
    m_slotSkills[s].clear();
    m_slotTips[s].clear();
    for (auto type : { EventHandler::CLICK, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT })
      events().removeListener(clip.get(), type);
    events().removeListener(part("btn_close_slot" + std::to_string(s)).get(), EventHandler::CLICK);
  }
  // The picks are slot numbers and would point at other skills once the set has changed.
  m_switchPicks.clear();
}

// The slot chain: every entry not yet asked for in this drawing of the slots.
void SkillInventory::loadEquippedSkills() {
  for (int s = 0; s < static_cast<int>(m_equipped.size()) && s < SLOTS; ++s) {
    // The mark covers the time between request and answer, when m_slotSkills is still empty. It
    // also stays after a failed load, so that slot is not asked for again until the slots are
    // reset.
    if (!m_slotSkills[s].empty() || slot(s)->hasProperty("asked")) continue;
    slot(s)->setProperty("asked", true);
    m_icons->request(SkillIconQueue::Slots, s, m_equipped[s]);
  }
}

void SkillInventory::fillSlot(int s, const std::string& id, const DisplayObjectPtr& icon) {
  // A slot whose movie cannot be had stays empty; its skill stays in the list.
  if (!icon) return;
  auto clip = slot(s);
  if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(clip->getChildByName("iconHolder"))) {
    holder->removeChildren();
    holder->addChild(icon);
  }
  m_slotSkills[s] = id;
  m_slotTips[s].clear();
  wire("btn_close_slot" + std::to_string(s), [this, s] { removeEquippedSkill(s); });
  wire(clip, [this, s] { selectSwitchingSkill(s); });
  std::weak_ptr<MovieClip> weak = clip;
  wire(clip, [this, s, weak] {
    if (m_slotTips[s].empty()) m_slotTips[s] = skillkit::skillTooltip(m_slotSkills[s], true);
    if (auto target = weak.lock()) hover(target, true, &m_slotTips[s]);
  }, MouseEvent::MOUSE_OVER);
  wire(clip, [this, s, weak] {
    if (auto target = weak.lock()) hover(target, false, &m_slotTips[s]);
  }, MouseEvent::MOUSE_OUT);
}

// Later skills move up: removing slot 1 from a, b, c leaves a, c. Their slot numbers change, hence
// the full redraw.
void SkillInventory::removeEquippedSkill(int s) {
  if (m_isLoading) return;
  if (s < 0 || s >= static_cast<int>(m_equipped.size())) return;
  m_equipped.erase(m_equipped.begin() + s);
  redrawSetAndCells();
}

void SkillInventory::removeAllEquippedSkill() {
  m_equipped.clear();
  redrawSetAndCells();
}

// The cells are redrawn along with the slots, because a removed skill has to get its equip button
// back in place of the label.
void SkillInventory::redrawSetAndCells() {
  resetEquippedIconHolder();
  updatePageNumber();
  loadSwf();
  loadEquippedSkills();
}

// The first click marks a slot, a second click on the same slot takes the mark off, and a click on
// another slot swaps the two. With a, b, c equipped, picking 0 and 2 gives c, b, a.
void SkillInventory::selectSwitchingSkill(int s) {
  if (s < 0 || s >= SLOTS || m_slotSkills[s].empty()) return;
  auto clip = slot(s);
  if (std::find(m_switchPicks.begin(), m_switchPicks.end(), s) != m_switchPicks.end()) {
    clip->setFilters({});
    m_switchPicks.clear();
    return;
  }
  clip->setFilters({ switchGlow() });
  m_switchPicks.push_back(s);
  if (m_switchPicks.size() < 2) return;
  // The reset below takes away the listener for leaving the slot, which would otherwise hide the
  // tooltip.
  ToolTip::getInstance()->hide();
  std::swap(m_equipped[m_switchPicks[0]], m_equipped[m_switchPicks[1]]);
  // The set holds the same skills in another order, so the cells and their labels need no redraw.
  resetEquippedIconHolder();
  loadEquippedSkills();
}

// --- the reset screen and closing ----------------------------------------------------------------------------------

void SkillInventory::openExternalPanel() { shell().loadExternalSwfPanel("ResetSkill", "ResetSkill"); }

// A preset can't be left without skills: an empty set brings up a notice and the page stays open.
void SkillInventory::closePanel() {
  if (m_equipped.empty()) return shell().getNotice(EMPTY_SET);
  destroy();
}

void SkillInventory::teardown() {
  // Here the edited set goes back to PresetData. It has to happen before m_equipped is cleared
  // below.
  PresetData::preset_skill = join(m_equipped);
  for (int t = 0; t < 3; ++t)
    Tolvenhart::clearDynamicTooltip(part<MovieClip>("element_mc" + std::to_string(t))->getChildByName("element"));
  auto filter = part<DisplayObjectContainer>("btn_filter");
  Tolvenhart::clearDynamicTooltip(filter->getChildByName("filter_on"));
  Tolvenhart::clearDynamicTooltip(filter->getChildByName("filter_off"));
  // Only this page's icon requests and hover texts, while its holders are still in place: the wardrobe and the
  // preset screen beneath keep theirs.
  Tolvenhart::clearLoader(*art());
  Tolvenhart::clearEventListener(*art());
  resetPreviewHolder();
  resetSkillDetail();
  m_icons->clear();
  resetIconHolder();
  resetEquippedIconHolder();
  ToolTip::getInstance()->hide();
  for (auto& list : m_lists) list.clear();
  m_shown.clear();
  m_equipped.clear();
  m_currentPage = m_totalPage = 1;
  m_open = false;
  art()->setVisible(false);
}

// --- the preview ---------------------------------------------------------------------------------------------------

void SkillInventory::loadSkillAndPreview() {
  // Without a selection nothing starts. This check comes before the loading overlay goes up, which
  // would otherwise have no answer to take it down.
  if (!m_selectedSkill) return;
  shell().loading(true);
  resetPreviewHolder();
  // Each request takes a new number. Starting preview 2 while preview 1 is loading makes both
  // callbacks of preview 1 do nothing when it arrives.
  const uint64_t serial = ++m_previewLoad;
  const std::string id = *m_selectedSkill;
  shell().battleLoadSkillSWF(id, guard([this, serial](const main::MovieLoad& load) {
                               if (serial == m_previewLoad) completePreview(load);
                             }),
                             guard([this, serial](const std::string&) {
                               // The overlay never stays up for a movie that did not come.
                               if (serial != m_previewLoad) return;
                               shell().loading(false);
                               shell().showMessage(PREVIEW_UNAVAILABLE);
                             }));
}

void SkillInventory::completePreview(const main::MovieLoad& load) {
  const std::string id = m_selectedSkill ? *m_selectedSkill : std::string();
  std::shared_ptr<MovieClip> clip;
  // The exported symbol of the skill's id, else the part of that name in the movie's root (movies bring no code).
  if (load.movie && !id.empty() && load.movie->hasClass(id)) {
    try {
      clip = std::dynamic_pointer_cast<MovieClip>(load.movie->make(id));
    } catch (const std::exception& e) {
      Log::warning(this, "completePreview", e.what());
    }
  }
  if (!clip && load.content) clip = std::dynamic_pointer_cast<MovieClip>(load.content->getChildByName(id));
  // Playback starts at frame 2, so a clip with a single frame has nothing to show and is treated
  // like a missing one.
  if (!clip || clip->totalFrames() < 2) {
    shell().loading(false);
    return shell().showMessage(PREVIEW_UNAVAILABLE);
  }
  Value record = Value::object();
  if (auto info = SkillLibrary::getSkillInfo(id)) record = info->toValue();
  // The player gets an object with a skill_id even when the library has no entry for the skill.
  if (!record.is_object()) record = Value::object();
  record["skill_id"] = id;
  clip->gotoAndStop(1);
  m_previewClip = clip;
  // Mirrored as the player's side stands in battle, dressed in the worn outfit, the frame actions of `anims`.
  m_player = PreviewManager::create(&shell(), clip, record);
  m_player->whole_fullscreen_scale = true;
  if (load.content && load.content != clip) GF::freezeArt(load.content.get());
  shell().loading(false);
  auto panel = part("preview");
  panel->setVisible(true);
  part<DisplayObjectContainer>("preview.skillMc")->addChild(clip);
  clip->gotoAndPlay(2);
  wire("preview.exitBtn", [this] { closePreview(); });
  wire("preview.replayBtn", [this] { handleReplay(); });
}

// Starts the same clip again from frame 2, as the first showing did, without loading anything.
void SkillInventory::handleReplay() {
  if (m_previewClip) m_previewClip->gotoAndPlay(2);
}

void SkillInventory::closePreview() {
  resetPreviewHolder();
  part("preview")->setVisible(false);
}

// Runs before each new preview as well as on closing, so it must also work with nothing loaded;
// both members are checked and then emptied.
void SkillInventory::resetPreviewHolder() {
  // The player empties the body parts it dressed and takes the full-screen layer off the screen host.
  if (m_player) std::exchange(m_player, nullptr)->destroy();
  if (m_previewClip) {
    // The frame scripts go before the rewind, so that jumping to frame 1 can't run one of them.
    m_previewClip->clearFrameScripts();
    m_previewClip->gotoAndStop(1);
    GF::removeAllChild(m_previewClip.get());
    m_previewClip = nullptr;
  }
  OutfitManager::removeChildsFromClips(part<DisplayObjectContainer>("preview.skillMc").get());
}

// --- the defence setup ---------------------------------------------------------------------------------------------

Value* SkillInventory::editedPreset() { return PresetData::findPreset(PresetData::preset_id_edit); }

void SkillInventory::addDefenseSetupButton() {
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(art());
  // teardown leaves the button on the artwork, so a page opened again on the same art replaces the
  // old one instead of stacking a second.
  if (auto old = holder->getChildByName("btn_defense_setup")) old->removeFromParent();
  auto preview = part("btn_preview"), clear = part("btn_clear");
  const Rectangle p = preview->getBounds(holder.get()), c = clear->getBounds(holder.get());
  // The button takes the preview button's height; 50 stands in when the bounds have no height.
  const double h = p.height > 0 ? p.height : 50;
  const double left = p.x + p.width + 14;
  // Fills the gap between the two buttons with a margin of 14 on each side, but is at least 160
  // wide. With the preview button at x 100, width 80, and the clear button at 400, left is 194 and
  // the width 192.
  const double w = std::max(160.0, c.x - 14 - left);
  auto button = std::make_shared<Sprite>();
  button->setName("btn_defense_setup");
  auto body = std::make_shared<Shape>();
  Graphics& g = body->graphics();
  g.beginFill(0x3a2410);
  g.drawRoundRect(0, 0, w, h, h * 0.4, h * 0.4);
  g.endFill();
  g.beginFill(0x8a5a2a);
  g.drawRoundRect(2, 2, w - 4, h - 4, h * 0.36, h * 0.36);
  g.endFill();
  g.beginFill(0xc8925a, 0.6);
  g.drawRoundRect(4, 3, w - 8, h * 0.38, h * 0.3, h * 0.3);
  g.endFill();
  // The gear mark: 32 points alternating two by two between the outer and inner radius, a hole in the body colour.
  const double cx = h * 0.55, cy = h / 2;
  g.beginFill(0xffffff);
  for (int i = 0; i < 32; ++i) {
    // i / 2 drops the remainder, so points 0 and 1 lie on the outer radius, 2 and 3 on the inner
    // one, and so on: eight teeth. At a height of 50 the radii are 15 and 10.
    const double angle = i * M_PI / 16, radius = (i / 2) % 2 == 0 ? h * 0.3 : h * 0.2;
    const double x = cx + std::cos(angle) * radius, y = cy + std::sin(angle) * radius;
    if (i == 0) g.moveTo(x, y);
    else g.lineTo(x, y);
  }
  g.endFill();
  g.beginFill(0x8a5a2a);
  g.drawCircle(cx, cy, h * 0.1);
  g.endFill();
  button->addChild(body);
  auto label = std::make_shared<TextField>();
  TextFormat format;
  format.font = "_sans";
  format.bold = true;
  // The text scales with the button: a height of 50 gives size 21, a label 29.4 high and a y of
  // 10.3, which centres it.
  const double fontSize = std::round(h * 0.42);
  format.size = fontSize;
  format.color = 0xffffff;
  format.align = TextAlign::Center;
  label->setDefaultTextFormat(format);
  label->setText(DEFENSE_LABEL);
  label->setX(h * 0.95);
  label->setWidth(std::max(0.0, w - h * 0.95));
  label->setHeight(fontSize * 1.4);
  label->setY((h - fontSize * 1.4) / 2);
  label->setSelectable(false);
  label->setMouseEnabled(false);
  label->setFilters({ CreateFilter::getGlowFilter(Value { { "color", 0x000000 }, { "blurX", 2 }, { "blurY", 2 },
                                                          { "strength", 2 } }) });
  button->addChild(label);
  button->setX(left);
  button->setY(p.y + p.height / 2 - h / 2);
  button->setMouseChildren(false);
  // Inserting at the preview button's index puts the new button directly beneath it in the
  // stacking order.
  holder->addChildAt(button, std::max(0, holder->getChildIndex(preview.get())));
  m_defenseButton = button;
  std::weak_ptr<Sprite> weak = button;
  // Builds the handler for one look of the button. It holds the button weakly, because the
  // button's own listeners would otherwise keep it alive.
  auto look = [weak](double scale, bool glow) {
    return [weak, scale, glow] {
      auto b = weak.lock();
      if (!b) return;
      b->setScale(scale);
      b->setFilters(glow ? FilterList { CreateFilter::getGlowFilter(Value { { "color", 0xFFEE00 } }) } : FilterList {});
    };
  };
  wire(button, [this] { openDefenseSetup(); });
  wire(button, look(1.05, true), MouseEvent::MOUSE_OVER);
  // On release the pointer is still over the button, so it returns to the hover look and not to
  // the plain one.
  wire(button, look(1.05, true), MouseEvent::MOUSE_UP);
  wire(button, look(1, false), MouseEvent::MOUSE_OUT);
  wire(button, look(0.94, false), MouseEvent::MOUSE_DOWN);
}

void SkillInventory::openDefenseSetup() {
  const Value* preset = editedPreset();
  if (!preset) return;
  ToolTip::getInstance()->hide();
  // Remembers which external content the shell had before the setup panel is loaded, so that
  // onDefenseSetupClosed can put it back.
  m_defenseExtContent = shell().extContent;
  m_defenseExtClass = shell().extClassLoaded;
  // The preset as the last fetch holds it, not the page's unsaved list.
  Value request = { { "preset_id", platform::getInt(*preset, "id") },
                    { "name", platform::getString(*preset, "name") },
                    { "skills", platform::getString(*preset, "skills") } };
  // A preset without saved settings sends no cfg entry at all, rather than an empty one.
  if (platform::has(*preset, "ai")) request["cfg"] = platform::at(*preset, "ai");
  Character::defense_setup_request = request;
  // The callbacks are static and can outlive the page, so they hold it weakly. A save that arrives
  // after the page is gone is still written to the edited preset.
  std::weak_ptr<SkillInventory> self = std::static_pointer_cast<SkillInventory>(shared_from_this());
  DefenseSetupRequest::onSaved = [self](const Value& setup) {
    if (auto page = self.lock()) page->onDefenseSetupSaved(setup);
    else if (Value* edited = editedPreset()) (*edited)["ai"] = setup;
  };
  DefenseSetupRequest::onClose = [self] {
    if (auto page = self.lock()) page->onDefenseSetupClosed();
  };
  shell().loadExternalSwfPanel("AutoBattlePanel", "AutoBattlePanel");
}

void SkillInventory::onDefenseSetupSaved(const Value& setup) {
  if (Value* preset = editedPreset()) (*preset)["ai"] = setup;
}

void SkillInventory::onDefenseSetupClosed() {
  // The shell's content is put back only while the page is open; teardown clears m_open. The
  // remembered references are released in either case, so they don't hold on to the content.
  if (m_open && m_defenseExtContent) {
    shell().extContent = m_defenseExtContent;
    shell().extClassLoaded = m_defenseExtClass;
  }
  m_defenseExtContent = nullptr;
  m_defenseExtClass = nullptr;
}

}  // namespace dw
