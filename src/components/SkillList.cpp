/*
 * Shows a list of skill ids a page at a time in cells and an equipped set in slots, filling both
 * as icons come back from the icon queue. A new shown list goes to the pager, whose draw callback
 * runs loadPage; that clears the cells, names them and requests icons, and iconDone then fills
 * each place or drops the skill. m_equipped is the set itself, while m_slotSkills holds just what
 * has been drawn, so a change to the set is followed by loadEquippedSkills, after a reset when
 * entries changed position. m_isLoading holds back paging and removals until the page's icons are
 * settled. setUp must run before anything else, since it sizes the per-cell and per-slot vectors
 * and creates the queue.
 */
#include "components/SkillList.h"

#include <algorithm>

#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/CreateFilter.h"
#include "com/utils/DisplayNames.h"
#include "components/SkillScreenKit.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"

namespace dw {

using namespace platform::display;

namespace {

bool holds(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Marks the slot picked first for a swap; selectSwitchingSkill puts it on, and an empty filter
// list takes it off again.
GlowFilter switchGlow() {
  return CreateFilter::getGlowFilter(
      Value { { "color", 0xFFFF00 }, { "strength", 1000 }, { "blurX", 8 }, { "blurY", 8 } });
}

// The catalogue text a cell shows under the name of its text field; "" for a name of none.
std::string cellText(const SkillLibrary::Ptr& info, std::string_view name) {
  if (name == "txt_name") return skillkit::text(info->skill_name);
  if (name == "txt_level") return skillkit::text(info->skill_level);
  if (name == "txt_dmg") return skillkit::text(info->skill_damage);
  if (name == "txt_cp") return skillkit::text(info->skill_cp_cost);
  if (name == "txt_cd") return skillkit::text(info->skill_cooldown);
  return {};
}

// Layout::cellTexts is a span that does not own its names, and fillCell reads it for each cell it
// fills, so the array needs static storage to outlive every list built on it.
constexpr std::string_view OWNED_TEXTS[] = { "txt_name", "txt_level" };

}  // namespace

// Fields not set here keep the defaults of Layout: 8 slots, the same skill allowed more than once
// in the set, and art with the page field and the filter.
SkillList::Layout SkillList::ownedSkills(int cells, int iconConnections, std::string_view queueName) {
  Layout l;
  l.cells = cells;
  l.cellTexts = OWNED_TEXTS;
  l.iconConnections = iconConnections;
  l.queueName = queueName;
  l.levelGate = true;
  l.dropUnavailable = true;
  return l;
}

// The pager's page size is the number of cells, which keeps i - first in loadPage within the cell
// vectors.
SkillList::SkillList(main& host, std::string_view name, std::span<const Part> parts, const Layout& layout)
    : Screen(host, name, parts), m_layout(layout), m_pager(layout.cells) {
  setUp(host);
}

SkillList::SkillList(main& host, std::string_view name, const Options& options, const Layout& layout)
    : Screen(host, name, options), m_layout(layout), m_pager(layout.cells) {
  setUp(host);
}

// The host pointer is dereferenced for setUp, so it must not be null.
SkillList::SkillList(main* host, std::string_view name, Art art, std::span<const Part> parts, const Layout& layout)
    : Screen(host, name, std::move(art), parts), m_layout(layout), m_pager(layout.cells) {
  setUp(*host);
}

SkillList::~SkillList() = default;

// Shared by the three constructors. It runs while the base class is being built, when a virtual
// call does not reach the derived screen yet, so the pure virtual wholeList must not be called
// from here.
void SkillList::setUp(main& host) {
  ToolTip::getInstance();
  // Sized once, to the layout. The index checks elsewhere compare with m_layout.cells and
  // m_layout.slots, not with the vectors' sizes, and the hover handlers keep references to these
  // vectors, so they must not shrink later.
  m_cellSkills.assign(m_layout.cells, {});
  m_cellTips.assign(m_layout.cells, {});
  m_slotSkills.assign(m_layout.slots, {});
  m_slotTips.assign(m_layout.slots, {});
  // Created before the pager gets its draw callback, because loadPage uses m_icons without a
  // check.
  m_icons =
      std::make_unique<SkillIconQueue>(host, m_layout.iconConnections, std::string(m_layout.queueName),
                                       guard([this](SkillIconQueue::Group g, int index, const std::string& id,
                                                    const DisplayObjectPtr& icon) { iconDone(g, index, id, icon); }));
  // The page waits for its icons, and the list for its reply.
  const bool goTo = m_layout.pageFieldAndFilter;
  m_pager.attach(*this, { .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .goToField = goTo ? part<TextField>("txt_goToPage") : nullptr,
                          .goToButton = goTo ? part("btn_to_page") : nullptr,
                          .drawn =
                              [this] {
                                updatePageNumber();
                                loadPage();
                              },
                          .ready = [this] { return !m_isLoading && listReady(); } });
}

void SkillList::wireListButtons() {
  wire("btn_search", [this] { searchItem(); });
  wire("btn_clearSearch", [this] { onSearchClear(); });
  if (!m_layout.pageFieldAndFilter) return;
  part<TextField>("txt_goToPage")->setRestrict("0-9");
  auto filter = part<DisplayObjectContainer>("btn_filter");
  wire(filter, [this] { handleSearchFilter(); });
  Tolvenhart::showDynamicTooltip(filter->getChildByName("filter_on"), "Search by description");
  Tolvenhart::showDynamicTooltip(filter->getChildByName("filter_off"), "Search by name");
  // handleSearchFilter takes the search mode from the visibility of filter_on, so the hidden part
  // and m_isDescription have to start out in agreement.
  show(filter, "filter_on", false);
  m_isDescription = false;
}

void SkillList::wireTab(const DisplayObjectPtr& target, std::function<void()> click) {
  wire(target, std::move(click));
  wire(
      target, [this, target] { skillkit::hover(shell(), target, true); }, MouseEvent::MOUSE_OVER);
  wire(
      target, [this, target] { skillkit::hover(shell(), target, false); }, MouseEvent::MOUSE_OUT);
}

// --- pages and search ----------------------------------------------------------------------------------------------

void SkillList::showList(std::vector<std::string> list) {
  // m_shown is replaced before the pager is told the new size, since drawing the page reads
  // m_shown by index.
  m_shown = std::move(list);
  resetSkillDetail();
  m_pager.show(m_shown.size());
}

void SkillList::updatePageNumber() { part<TextField>("txt_page")->setText(m_pager.label()); }

void SkillList::changePage(bool next) {
  // The same condition as the pager's ready callback, applied here for calls that do not come
  // through its buttons.
  if (!m_isLoading && listReady()) m_pager.step(next);
}

void SkillList::goToPage() {
  if (m_isLoading || !listReady() || !m_layout.pageFieldAndFilter) return;
  m_pager.goTo(std::string_view(part<TextField>("txt_goToPage")->text()));
}

void SkillList::handleSearchFilter() {
  if (!m_layout.pageFieldAndFilter) return;
  auto on = skillkit::child(part("btn_filter"), "filter_on");
  if (!on) return;
  on->setVisible(!on->visible());
  m_isDescription = on->visible();
}

void SkillList::searchItem() {
  if (!listReady()) return;
  // Not lower-cased before the check: a text of blanks is a search.
  const std::string query = skillkit::lower(part<TextField>("txt_search")->text());
  if (query.empty()) return;
  // The search runs over wholeList(), not over m_shown, so a second search does not narrow the
  // result of the first. Both sides are lower-cased: the query "FIRE" finds a name such as
  // "Wildfire". No match leaves an empty list, and unlike showList the detail card keeps its
  // skill.
  std::vector<std::string> found;
  for (const std::string& id : wholeList()) {
    auto info = SkillLibrary::getSkillInfo(id);
    const std::string field =
        skillkit::lower(skillkit::text(m_isDescription ? info->skill_description : info->skill_name));
    if (field.find(query) != std::string::npos) found.push_back(id);
  }
  m_shown = std::move(found);
  m_pager.show(m_shown.size());
}

void SkillList::onSearchClear() {
  if (!listReady()) return;
  part<TextField>("txt_search")->setText("");
  if (m_layout.pageFieldAndFilter) part<TextField>("txt_goToPage")->setText("");
  // The filter mode is left as it was; the two fields and the list are what go back.
  m_shown = wholeList();
  m_pager.show(m_shown.size());
}

// --- the cells -----------------------------------------------------------------------------------------------------

std::shared_ptr<MovieClip> SkillList::cell(int index) const {
  return index >= 0 && index < m_layout.cells ? part<MovieClip>("item_" + std::to_string(index)) : nullptr;
}
std::shared_ptr<MovieClip> SkillList::slot(int index) const {
  return index >= 0 && index < m_layout.slots ? part<MovieClip>("skill_" + std::to_string(index)) : nullptr;
}
std::string SkillList::cellSkill(int c) const { return c >= 0 && c < m_layout.cells ? m_cellSkills[c] : ""; }
std::string SkillList::slotSkill(int s) const { return s >= 0 && s < m_layout.slots ? m_slotSkills[s] : ""; }
std::string SkillList::cellTooltip(int c) const { return c >= 0 && c < m_layout.cells ? m_cellTips[c] : ""; }
std::string SkillList::slotTooltip(int s) const { return s >= 0 && s < m_layout.slots ? m_slotTips[s] : ""; }

std::string SkillList::tooltipOf(const std::string& id) const {
  return skillkit::skillTooltip(id, m_layout.tooltipWithId);
}

void SkillList::resetIconHolder() {
  // The new round starts before the cells are emptied, so a request of the old page can no longer
  // fill one of them.
  m_icons->redraw(SkillIconQueue::Cells);
  for (int c = 0; c < m_layout.cells; ++c) {
    auto clip = cell(c);
    skillkit::clearCell(events(), clip, skillkit::iconHolder(clip));
    clip->setFilters({});
    m_cellSkills[c].clear();
    m_cellTips[c].clear();
  }
}

// The page's cells, drawn anew; a page, search or tab change drops what the page before still waited for.
void SkillList::loadPage() {
  resetIconHolder();
  // The pager gives a half-open range into m_shown. With first 12 and end 20, m_shown[12] goes to
  // cell 0 and m_shown[19] to cell 7, and the cells after that stay cleared.
  const int first = static_cast<int>(m_pager.first());
  const int end = static_cast<int>(m_pager.end());
  // An empty page requests nothing, so it never counts as loading.
  m_isLoading = first < end;
  m_pageDirty = false;
  // Each cell is named before its icon is asked for: an icon from the cache fills it at once.
  for (int i = first; i < end; ++i) m_cellSkills[i - first] = m_shown[i];
  // A cached icon calls iconDone inside request(), when nothing may be pending although later
  // cells have not been asked for. The flag keeps cellsDone from ending the page at that point;
  // the call after the loop covers a page that was served entirely from the cache.
  m_requesting = true;
  for (int i = first; i < end; ++i) m_icons->request(SkillIconQueue::Cells, i - first, m_shown[i]);
  m_requesting = false;
  cellsDone();
}

void SkillList::cellsDone() {
  // Reached after each cell's answer and once after the request loop; it passes only when the loop
  // is over and the last answer is in.
  if (m_requesting || m_icons->pending(SkillIconQueue::Cells) > 0) return;
  m_isLoading = false;
  if (!m_pageDirty) return;
  // A skill that could not be had has left the lists: the pages close up.
  m_pageDirty = false;
  // Waits for the whole page, so several skills lost on one page lead to a single recount. The
  // dirty flag is already down, because drawing a page from here enters loadPage again.
  m_pager.recount(m_shown.size());
}

void SkillList::iconDone(SkillIconQueue::Group group, int index, const std::string& id, const DisplayObjectPtr& icon) {
  if (group == SkillIconQueue::Cells) {
    if (index >= 0 && index < m_layout.cells && m_cellSkills[index] == id) {
      if (icon) {
        fillCell(index, id, icon);
      } else {
        m_cellSkills[index].clear();
        if (m_layout.dropUnavailable) {
          // Removes every copy of the id from the shown list, not just the one in this cell.
          m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), id), m_shown.end());
          removeUnavailableSkill(id);
          m_pageDirty = true;
        }
      }
    }
    return cellsDone();
  }
  // Compared with m_equipped, because m_slotSkills stays empty until fillSlot has run.
  if (index < 0 || index >= m_layout.slots || index >= static_cast<int>(m_equipped.size()) || m_equipped[index] != id)
    return;
  fillSlot(index, id, icon);
}

