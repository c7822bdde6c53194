#pragma once
// The welcome login calendar, the external screen "WelcomeLogin" (swfpanels/WelcomeLogin, its parts under panelMC),
// opened from the HUD's btn_WelcomeLogin: seven days of a new character's first logins, each with one reward. A day
// is claimed (`c` 1), open (within the server's `logins`) or locked; "WelcomeLogin.claim" takes an open day by its
// index. The screen keeps its listeners in its own registry and removes only those when it closes.
//
// Art (fixtures/art/WelcomeLogin.cpp): `panelMC.closeBtn` and seven day clips `panelMC.day_0` to `day_6`, each with
// `dayTxt`, `claimBtn` (label `txt`), `tick`, `lock` and the reward slot `iconMc` (`rewardIcon` holding `amountTxt`
// and an `iconHolder`, and `skillIcon`).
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
  void onData(const platform::Value& reply);
  void draw();
  void showState(int index, DayState state);
  void onClaimed(const platform::Value& reply);
  bool failed(const platform::Value& reply);
  platform::display::DisplayObjectPtr day(int index, std::string_view part = "") const;
  void overlay(bool show);
  void teardown() override;

  platform::Value m_data;
  int m_selectedLogin { -1 };
  bool m_overlay { false };
};

}  // namespace dw
