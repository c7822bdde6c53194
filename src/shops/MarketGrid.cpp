/*
 * Drives a paged grid of item ids: a reply is stored, the subclass lists the ids of the chosen
 * category, the search narrows them and the pager draws one page of slots. Nearly everything ends
 * in fill(), which category clicks, searches, page turns and new replies all use to rebuild the
 * page from the stored reply. Each fill marks the grid as loading, and a timer clears that mark
 * once the shown icons are settled. A typed search waits for it, so quick typing does not start a
 * new page of icons on top of an unfinished one.
 */
#include "shops/MarketGrid.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Managers/SWFLoader.h"
#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

namespace {

// Works byte by byte. The unsigned char parameter matters because std::tolower is undefined for
// negative values, which a plain char may hold for bytes outside ASCII.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// The category decides which catalogue is asked: skills and pets have their own, everything else
// is an item. An unknown id gives two empty strings, so it is listed without a search but never
// matches one.
std::pair<std::string, std::string> MarketGrid::nameAndDescription(const std::string& id, std::string_view button) {
  if (button == "mcSkill") {
    const auto row = SkillLibrary::getSkillInfo(id);
    return row ? std::pair { row->skill_name.toString(), row->skill_description.toString() }
               : std::pair<std::string, std::string> {};
  }
  if (button == "mcPet") {
    const auto row = PetInfo::getPetStats(id);
    return row ? std::pair { row->pet_name.toString(), row->description.toString() }
               : std::pair<std::string, std::string> {};
  }
  const auto row = Library::getItemInfo(id);
  return row ? std::pair { row->item_name.toString(), row->item_description.toString() }
             : std::pair<std::string, std::string> {};
}

MarketGrid::MarketGrid(main& shell, std::string_view name, std::span<const Part> parts, int pageSize)
    : MarketScreen(shell, name, parts),
      m_pageSize(pageSize),
      m_pager(Pager::Options { .slots = pageSize, .emptyHasPage = false }) {}

std::shared_ptr<MovieClip> MarketGrid::button(std::string_view name) const { return part<MovieClip>(name); }

// Null when the art is gone or has no such slot, so callers test the result.
std::shared_ptr<DisplayObjectContainer> MarketGrid::slot(int n) const {
  return art() ? std::dynamic_pointer_cast<DisplayObjectContainer>(art()->getChildByPath(iconPath(n))) : nullptr;
}

// Has to be called from the subclass's constructor body, as it uses the virtual hideSlots() and
// hoverTarget(). During MarketGrid's own constructor the overrides would not be reached yet.
void MarketGrid::setUpGrid() {
  for (const char* lock : { "lock_mc", "lock_mc1" })
    if (auto clip = part(lock)) clip->setVisible(false);
  wire(
      "txt_search", [this] { onSearchChange(); }, Event::CHANGE);
  wire(
      "txt_goto_page", [this] { onGotoPage(); }, Event::CHANGE);
  for (const market::MarketCategory& c : market::CATEGORIES)
    if (auto b = button(c.button)) b->gotoAndStop(1);
  hideSlots();
  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .drawSlot =
                              [this](int i, std::optional<size_t> index) {
                                // Slots without an entry need no work here, because fill() hides
                                // them all before the pager draws.
                                if (index) showSlot(i, *index);
                              },
                          .turned = [this] { fill(); } });
  wire("btn_close", [this] { destroy(); });
  for (int i = 0; i < m_pageSize; ++i) {
    auto target = art() ? art()->getChildByName(hoverTarget(i)) : nullptr;
    if (!target) continue;
    wire(
        target, [this, i] { hoverSlot(i, true); }, MouseEvent::ROLL_OVER);
    wire(
        target, [this, i] { hoverSlot(i, false); }, MouseEvent::ROLL_OUT);
  }
}

void MarketGrid::hideSlots() {
  for (int i = 0; i < m_pageSize; ++i)
    if (auto s = slot(i)) s->setVisible(false);
}

