/*
 * Holds the list of ids being shown and works out which slice of it one grid page covers. A new
 * list, whether from show, a search or a clear, goes through show and then recount, which keeps
 * the page between 1 and the page count. The handlers wired in control change that state first and
 * redraw afterwards, so a press that leads nowhere draws nothing.
 */
#include "encyclopedia/GridPager.h"

#include <algorithm>

#include "components/SkillScreenKit.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

namespace dw {

namespace ency {

std::optional<int> steppedPage(int current, int total, bool forward) {
  if (forward && current < total) return current + 1;
  if (!forward && current > 1) return current - 1;
  return std::nullopt;
}

std::optional<int> typedPage(std::string_view typed, int total) {
  if (typed.empty()) return std::nullopt;
  const int page = platform::parseInt(std::string(typed));
  if (page < 1 || page > total) return std::nullopt;
  return page;
}

}  // namespace ency

void GridPager::show(std::vector<std::string> list) {
  m_shown = std::move(list);
  m_page = 1;
  recount();
}

void GridPager::search(const std::vector<std::string>& full, const std::function<bool(const std::string&)>& keep) {
  std::vector<std::string> found;
  for (const std::string& id : full)
    if (keep(id)) found.push_back(id);
  show(std::move(found));
}

bool GridPager::recount() {
  const size_t size = static_cast<size_t>(m_size);
  // Rounds up: 25 entries at 12 a page give (25 + 11) / 12 = 3 pages. An empty list still counts
  // as one page, and the constructor keeps the divisor at 1 or more.
  m_pages = std::max(1, static_cast<int>((m_shown.size() + size - 1) / size));
  if (m_page <= m_pages) return false;
  m_page = m_pages;
  return true;
}

// The last page may be short: with 25 entries at 12 a page, page 3 runs from 24 to min(36, 25) =
// 25.
int GridPager::end() const { return std::min(m_page * m_size, static_cast<int>(m_shown.size())); }

std::string GridPager::label() const { return std::to_string(m_page) + "/" + std::to_string(m_pages); }

bool GridPager::step(bool forward) {
  const std::optional<int> page = ency::steppedPage(m_page, m_pages, forward);
  if (!page) return false;
  m_page = *page;
  return true;
}

bool GridPager::goTo(std::string_view typed) {
  const std::optional<int> page = ency::typedPage(typed, m_pages);
  if (!page) return false;
  m_page = *page;
  return true;
}

bool GridPager::toggle(const std::shared_ptr<platform::display::DisplayObject>& on) {
  on->setVisible(!on->visible());
  return on->visible();
}

std::string GridPager::typed(std::string_view part) const {
  auto field = std::dynamic_pointer_cast<platform::display::TextField>(m_controls.part(part));
  return field ? field->text() : "";
}

void GridPager::setTyped(std::string_view part, std::string_view text) const {
  if (auto field = std::dynamic_pointer_cast<platform::display::TextField>(m_controls.part(part))) field->setText(text);
}

void GridPager::control(Controls controls) {
  // Stored before the wiring because the handlers read m_controls when clicked. They also capture
  // this, so the pager has to outlive the wired buttons.
  m_controls = std::move(controls);
  m_controls.wire("btn_prev", [this] {
    if (step(false)) m_controls.draw();
  });
  m_controls.wire("btn_next", [this] {
    if (step(true)) m_controls.draw();
  });
  m_controls.wire("btn_to_page", [this] {
    if (goTo(typed("txt_goToPage"))) m_controls.draw();
  });
  m_controls.wire("btn_search", [this] {
    const std::string query = skillkit::lower(typed("txt_search"));
    if (query.empty()) return;
    search(m_controls.full(),
           [&](const std::string& entry) { return m_controls.matches(entry, query, m_description); });
    m_controls.draw();
  });
  m_controls.wire("btn_clearSearch", [this] {
    setTyped("txt_search", "");
    setTyped("txt_goToPage", "");
    show(m_controls.full());
    m_controls.draw();
  });
  // Only the flag changes here; the list stays as it is until the next search.
  m_controls.wire("btn_filter", [this] { m_description = toggle(m_controls.part("btn_filter.filter_on")); });
}

}  // namespace dw
