#pragma once
// The clan village "Panels.ClanVillage": the home of the clan screens, a kept screen of the shell (beside the
// village and the HUD) that the link router's clan route loads once the player's clan and member records are in
// the player record. It shows the player's standing (stamina, prestige, the prestige boost, the season's
// countdown), the clan's figures and its four buildings, and opens every clan popup as its own child.
//
// The season and stamina cycle: each step shows the countdown (days, hours, minutes; 99 of each when the season is
// open-ended, 0 of each once it ran out) and the half-hour indicator, counts the time that passed since the last step
// off the village's own copy of the season time and asks the clan service for the member's stamina; a reply holding
// the member record redraws the stamina and arms the next step POLL_MS later, so the poll runs 10 s from each reply. A season without a time
// shows no countdown and polls nothing. A refusal (errorMessage) or a reply that is no member record (the player
// left the clan) tells the player and leaves for the village; a transport failure shows the error screen and stops
// the cycle, the village staying. The boost countdown counts the member's boost time down on its own timer and
// never asks the server.
//
// Buildings open the upgrade popup only for the clan's master and elder. The clan chat panel is made once, kept
// (its close only takes it off the screen) and shown by the chat button.
//
// Art: "Panels.ClanVillage" (fixtures/art/Clan.cpp).
#include <memory>
#include <string>
#include <string_view>

#include "net/ClanData.h"
#include "shell/Screen.h"

namespace dw {

class WorldChat;
class ClanUpgrade;
class ClanHall;

class ClanVillage : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.ClanVillage";
  static constexpr std::string_view ONIGIRI = "material_69";
  static constexpr int64_t POLL_MS = 10000;
  static constexpr int STEP_SECONDS = 10;
  static constexpr std::string_view NO_LONGER_MEMBER = "You are no longer a member of this clan.";

  struct Building {
    std::string_view button;
    std::string_view key;  // the upgrade key sent to the server
  };
  static constexpr Building BUILDINGS[4] = {
    { "btn_clanRamen", "clan_ramen" },
    { "btn_clanHotSpring", "clan_hot_spring" },
    { "btn_clanTemple", "clan_temple" },
    { "btn_clanTrainingHall", "clan_training_hall" },
  };

  struct Countdown {
    int64_t days { 0 }, hours { 0 }, minutes { 0 };
    bool operator==(const Countdown&) const = default;
  };
  // Whole days, hours and minutes of a number of seconds (0, 0, 0 at 0 or less).
  static Countdown split(double seconds);
  // The seconds a countdown that held `left` at `at` (runtime ms; -1: just taken from a record, nothing passed) has
  // left at `now`: the season runs on while a reply is on its way. `at` becomes now.
  static double secondsLeft(const platform::Value& left, int64_t& at, int64_t now);
  // The half-hour indicator's frame at these minutes: 30 at 0 and 30, 1 at 29 and 59.
  static int halfHourFrame(int64_t minutes);
  // The ramen shop's stamina gain: "+" 30 + 10 x level "/30 min".
  static std::string ramenText(int level);
  // A menu figure scaled by a building: figure x (1 + 0.3 x level), the fraction dropped.
  static int64_t buildingScaled(double figure, int level);

  ClanVillage(main& shell, const platform::Value& argument = nullptr);

  // Refills every part from clan_data and char_data.
  void setDisplay();
  // Restarts both countdowns from the player record.
  void checkTimeleft();
  void exitToVillage();

  // The records shown (the popups replace them after a refresh), and the battle popup opened from here.
  platform::Value clan_data, char_data;
  platform::display::DisplayObjectPtr battle_panel;

  // The village's own copy of the season time (null: no season time) and the boost time left.
  const platform::Value& seasonSeconds() const { return m_clanTimestamp; }
  double boostSeconds() const { return m_boosterTimestamp; }
  bool cycleArmed() const { return m_timeout != 0; }
  bool boostArmed() const { return m_timeoutBooster != 0; }
  const std::shared_ptr<WorldChat>& chatPanel() const { return m_chat; }
  const std::shared_ptr<ClanUpgrade>& upgradePanel() const { return m_upgradePanel; }
  const std::shared_ptr<ClanHall>& hall() const { return m_hall; }

 protected:
  void teardown() override;

 private:
  void addButtonListeners();
  void openPopup(const std::shared_ptr<Screen>& popup);
  void openBuilding(int index);
  void updateTimeleft();
  void updateBoosterTimeleft();
  void requestStamina();
  void onGetStamina(const service::Result& result);
  void showStamina();
  void showCountdown(std::string_view part, const Countdown& c);

  platform::Value m_clanTimestamp;
  int64_t m_clanTimestampAt { -1 };  // when m_clanTimestamp held (runtime ms; -1: just taken from the record)
  double m_boosterTimestamp { 0 };
  uint64_t m_timeout { 0 }, m_timeoutBooster { 0 };
  std::shared_ptr<WorldChat> m_chat;
  std::shared_ptr<ClanUpgrade> m_upgradePanel;
  std::shared_ptr<ClanHall> m_hall;
};

}  // namespace dw
