#pragma once
// The welcome login calendar, the external screen "WelcomeLogin" (swfpanels/WelcomeLogin, its parts under panelMC),
// opened from the HUD's btn_WelcomeLogin: seven days of a new character's first logins, each with one reward. A day
// is claimed (`c` 1), open (within the server's `logins`) or locked; "WelcomeLogin.claim" takes an open day by its
// index. The screen keeps its listeners in its own registry and removes only those when it closes.
//
// Art: fixtures/art/WelcomeLogin.cpp; a day's claim button carries its label in `txt`, and its reward slot `iconMc`
// holds `rewardIcon` (with `amountTxt` and an `iconHolder`) and `skillIcon`.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class WelcomeLogin : public Screen {
 public:
  static constexpr std::string_view NAME = "WelcomeLogin";
  static constexpr int DAYS = 7;
  enum class DayState { Claimed, Open, Locked };

  WelcomeLogin(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // A day's state by its claimed flag and the character's logins.
  static DayState stateOf(int index, bool claimed, int64_t logins);

  void claim(int index);
  int selectedLogin() const { return m_selectedLogin; }
  bool drawn() const { return !m_data.is_null(); }

 private:
  void onData(const Reply& reply);
  void draw();
  void showState(int index, DayState state);
  void onClaimed(const Reply& reply);
  bool failed(const Reply& reply);
  platform::display::DisplayObjectPtr day(int index, std::string_view part = "") const;
  void teardown() override;

  platform::Value m_data;
  int m_selectedLogin { -1 };
};

}  // namespace dw
