#pragma once
// The daily lucky spin, the external screen "LuckyDraw2014" on the movie swfpanels/Popup_LuckyDraw_2014 (the HUD's
// roulette button opens it over the village): a wheel of ten slices spun once a day (the server counts the spins and
// draws the prize), with the login streak's multiplier on a board of MAX_STREAK_DAYS days.
//
// A spin: the press sends "DailyRoulette.spin" and the wheel turns SPEED degrees a frame; once the reply is in and the
// wheel has turned FAST_FRAMES frames at full speed, the stop is planned onto the reply's slice two to three turns
// on, eased out over 160 to 240 frames. No reply within SPIN_TIMEOUT_MS (or a fault) ends the spin with a notice and
// a data refresh, and a success that comes later is applied at once, without turning the wheel. Replies after the
// close are ignored.
//
// Art (fixtures/art/LuckyDraw2014.cpp): the root's `panelMC`, whose frame 10 holds `panel` with (each optional)
//   btnClose spinBtn rouletteMc pickerMc fullMaskMc rewardMc   the wheel, its pointer flap, the cover of a spin
//   titleTxt descTxt1 descTxt2 cbtMc.cbtTxt dayTxtMc ("en")      texts; the come-back note
//   extraSpinMc (extraSpinBtn, lbl_loginnotice)                   the premium note, deaf to the pointer
//   greenBoardMc: titleTxt, dayLoginMc_zh, dayLoginMc_en (txt, num), xtxt1..15, day_1..15 (txt; 1 past, 2 today)
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class LuckyDraw2014 : public Screen {
 public:
  static constexpr std::string_view NAME = "LuckyDraw2014";
  static constexpr std::string_view MOVIE = "Popup_LuckyDraw_2014";
  static constexpr int64_t SPIN_TIMEOUT_MS = 15000;
  static constexpr int MAX_STREAK_DAYS = 15;
  static constexpr int MAX_MULTIPLIER = 8;
  static constexpr double SPEED = 9;
  static constexpr int FAST_FRAMES = 40;
  static constexpr double PICKER_REST = -30;
  static constexpr std::string_view NO_PANEL = "Lucky Draw art has no 'panel' child on any frame.";
  static constexpr std::string_view CONNECTION_PROBLEM =
      "Connection problem. If your spin was used, its reward has been added to your account.";
  static constexpr std::string_view COME_BACK = "Come back tomorrow for another FREE spin";

  // The streak's multiplier on day d: ceil(d / 2), from 1 to MAX_MULTIPLIER.
  static int multiplier(int day);
  // The wheel's angle that puts slice k under the pointer.
  static double sliceAngle(int slice);
  // The stop planned from the present angle onto the slice: its distance (720 to 1080 degrees) and length in frames.
  struct Stop {
    double distance;
    int frames;
  };
  static Stop planStop(double wheelRot, int slice);

  LuckyDraw2014(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  void spin();
  void close();

  bool spinning() const { return m_spinActive; }
  int bonusDay() const { return m_bonusDay; }
  double wheelRot() const { return m_wheelRot; }

 private:
  struct Parts;
  void setUp();
  void writePremiumNotice();
  void getData();
  void onData(const Reply& reply);
  void drawBoard();
  void setSpinButton(bool enabled);
  void step();
  void draw(double speed);
  void stopAnimation();
  void onSpin(const Reply& reply);
  void applySpin();
  void fail();
  void teardown() override;

  std::shared_ptr<Parts> m_parts;
  platform::display::FilterList m_dimFilter;
  int m_bonusDay { 1 };
  bool m_spinActive { false };
  double m_wheelRot { 0 };
  int m_fastFrames { 0 };
  double m_decelStart { 0 }, m_decelDist { 0 };
  int m_decelLen { 0 }, m_decelT { -1 };
  int m_sliceIndex { 0 };
  platform::Value m_pendingSpin;
  int64_t m_pendingXp { 0 }, m_pendingGold { 0 };
  int64_t m_spinStartMs { 0 };
  platform::ListenerId m_frameListener { 0 };
  // The spin button while it answers.
  Wirings m_wirings { *this };
};

}  // namespace dw
