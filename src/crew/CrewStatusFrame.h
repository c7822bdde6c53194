#pragma once
// The player's standing on the status panel `clanStatusMc` that the crew village and the war board both show: who the
// player is, the balances, hp and cp, the war stamina, merit and golden stamina rolls, and the player's head. Each
// screen draws its own figures of the crew and of the season beside it.
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {
class main;
}

namespace dw::crew {

class StatusFrame {
 public:
  // The panel's parts that the standing draws, with the season countdown's that each screen sets.
  static constexpr Screen::Part PARTS[] = {
    { "nameTxt", Screen::Text },      { "lbl_level", Screen::Text },  { "levelTxt", Screen::Text },
    { "goldTxt", Screen::Text },      { "tokenTxt", Screen::Text },   { "hpTxt", Screen::Text },
    { "cpTxt", Screen::Text },        { "staminaTxt", Screen::Text }, { "staminaBar" },
    { "meritTxt", Screen::Text },     { "rollTxt", Screen::Text },    { "dayTxt", Screen::Text },
    { "hourTxt", Screen::Text },      { "minTxt", Screen::Text },     { "timer_StaRecover", Screen::Clip },
    { "headHolder", Screen::Holder },
  };

  explicit StatusFrame(std::shared_ptr<platform::display::DisplayObjectContainer> panel) : m_panel(std::move(panel)) {}

  // The player record's figures and the member record's (stamina, merit); the rolls from the player's materials.
  void drawStanding(const platform::Value& member) const;
  void drawStamina(const platform::Value& member) const;
  // The head the shell draws of the player, in place of any drawn before.
  void drawHead(main& shell) const;

 private:
  std::shared_ptr<platform::display::DisplayObjectContainer> m_panel;
};

}  // namespace dw::crew
