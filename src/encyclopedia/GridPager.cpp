#include "encyclopedia/GridPager.h"

#include <algorithm>

#include "platform/display/DisplayObject.h"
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
  m_pages = std::max(1, static_cast<int>((m_shown.size() + size - 1) / size));
  if (m_page <= m_pages) return false;
  m_page = m_pages;
  return true;
}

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

}  // namespace dw
