#include "pvp/LobbyListPanel.h"

#include <algorithm>

#include "platform/display/Event.h"

namespace dw {

using platform::display::DisplayObjectPtr;
using platform::display::Event;

LobbyListPanel::LobbyListPanel(Screen& lobby, std::shared_ptr<platform::display::DisplayObjectContainer> art,
                               int perPage)
    : View(lobby), m_art(std::move(art)), m_perPage(perPage) {}

DisplayObjectPtr LobbyListPanel::at(std::string_view path) const {
  return m_art ? m_art->getChildByPath(path) : nullptr;
}

void LobbyListPanel::wireClick(std::string_view path, std::function<void()> f) {
  if (auto target = at(path))
    events().addListener(target, EventHandler::CLICK, guard([f = std::move(f)](Event&) { f(); }));
}

void LobbyListPanel::countPages(size_t entries) {
  m_pages = std::max<int>(1, static_cast<int>((entries + static_cast<size_t>(m_perPage) - 1) / m_perPage));
  writeCounter();
}

void LobbyListPanel::changePage(std::string_view button, const std::function<void()>& refill) {
  if (button == "btn_next" && m_pages > m_page) {
    ++m_page;
    refill();
  } else if (button == "btn_prev" && m_page > 1) {
    --m_page;
    refill();
  }
  writeCounter();
}

void LobbyListPanel::writeCounter() { setText("pageTxt", std::to_string(m_page) + "/" + std::to_string(m_pages)); }

}  // namespace dw
