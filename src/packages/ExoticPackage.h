#pragma once
// The exotic package menu, the external screen "ExoticPackage" (swfpanels/ExoticPackage, parts under panelMC): a
// board of set buttons five a page, one page per frame of `exoticMC` (each frame's `content` holds btn_0 to btn_4),
// paged by pageMC's btn_prev and btn_next with "page/pages" in its txt_page. A set button opens that set's screen
// (ExoticSet::MEMBERS, five to a page) over the menu, which stays open beneath on its page; buttons of a page beyond
// the table open nothing. It is opened by name from server data: an event catalogue entry or a route text
// "ExoticPackage|ExoticPackage". It makes no call. Art: fixtures/art/Packages.cpp.
#include <memory>
#include <string_view>

#include "components/Pager.h"
#include "shell/Screen.h"

namespace dw {

class ExoticPackage : public Screen {
 public:
  static constexpr std::string_view NAME = "ExoticPackage";
  static constexpr int BUTTONS = 5;

  ExoticPackage(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  // The set screen that button b of the page opens, empty for none.
  static std::string_view setOf(int page, int button);
  void changePage(bool next) { m_pager.step(next); }

 private:
  void showPage();
  void openSet(int button);
  void teardown() override;

  Pager m_pager { 1 };
  // Held while a set screen is open over the menu: the host keeps only the newest external screen's controller.
  std::shared_ptr<ExoticPackage> m_keep;
};

}  // namespace dw