void SkillList::hoverWith(const std::shared_ptr<MovieClip>& clip, std::vector<std::string>& tips,
                          const std::vector<std::string>& skills, int index) {
  // A weak pointer, so the handlers stored for the clip do not themselves keep it alive.
  std::weak_ptr<MovieClip> weak = clip;
  wire(
      clip,
      [this, &tips, &skills, index, weak] {
        // The text is built on the first hover and kept until the place is reset, which empties it
        // so that the next skill gets its own.
        if (tips[index].empty()) tips[index] = tooltipOf(skills[index]);
        if (auto target = weak.lock()) skillkit::hover(shell(), target, true, &tips[index]);
      },
      MouseEvent::MOUSE_OVER);
  wire(
      clip,
      [this, &tips, index, weak] {
        if (auto target = weak.lock()) skillkit::hover(shell(), target, false, &tips[index]);
      },
      MouseEvent::MOUSE_OUT);
}

void SkillList::fillCell(int c, const std::string& id, const DisplayObjectPtr& icon) {
  auto clip = cell(c);
  if (auto holder = skillkit::iconHolder(clip)) {
    holder->removeChildren();
    holder->addChild(icon);
  }
  clip->gotoAndStop(1);
  clip->setVisible(true);
  auto info = SkillLibrary::getSkillInfo(id);
  for (std::string_view text : m_layout.cellTexts) Screen::text(clip, text, cellText(info, text));
  // An equipped skill shows the label instead of the equip button.
  const bool equipped = holds(m_equipped, id);
  // Reaching the level exactly is enough: a level 20 character may equip a level 20 skill, but not
  // one of level 21.
  const bool reachable =
      !m_layout.levelGate || platform::parseInt(Character::character_lvl) >= info->skill_level.toInt();
  show(clip, "btn_equip_skill", reachable && !equipped);
  show(clip, "txt_equipped", equipped);
  if (equipped) text(clip, "txt_equipped", "Equipped");
  // The handlers hold the cell's number, not the id, so a click acts on whatever m_cellSkills
  // names at that moment.
  if (auto equip = clip->getChildByName("btn_equip_skill")) wire(equip, [this, c] { equipSkill(c); });
  wire(clip, [this, c] { showSkillDetail(c); });
  hoverWith(clip, m_cellTips, m_cellSkills, c);
}