// The reply is stored before the categories are walked, since available() may look into it. The
// first available category in table order becomes the candidate: if only pets and skills have
// entries, that is mcPet.
void MarketGrid::firstReply(const market::MarketReply& reply, std::string_view wanted) {
  m_data = reply;
  if (!m_otherListenersAdded || m_setUpEveryReply) {
    const bool first = !m_otherListenersAdded;
    m_otherListenersAdded = true;
    std::string candidate;
    for (const market::MarketCategory& c : market::CATEGORIES) {
      auto b = button(c.button);
      if (!b) continue;
      b->gotoAndStop(1);
      if (!available(c)) {
        shell().disableClip(*b);
        continue;
      }
      // An earlier reply may have disabled this button while its list was empty, so it is enabled
      // again when setup is repeated.
      if (m_setUpEveryReply) shell().enableClip(*b);
      if (candidate.empty()) candidate = std::string(c.button);
      // A button keeps the handlers it got on an earlier reply (the first listener of a kind stays).
      const std::string name(c.button);
      wire(b, [this, name] { clickCategory(name); });
      wire(
          b,
          [this, name] {
            // The category is compared when the pointer moves, not when the handler is wired, so
            // the button of the category on show keeps frame 3.
            if (name != m_category) button(name)->gotoAndStop(2);
          },
          MouseEvent::ROLL_OVER);
      wire(
          b,
          [this, name] {
            if (name != m_category) button(name)->gotoAndStop(1);
          },
          MouseEvent::ROLL_OUT);
    }
    m_noneAvailable = candidate.empty();
    // A wanted category counts only on the first setup. Later replies leave the player's category
    // alone, even when its list has become empty, and the candidate is used only while none is
    // chosen.
    if (first && !wanted.empty()) m_category = std::string(wanted);
    if (m_category.empty()) m_category = candidate;
  }
  fill();
}

// Rebuilds the page in a fixed order: hide the slots, collect the ids, apply the search, hand the
// kept indexes to the subclass, then let the pager draw. Without a reply or a known category it
// leaves an empty list and clears the loading mark, so a waiting search is not held up.
void MarketGrid::fill() {
  ++m_fills;
  m_isLoading = true;
  hideSlots();
  const market::MarketCategory* c = market::categoryOf(m_category);
  if (!m_data || !c) {
    m_currItems.clear();
    m_isLoading = false;
    return;
  }
  std::vector<std::string> ids = source(*c);
  const std::string search = lower(part<TextField>("txt_search")->text());
  // Holds positions in the source rather than ids, because an id can occur more than once and the
  // subclass needs to find the exact record behind each entry.
  std::vector<size_t> keep;
  if (search.empty()) {
    for (size_t i = 0; i < ids.size(); ++i) keep.push_back(i);
  } else {
    std::set<std::string> seen;
    for (size_t i = 0; i < ids.size(); ++i) {
      // An id is marked as seen before it is matched, so a repeated id is also looked up in the
      // catalogue only once.
      if (m_distinctWhenSearching && !seen.insert(ids[i]).second) continue;
      const auto [name, description] = nameAndDescription(ids[i], c->button);
      if (lower(name).find(search) != std::string::npos || lower(description).find(search) != std::string::npos)
        keep.push_back(i);
    }
  }
  m_currItems.clear();
  for (size_t i : keep) m_currItems.push_back(ids[i]);
  // Has to come after m_currItems is filled and before the pager runs, because drawing a slot
  // reads both the ids and the records the subclass keeps beside them.
  kept(keep);
  // A list that shrank under the page on show shows its last page.
  if (std::exchange(m_fromFirstPage, false))
    m_pager.show(m_currItems.size());
  else
    m_pager.recount(m_currItems.size());
  startCheck(CHECK_FIRST_MS);
  // Set last, as firstReply() and clickCategory() put every button back to frame 1 before filling.
  if (auto b = button(m_category)) b->gotoAndStop(3);
}

void MarketGrid::showSlot(int i, size_t index) { loadIcon(i, m_currItems[index]); }

// Slots are reused from page to page, so both holders are emptied first. An icon left over would
// be shown with the wrong entry and would also make checkLoaded() take the slot as drawn. The
// "skill_" prefix of the id, not the category, decides which holder is used.
void MarketGrid::loadIcon(int i, const std::string& id) {
  auto s = slot(i);
  if (!s) return;
  s->setVisible(true);
  const bool skill = id.rfind("skill_", 0) == 0;
  auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(s->getChildByName("icon"));
  auto skillIcon = std::dynamic_pointer_cast<DisplayObjectContainer>(s->getChildByName("skillIcon"));
  for (const auto& holder : { icon, skillIcon })
    if (auto inner =
            holder ? std::dynamic_pointer_cast<DisplayObjectContainer>(holder->getChildByName("iconHolder")) : nullptr)
      GF::removeAllChild(inner.get());
  if (icon) icon->setVisible(!skill);
  if (skillIcon) skillIcon->setVisible(skill);
  auto target = skill ? skillIcon : icon;
  if (target) Tolvenhart::loadIconSWF(SWFLoader::findPath(id), id, target);
}

