#pragma once
// The recruit screen: the external screen "Recruit" (art swfpanels/Recruit, fixtures/art/Recruit.cpp) opened from the
// village's recruit button. It offers the computer-controlled teammates of the game data's "recruit" entry in at
// most two tabs, four to a page, each with its price in gold or tokens; a recruit asks the server, whose answer is
// the character's whole new list of recruited teammates, checked against the digest it carries before the price is
// charged to the record and the HUD redrawn.
#include <memory>
#include <string>
#include <string_view>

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

  int currentPage() const { return m_page; }
  int totalPage() const { return m_totalPage; }

 private:
  void draw();
  void onRecruited(const Reply& reply);
  void closePanel();
  void teardown() override;

  platform::Value m_npcs;
  platform::Value m_list;
  int m_target { 0 }, m_page { 1 }, m_totalPage { 0 }, m_npcIdx { -1 };
};

}  // namespace dw