void SkillList::equipSkill(int c) {
  if (static_cast<int>(m_equipped.size()) >= m_layout.slots || c < 0 || c >= m_layout.cells) return;
  const std::string id = m_cellSkills[c];
  if (id.empty() || (m_layout.uniqueSet && holds(m_equipped, id))) return;
  auto clip = cell(c);
  // The cell is switched by hand because loadEquippedSkills draws slots only.
  show(clip, "btn_equip_skill", false);
  show(clip, "txt_equipped", true);
  text(clip, "txt_equipped", "Equipped");
  // Appending leaves the earlier entries at their index, so with three equipped the new skill
  // takes slot 3 and slots 0 to 2 are not redrawn.
  m_equipped.push_back(id);
  loadEquippedSkills();
}

// --- the detail card -----------------------------------------------------------------------------------------------

void SkillList::showSkillDetail(int c) {
  if (c < 0 || c >= m_layout.cells || m_cellSkills[c].empty()) return;
  // All cells go back to the normal frame first, so that one at most looks selected.
  for (int i = 0; i < m_layout.cells; ++i) cell(i)->gotoAndStop(1);
  cell(c)->gotoAndStop(3);
  // A copy of the id, so the selection and its card outlast a page change that clears the cell.
  m_selectedSkill = m_cellSkills[c];
  skillkit::fillDetail(part("skillInfoMC"), *m_selectedSkill);
  detailChanged();
}