// Replaces a check still pending, so a new fill restarts the wait and only one check timer runs.
void MarketGrid::startCheck(int delayMs) {
  stopTimer(m_checkTimer);
  m_checkTimer = after(delayMs, [this] {
    m_checkTimer = 0;
    checkLoaded();
  });
}

// Every shown slot has its icon, or no icon is on its way to it any more (a movie that failed counts as come).
void MarketGrid::checkLoaded() {
  // The loop ends at the first slot without an entry: with 3 entries on the page, slots 0 to 2 are
  // looked at.
  for (int i = 0; i < m_pageSize && m_pager.row(i); ++i) {
    auto s = slot(i);
    if (!s) continue;
    bool drawn = false;
    for (const char* path : { "icon.iconHolder", "skillIcon.iconHolder" })
      if (auto h = std::dynamic_pointer_cast<DisplayObjectContainer>(s->getChildByPath(path)))
        drawn = drawn || h->numChildren() > 0;
    // One slot still waiting is enough to try again later; the loading mark stays set until a
    // whole pass finds none.
    if (!drawn && Tolvenhart::waitingFor(*s)) return startCheck(CHECK_AGAIN_MS);
  }
  m_isLoading = false;
}

// A click on the category already shown does nothing, so its search and page stay. Otherwise both
// fields are emptied before fill(), which reads the search text from the field.
void MarketGrid::clickCategory(std::string_view name) {
  if (name == m_category || destroyed()) return;
  for (const market::MarketCategory& c : market::CATEGORIES)
    if (auto b = button(c.button)) b->gotoAndStop(1);
  part<TextField>("txt_goto_page")->setText("");
  part<TextField>("txt_search")->setText("");
  m_fromFirstPage = true;
  m_category = std::string(name);
  fill();
}

void MarketGrid::changePage(bool next) { m_pager.step(next); }

// Runs on each change of the field, so a valid number jumps at once and the field is emptied for
// the next. With 5 pages, "9" gives "Max page: 5" and "0" gives "Min page: 1". The empty text set
// at the end is ignored by the first test.
void MarketGrid::onGotoPage() {
  auto field = part<TextField>("txt_goto_page");
  const std::string text = field->text();
  if (text.empty()) return;
  const int n = static_cast<int>(platform::parseInt(text));
  if (n > m_pager.pages()) return shell().showMessage("Max page: " + std::to_string(m_pager.pages()));
  if (n < 1) return shell().showMessage("Min page: 1");
  m_pager.goTo(n);
  field->setText("");
}

// Each keystroke restarts the delay, so only a pause in typing leads to a search. The new result
// starts on page 1, since the old page number means nothing in it.
void MarketGrid::onSearchChange() {
  m_lastSearch = part<TextField>("txt_search")->text();
  m_lastSearchFinished = false;
  stopTimer(m_searchTimer);
  m_fromFirstPage = true;
  m_searchTimer = after(SEARCH_DELAY_MS, [this] { onSearchTimer(); });
}

// While icons are loading it keeps rescheduling itself instead of dropping the search. The text is
// read in fill(), so whatever is in the field by then is what gets searched.
void MarketGrid::onSearchTimer() {
  m_searchTimer = 0;
  if (m_isLoading) {
    m_searchTimer = after(SEARCH_RETRY_MS, [this] { onSearchTimer(); });
    return;
  }
  if (!m_lastSearchFinished) {
    m_lastSearchFinished = true;
    fill();
  }
}

void MarketGrid::hoverSlot(int i, bool over) {
  if (!over) {
    if (m_tooltip) m_tooltip->hide();
    return;
  }
  // The entry is looked up at the time of the hover, so the handlers wired once in setUpGrid()
  // stay right after page turns and searches.
  const std::optional<size_t> index = m_pager.row(i);
  if (!index) return;
  if (!m_tooltip) m_tooltip = ToolTip::getInstance();
  m_tooltip->showFollowing(shell().stage().get(), TOOLTIP_WIDTH, main::getTooltipTextForItem(m_currItems[*index]));
}

// The tooltip is obtained through a shared instance and would stay on show after the screen
// closed, so it is hidden before the pointer is dropped.
void MarketGrid::release() {
  if (m_tooltip) m_tooltip->hide();
  m_tooltip.reset();
}

}  // namespace dw
