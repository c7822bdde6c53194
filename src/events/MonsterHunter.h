#pragma once
// The monster hunter event, the external screen "MonsterHunter" (swfpanels/MonsterHunter; parts under the movie's
// panelMC.panelMC), on the service "MonsterHunterEvent2023": one boss the server names, its energy out of 100 as a
// bar, fixed gold and experience figures of level x 2500 / 40, the possible rewards of the game data's
// "monster_hunter" record and the battle start (the SHA-256 of char_id and the boss id, the checked reply, an "EVENT"
// battle with the boss alone on "mission_1024" that ends in the village). A refused call shows its text; any other
// failure goes to the error screen. Opened from the event menu. Art: fixtures/art/Events.cpp.
//
// The close is wired from the start, so a refused first state call still leaves the way back.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/Screen.h"

namespace dw {

class MonsterHunter : public Screen {
 public:
  static constexpr std::string_view NAME = "MonsterHunter";
  static constexpr std::string_view STATE_CALL = "MonsterHunterEvent2023.getEventData";
  static constexpr std::string_view START_CALL = "MonsterHunterEvent2023.startBattle";
  static constexpr std::string_view RECORD = "monster_hunter";
  static constexpr std::string_view BACKGROUND = "mission_1024";
  static constexpr std::string_view NO_SKILL = "Please equip at least 1 skill";
  static constexpr int REWARD_SLOTS = 5;
  // Full energy draws the bar a little longer than its art: the scale is the energy over 97.
  static constexpr double BAR_FULL = 97;

  // The gold and experience figures of a level: level x 2500 / 40, fraction kept.
  static double figureOf(int level) { return level * 2500.0 / 40.0; }
  static double barScale(double energy) { return energy / BAR_FULL; }

  MonsterHunter(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~MonsterHunter() override;

  const std::string& bossId() const { return m_bossId; }

 private:
  void onState(const Reply& reply);
  void refused(const Reply& reply);
  void startBattle();
  void onStart(const Reply& reply);
  void teardown() override;

  std::vector<std::string> m_rewards;
  std::string m_bossId;
};

}  // namespace dw
