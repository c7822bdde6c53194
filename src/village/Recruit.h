#pragma once
// The recruit screen: the external screen "Recruit" (art swfpanels/Recruit, fixtures/art/Recruit.cpp) opened from the
// village's recruit button. It offers the computer-controlled teammates of the game data's "recruit" entry in at
// most two tabs, four to a page, each with its price in gold or tokens; a recruit asks the server, whose answer is
// the character's whole new list of recruited teammates, checked against the digest it carries before the price is
// charged to the record and the HUD redrawn.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "components/Pager.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Recruit : public Screen {
 public:
  static constexpr std::string_view NAME = "Recruit";
  static constexpr int SLOTS = 4;

  Recruit(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  void selectTab(int tab);
  void changePage(int step);
  void recruit(int slot);

  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }

 private:
  void draw();
  void drawOffer(int slot, std::optional<size_t> offer);
  void onRecruited(const Reply& reply);
  void closePanel();
  void teardown() override;

  platform::Value m_npcs;
  platform::Value m_list;
  // An empty tab has no pages: the label reads "1/0".
  Pager m_pager { Pager::Options { .slots = SLOTS, .emptyHasPage = false } };
  int m_target { 0 }, m_npcIdx { -1 };
};

}  // namespace dw