void SkillList::resetSkillDetail() {
  m_selectedSkill.reset();
  skillkit::clearDetail(part("skillInfoMC"));
  detailChanged();
}

// --- the slots -----------------------------------------------------------------------------------------------------

std::shared_ptr<DisplayObjectContainer> SkillList::slotHolder(int s) const {
  if (m_layout.buttonsOnSlots) return skillkit::iconHolder(slot(s));
  return std::dynamic_pointer_cast<DisplayObjectContainer>(skillkit::child(slot(s), "iconHolder"));
}

DisplayObjectPtr SkillList::slotClose(int s) const {
  if (m_layout.buttonsOnSlots) return skillkit::child(slot(s), "btn_close_slot");
  return part("btn_close_slot" + std::to_string(s));
}

void SkillList::resetEquippedIconHolder() {
  m_icons->redraw(SkillIconQueue::Slots);
  for (int s = 0; s < m_layout.slots; ++s) {
    auto clip = slot(s);
    if (auto holder = slotHolder(s)) holder->removeChildren();
    clip->setFilters({});
    clip->gotoAndStop(1);
    clip->deleteProperty("asked");
    m_slotSkills[s].clear();
    m_slotTips[s].clear();
    for (auto type : { EventHandler::CLICK, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT })
      events().removeListener(clip.get(), type);
    // The remove button may be a part outside the slot's clip, so its listener is taken off
    // separately.
    if (auto close = slotClose(s)) events().removeListener(close.get(), EventHandler::CLICK);
  }
  // The picks are slot numbers of the drawing just cleared, and their glow is gone with the
  // filters.
  m_switchPicks.clear();
}

