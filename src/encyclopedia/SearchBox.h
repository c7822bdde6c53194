#pragma once
// The search of the encyclopedia's item and skill browsers over the list of the tab on show: `txt_search` with
// `btn_search` keeps the entries whose name (or, with the filter `btn_filter` on, whose description) holds the query,
// `btn_clearSearch` shows the full list again and empties the query and the go-to field `txt_goToPage`, and the
// filter shows its mark `btn_filter.filter_on` while it is on. Every list shown, a tab's or a search's, is shown from
// page 1 on the browser's pager, which the search box binds to the browser's page controls (`txt_page`, `btn_prev`,
// `btn_next`, `txt_goToPage` with `btn_to_page`) and which draws the page.
//
// What a browser may rely on: a search of an empty query does nothing; a search looks at the tab's full list, never at
// what an earlier search kept.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace dw {

class Pager;
class Screen;
class Wiring;

class SearchBox {
 public:
  struct Controls {
    // The full list of the tab on show.
    std::function<std::vector<std::string>()> full;
    // Whether an entry matches the query (lower case), by its name or, with the filter on, its description.
    std::function<bool(const std::string& entry, const std::string& query, bool description)> matches;
    // Draws the page on show (after the pager wrote its label).
    std::function<void()> drawPage;
  };

  explicit SearchBox(Pager& pager);
  ~SearchBox();
  SearchBox(const SearchBox&) = delete;
  SearchBox& operator=(const SearchBox&) = delete;

  // Wires the host's search and page controls.
  void attach(Screen& host, Controls controls);
  // Shows the list from page 1.
  void show(std::vector<std::string> list);
  const std::vector<std::string>& shown() const { return m_shown; }
  // The filter is on: a search looks at the descriptions.
  bool description() const { return m_description; }

  // The filter's toggle: its "on" mark shown or hidden in turn; whether it is on now.
  static bool toggle(const platform::display::DisplayObjectPtr& on);

 private:
  void search();
  void clear();

  Pager& m_pager;
  Screen* m_host { nullptr };
  Controls m_controls;
  std::unique_ptr<Wiring> m_wiring;
  std::vector<std::string> m_shown;
  bool m_description { false };
};

}  // namespace dw
