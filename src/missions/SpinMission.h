#pragma once
// The grade-S reward spinner: the external screen "SpinMission" (art swfpanels/SpinMission, fixtures/art/GradeS.cpp),
// opened over the grade-S board. It shows up to six rewards and the spins left; a spin asks the server for the
// prize, which the server alone decides, then runs a light around the six slots that starts fast, slows down and
// stops on the prize, and only then shows the prize.
//
// What a caller may rely on:
// - A prize the server granted always reaches the player record: when the light stops on it, when the spinner is
//   closed while the light still runs or before the server's answer came, and when the light cannot reach it (an
//   id the slots do not show, or beyond the sixth slot: "Reward not found").
// - One spin at a time: the spin button does nothing while the light runs.
// - The spins left are the server's to count; the shown count falls by one for each prize received.
//
// Art: under `panelMC.panel` the texts titleTxt and chanceTxt, the six slots iconMc2_0..iconMc2_5 (rewardIcon with
// iconHolder, amountTxt; frame 1 normal, frame 2 lit), btnClose and btnSpin. `panelMC` is played from frame 1 when
// the rewards arrive; its frame 9 fills the panel, its frame 15 holds it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class SpinMission : public Screen {
 public:
  static constexpr std::string_view NAME = "SpinMission";
  static constexpr int SLOTS = 6;
  static constexpr int FILL_FRAME = 9, HOLD_FRAME = 15;
  static constexpr std::string_view TITLE = "Grade S Mission Reward";
  static constexpr std::string_view NOT_FOUND = "Reward not found";

  // The delays in milliseconds that carry the light from slot 0 round the slots until it rests on the target slot
  // (0 to 5) for the last and longest one. random gives fractions from 0 up to but not including 1.
  static std::vector<int> schedule(int target, const std::function<double()>& random);
  // A currency reward carries its amount in its id: gold_, tokens_, tp_, xp_ or ss_.
  static bool isCurrency(std::string_view id);
  // The draws of the schedule. Tests replace it.
  static inline std::function<double()> random;

  SpinMission(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // Read by tests.
  const std::vector<std::string>& rewardsArray() const { return m_rewardsArray; }
  const std::vector<int>& timeArray() const { return m_timeArray; }
  int loopPosition() const { return m_loopPosition; }
  bool spinning() const { return m_itemGet.has_value(); }

 protected:
  void teardown() override;

 private:
  std::shared_ptr<platform::display::MovieClip> slot(int index) const;
  void onSpinData(const Reply& reply);
  void fill();
  void showChance();
  void spin();
  void onSpinReply(const platform::Value& reply);
  void tick();
  void finishSpin();
  void grant(const std::string& prize);

  std::shared_ptr<platform::display::MovieClip> m_panelMC;
  std::vector<std::string> m_rewardsArray;
  std::vector<std::optional<std::string>> m_rewardsQty;
  int m_chance { 0 }, m_max { 0 };
  // The prize of the spin under way, as the server sent it ("id:quantity"); none between spins.
  std::optional<std::string> m_itemGet;
  std::vector<int> m_timeArray;
  size_t m_nextDelay { 0 };
  int m_loopPosition { -1 };
  uint64_t m_timer { 0 };
};

}  // namespace dw
