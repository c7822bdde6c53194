#pragma once
// What the lobby's list panels (battle history, live matches) share: a sub-view of the lobby on an art part of its
// own, whose registry is emptied each time the panel closes, and the local paging over one reply, so many rows a
// page, the counter reading current page, "/", total pages.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "shell/EventHandler.h"
#include "shell/ScreenView.h"

namespace dw {

class LobbyListPanel : public Screen::View {
 public:
  int currentPage() const { return m_page; }
  int totalPages() const { return m_pages; }

 protected:
  LobbyListPanel(Screen& lobby, std::shared_ptr<platform::display::DisplayObjectContainer> art, int perPage);

  platform::display::DisplayObjectPtr at(std::string_view path) const;
  void setText(std::string_view path, std::string_view text) const { Screen::text(m_art, path, text); }
  // A click on the part runs f until the registry is emptied; nothing for a missing part.
  void wireClick(std::string_view path, std::function<void()> f);
  // The index in the list of a row slot of the page on show.
  size_t indexOf(int slot) const { return static_cast<size_t>((m_page - 1) * m_perPage + slot); }
  // The pages of a list of that many entries (at least 1), written into `pageTxt`.
  void countPages(size_t entries);
  // "btn_next" or "btn_prev": one page on or back where there is one (refill draws it); the counter is written
  // after every click.
  void changePage(std::string_view button, const std::function<void()>& refill);
  void resetPages() { m_page = m_pages = 1; }
  void setPage(int page) { m_page = page; }

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;

 private:
  void writeCounter();
  int m_perPage;
  int m_page { 1 }, m_pages { 1 };
};

}  // namespace dw