// Slots already asked for in this drawing keep their request; the new entries are asked for.
void SkillList::loadEquippedSkills() {
  for (int s = 0; s < static_cast<int>(m_equipped.size()) && s < m_layout.slots; ++s) {
    // The "asked" mark covers what m_slotSkills cannot: a slot whose icon is still on its way or
    // could not be had. Without it each equip would request those again; resetEquippedIconHolder
    // removes it.
    if (!m_slotSkills[s].empty() || slot(s)->hasProperty("asked")) continue;
    slot(s)->setProperty("asked", true);
    m_icons->request(SkillIconQueue::Slots, s, m_equipped[s]);
  }
  // Runs even when no slot needed a request, and possibly before the icons arrive.
  setChanged();
}

void SkillList::fillSlot(int s, const std::string& id, const DisplayObjectPtr& icon) {
  // A slot whose movie cannot be had stays empty; its skill stays in the set.
  if (!icon) return;
  auto clip = slot(s);
  if (auto holder = slotHolder(s)) {
    holder->removeChildren();
    holder->addChild(icon);
  }
  // From here on the slot counts as filled; until then slotSkill gives "" and selectSwitchingSkill
  // ignores a click.
  m_slotSkills[s] = id;
  m_slotTips[s].clear();
  if (auto close = slotClose(s)) {
    if (m_layout.buttonsOnSlots) {
      // The remove button sits on its slot: its click is not a switch.
      if (auto* button = dynamic_cast<Sprite*>(close.get())) button->setButtonMode(true);
      events().addListener(close, EventHandler::CLICK, [this, s](Event& e) {
        e.stopPropagation();
        removeEquippedSkill(s);
      });
    } else {
      wire(close, [this, s] { removeEquippedSkill(s); });
    }
  }
  wire(clip, [this, s] { selectSwitchingSkill(s); });
  hoverWith(clip, m_slotTips, m_slotSkills, s);
}

void SkillList::removeEquippedSkill(int s) {
  if (m_isLoading) return;
  if (s < 0 || s >= static_cast<int>(m_equipped.size())) return;
  // Later entries move down one slot: removing slot 1 of A, B, C leaves A, C with C now in slot 1.
  // That is why the whole set is drawn anew, and the cells too, whose equip button or label
  // depends on it.
  m_equipped.erase(m_equipped.begin() + s);
  redrawSetAndCells();
}

void SkillList::removeAllEquippedSkill() { setEquipped({}); }

void SkillList::setEquipped(std::vector<std::string> set) {
  m_equipped = std::move(set);
  if (static_cast<int>(m_equipped.size()) > m_layout.slots) m_equipped.resize(m_layout.slots);
  redrawSetAndCells();
}

void SkillList::redrawSetAndCells() {
  // m_equipped must already hold the new set, as fillCell reads it while the page is drawn. The
  // slots are reset before loadEquippedSkills, which would otherwise skip those still filled or
  // marked as asked.
  resetEquippedIconHolder();
  m_pager.draw();
  loadEquippedSkills();
}

void SkillList::selectSwitchingSkill(int s) {
  if (s < 0 || s >= m_layout.slots || m_slotSkills[s].empty()) return;
  auto clip = slot(s);
  // A second click on the picked slot cancels the pick.
  if (std::find(m_switchPicks.begin(), m_switchPicks.end(), s) != m_switchPicks.end()) {
    clip->setFilters({});
    m_switchPicks.clear();
    return;
  }
  clip->setFilters({ switchGlow() });
  m_switchPicks.push_back(s);
  if (m_switchPicks.size() < 2) return;
  ToolTip::getInstance()->hide();
  // Slot numbers are also indexes into m_equipped: picks 2 and 5 exchange those two entries. The
  // cells need no redraw, since the same skills stay equipped, and the reset clears the picks.
  std::swap(m_equipped[m_switchPicks[0]], m_equipped[m_switchPicks[1]]);
  resetEquippedIconHolder();
  loadEquippedSkills();
}

void SkillList::clearList(bool drawn) {
  // The queue is silenced first, so no icon comes back into the cells and slots while they are
  // taken down.
  if (m_icons) m_icons->clear();
  if (drawn) {
    resetIconHolder();
    resetEquippedIconHolder();
  }
  if (m_layout.pageFieldAndFilter) {
    auto filter = part("btn_filter");
    Tolvenhart::clearDynamicTooltip(skillkit::child(filter, "filter_on"));
    Tolvenhart::clearDynamicTooltip(skillkit::child(filter, "filter_off"));
  }
  ToolTip::getInstance()->hide();
  m_shown.clear();
  m_equipped.clear();
  m_pager.show(0);
}

}  // namespace dw
