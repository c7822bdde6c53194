/*
 * Connects a browser's search controls to a separate pager: the box keeps the entries, the pager
 * gets only their number and handles the page. Searches and clears both end in show, so the list
 * and the page count change together.
 */
#include "encyclopedia/SearchBox.h"

#include "com/utils/DisplayNames.h"
#include "components/Pager.h"
#include "components/SkillScreenKit.h"
#include "platform/display/TextField.h"
#include "shell/ScreenView.h"

namespace dw {

SearchBox::SearchBox(Pager& pager) : m_pager(pager) {}

// Defined here because the header only forward-declares Wiring, and unique_ptr needs the complete
// type to delete it.
SearchBox::~SearchBox() = default;

void SearchBox::attach(Screen& host, Controls controls) {
  // Host and controls are set before any wiring, since the click handlers reach through both.
  m_host = &host;
  m_controls = std::move(controls);
  m_pager.attach(host, { .label = host.part<TextField>("txt_page"),
                         .previous = host.part("btn_prev"),
                         .next = host.part("btn_next"),
                         .goToField = host.part<TextField>("txt_goToPage"),
                         .goToButton = host.part("btn_to_page"),
                         .drawn = m_controls.drawPage });
  m_wiring = std::make_unique<Wiring>(host);
  m_wiring->wire(host.part("btn_search"), [this] { search(); });
  m_wiring->wire(host.part("btn_clearSearch"), [this] { clear(); });
  m_wiring->wire(host.part("btn_filter"), [this] { m_description = toggle(m_host->part("btn_filter.filter_on")); });
}

void SearchBox::show(std::vector<std::string> list) {
  // Stored before the pager is told, so a page drawn from there finds the new entries.
  m_shown = std::move(list);
  m_pager.show(m_shown.size());
}

bool SearchBox::toggle(const platform::display::DisplayObjectPtr& on) {
  on->setVisible(!on->visible());
  return on->visible();
}

void SearchBox::search() {
  auto field = m_host->part<TextField>("txt_search");
  const std::string query = skillkit::lower(field ? field->text() : "");
  if (query.empty()) return;
  std::vector<std::string> found;
  for (const std::string& entry : m_controls.full())
    if (m_controls.matches(entry, query, m_description)) found.push_back(entry);
  show(std::move(found));
}

void SearchBox::clear() {
  for (const char* name : { "txt_search", "txt_goToPage" })
    if (auto field = m_host->part<TextField>(name)) field->setText("");
  show(m_controls.full());
}

}  // namespace dw
