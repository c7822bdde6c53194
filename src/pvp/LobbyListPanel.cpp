/*
 * Gives list panels null-tolerant access to their art, click wiring and a page counter that is
 * rewritten after each count or page click.
 */
#include "pvp/LobbyListPanel.h"

#include "com/utils/DisplayNames.h"
#include "platform/display/Event.h"

namespace dw {

LobbyListPanel::LobbyListPanel(Screen& lobby, std::shared_ptr<platform::display::DisplayObjectContainer> art,
                               int perPage)
    : View(lobby), m_art(std::move(art)), m_pager(perPage) {}

DisplayObjectPtr LobbyListPanel::at(std::string_view path) const {
  return m_art ? m_art->getChildByPath(path) : nullptr;
}

void LobbyListPanel::wireClick(std::string_view path, std::function<void()> f) {
  if (auto target = at(path))
    events().addListener(target, EventHandler::CLICK, guard([f = std::move(f)](Event&) { f(); }));
}

void LobbyListPanel::countPages(size_t entries) {
  m_pager.recount(entries);
  writeCounter();
}

void LobbyListPanel::changePage(std::string_view button, const std::function<void()>& refill) {
  // Whatever is not "btn_next" counts as a step back. The rows are drawn again only when step
  // reports a move, so a click at either end leaves them alone.
  if (m_pager.step(button == "btn_next")) refill();
  writeCounter();
}

void LobbyListPanel::writeCounter() { setText("pageTxt", m_pager.label()); }

}  // namespace dw
