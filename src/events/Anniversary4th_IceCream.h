#pragma once
// The anniversary's ice-cream machine, the screen "Panels.Anniversary4th_IceCream" (the hub's Ice Cream building): a
// daily free claim. The server counts the claims left; a click plays the machine's animation, and at its last frame
// the screen asks the server for the prize and shows it. The account type chooses the machine the player sees
// (machineFor below); the premium offer opens the emblem upgrade.
//
// The machines' last frames dispatch the screen's hooks as frame actions of their art: frame 57 of claimBtn
// "lastFrameCB", frame 53 of claimBtn2 "lastFrameCB2". A click during the animation starts it again, so one
// animation sends one claim, at its end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/Anniversary4th.h"
#include "platform/value/Value.h"

namespace dw {

class Anniversary4th_IceCream : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_IceCream";
  static constexpr int CLAIM_FRAME = 57, CLAIM_FRAME_2 = 53, PRIZE_SLOTS = 12;
  static constexpr std::string_view COME_BACK = "Come back tomorrow!";

  // What an account type shows: the two upgrade offers and the machine. The second-tier offer has no popup to
  // open, so it never shows.
  struct Controls {
    bool upgrade, upgrade2;
    std::string_view machine;
  };
  static Controls machineFor(int accountType);

  Anniversary4th_IceCream(main& shell, const platform::Value& argument);
  ~Anniversary4th_IceCream() override;

  int64_t spinsLeft() const { return m_spinsLeft; }

 private:
  // This screen sets itself up in its constructor: nothing is left for the stage.
  void setUp() override {}
  void getData();
  void getIceCreamDataResponse(const platform::Value& reply);
  void onMachine(std::string_view machine);
  void spinRequest(std::string_view machine);
  void lastFrame(std::string_view machine);
  void getIceCreamRewardsResponse(const Reply& reply);
  void comeBackTomorrow();
  void openRewards();

  std::vector<std::string> m_rewards;
  int64_t m_spinsLeft { 0 };
  bool m_hooked { false };
};

}  // namespace dw
