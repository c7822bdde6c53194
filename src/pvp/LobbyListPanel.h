#pragma once
// What the lobby's list panels (battle history, live matches) share: a sub-view of the lobby on an art part of its
// own, whose registry is emptied each time the panel closes, and the local paging over one reply (a Pager), so many
// rows a page, the counter reading current page, "/", total pages.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "com/utils/EventHandler.h"
#include "components/Pager.h"
#include "platform/display/DisplayObject.h"
#include "shell/ScreenView.h"

namespace dw {

class LobbyListPanel : public Screen::View {
 public:
  int currentPage() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }

 protected:
  LobbyListPanel(Screen& lobby, std::shared_ptr<platform::display::DisplayObjectContainer> art, int perPage);

  platform::display::DisplayObjectPtr at(std::string_view path) const;
  void setText(std::string_view path, std::string_view text) const { Screen::text(m_art, path, text); }
  // A click on the part runs f until the registry is emptied; nothing for a missing part.
  void wireClick(std::string_view path, std::function<void()> f);
  // The index in the list of a row slot of the page on show, none past the list's end.
  std::optional<size_t> indexOf(int slot) const { return m_pager.row(slot); }
  // The pages of a list of that many entries (at least 1), written into `pageTxt`; a list shorter than the page on
  // show shows its last page. Counted before the rows are drawn.
  void countPages(size_t entries);
  // "btn_next" or "btn_prev": one page on or back where there is one (refill draws it); the counter is written
  // after every click.
  void changePage(std::string_view button, const std::function<void()>& refill);
  void resetPages() { m_pager.show(0); }

  std::shared_ptr<platform::display::DisplayObjectContainer> m_art;

 private:
  void writeCounter();
  Pager m_pager;
};

}  // namespace dw
