#pragma once
// The paging and search of the encyclopedia's browsers: a list of entry ids shown a grid page at a time, with its
// page label, previous and next, a typed page, a search over a full list and its clearing, and the search filter's
// toggle (name or description). The browser draws the page the pager says; pages count from 1, at least one.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {
class DisplayObject;
}

namespace dw {

namespace ency {
// The page a previous or next press leads to; none at either end.
std::optional<int> steppedPage(int current, int total, bool forward);
// The page typed into the go-to field; none when the field is empty or the page lies outside 1..total.
std::optional<int> typedPage(std::string_view typed, int total);
}  // namespace ency

class GridPager {
 public:
  explicit GridPager(int pageSize) : m_size(pageSize < 1 ? 1 : pageSize) {}

  // Shows the list from page 1.
  void show(std::vector<std::string> list);
  // The entries of the full list that keep passes, from page 1.
  void search(const std::vector<std::string>& full, const std::function<bool(const std::string&)>& keep);
  // The shown list changed in place (an entry left it): the page count again, the page kept within it; true when
  // the page had to move back.
  bool recount();

  const std::vector<std::string>& shown() const { return m_shown; }
  std::vector<std::string>& shown() { return m_shown; }
  int page() const { return m_page; }
  int pages() const { return m_pages; }
  int pageSize() const { return m_size; }
  // The shown-list indices of the page on show: first to end (past its last).
  int first() const { return (m_page - 1) * m_size; }
  int end() const;
  // "page/pages", as the page label reads.
  std::string label() const;

  // One page on or back, or the typed page; false (the page unchanged) when there is none such.
  bool step(bool forward);
  bool goTo(std::string_view typed);

  // The search filter's toggle: its "on" mark shown or hidden in turn; whether it is on now.
  static bool toggle(const std::shared_ptr<platform::display::DisplayObject>& on);

  // The page controls at the art's root of a browser that searches by name or by description (the item and skill
  // browsers): `btn_prev`, `btn_next`, `txt_goToPage` with `btn_to_page`, `txt_search` with `btn_search` and
  // `btn_clearSearch`, and the filter `btn_filter` with its mark `btn_filter.filter_on`. A search of an empty text
  // does nothing; each move, search or clear draws the page.
  struct Controls {
    std::function<void(std::string_view part, std::function<void()> onClick)> wire;
    std::function<std::shared_ptr<platform::display::DisplayObject>(std::string_view part)> part;
    // The full list of what the browser shows now (its tab's).
    std::function<std::vector<std::string>()> full;
    // Whether an entry matches the query (lower case), by its name or, with the filter on, its description.
    std::function<bool(const std::string& entry, const std::string& query, bool description)> matches;
    std::function<void()> draw;
  };
  void control(Controls controls);
  // The filter is on: a search looks at the descriptions.
  bool description() const { return m_description; }

 private:
  int m_size;
  int m_page { 1 }, m_pages { 1 };
  std::vector<std::string> m_shown;
  Controls m_controls;
  bool m_description { false };

  std::string typed(std::string_view part) const;
  void setTyped(std::string_view part, std::string_view text) const;
};

}  // namespace dw
