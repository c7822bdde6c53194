#pragma once
// The tower, the external screen "KojimaTower" on the movie swfpanels/KojimaTower (the second village map's tower
// button, and the battle's reward popup after a won tower battle, open it): one floor at a time with the gold and XP
// a win pays and up to DROP_SLOTS battle drops; Next and Prev browse the floors reached so far, Fight starts the shown
// floor's battle. The server keeps the climb, picks each floor's enemies and pays the win ("KojimaTower.finishBattle",
// sent by the battle); the claim of the reward popup opens the tower again.
//
// Browsing may put several floor calls on their way at once: a reply counts only when it names the floor shown when it
// arrives, so quick presses end on the data of the floor the player stopped on. A start reply is checked against the
// digest of char_id, code and floor before anything of it is taken; one without enemies starts nothing.
//
// Art (fixtures/art/KojimaTower.cpp), on the movie root:
//   btn_close btn_Info btn_Blacksmith btn_next btn_prev btn_fight   buttons
//   txt_floor pageTxt txt_gold txt_xp                                text     the floor, "n / max", the win's pay
//   dropMC.iconMC0..5.iconHolder                                     holders  the drops' icons
//   rulesMC (txt_Rules, btn_CloseRules)                              overlay  the rules, hidden until Info
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class KojimaTower : public Screen {
 public:
  static constexpr std::string_view NAME = "KojimaTower";
  static constexpr int DROP_SLOTS = 6;
  static constexpr int MOST_ENEMIES = 3;
  static constexpr std::string_view NO_SKILL = "Please equip at least 1 skill";
  static constexpr std::string_view BEYOND_FRONTIER = "You must clear the previous floor first!";
  static constexpr std::string_view BAD_HASH = "Invalid hash, please try again or re-logout";
  static constexpr std::string_view NO_ENEMIES = "The tower sent no enemies for this floor. Nothing was started.";
  static const std::string DEFAULT_RULES;

  KojimaTower(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // The start reply's digest: SHA-256 of char_id, code and floor as texts, in lower-case hexadecimal.
  static std::string startDigest(std::string_view charId, std::string_view code, int floor);

  // What the player can do.
  void next();
  void prev();
  void fight();
  void close();

  int currFloor() const { return curr_floor; }
  int maxFloor() const { return max_floor; }
  int completedFloor() const { return completed_floor; }

 private:
  void drawFloorTexts();
  void writeText(std::string_view part, std::string_view text);
  void drawDrops(const platform::Value& drops);
  void getData();
  void onData(const Reply& reply);
  void askFloor();
  void onFloor(const Reply& reply);
  void onStart(const Reply& reply);
  void teardown() override;

  std::shared_ptr<platform::display::DisplayObject> m_catcher;
  int max_floor { 100 };
  int curr_floor { 1 };
  int completed_floor { 0 };
};

}  // namespace dw
