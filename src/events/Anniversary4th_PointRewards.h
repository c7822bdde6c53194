#pragma once
// The fourth anniversary's point rewards "Panels.Anniversary4th_PointRewards", from the hub's btn_PointRewards: the
// event points the server counts unlock 18 rewards at thresholds built into the client, each claimed once by its own
// button. Both replies ("getPointRewardsData", "claimPointReward") are applied alike: a claim's reward is shown and
// added, then the whole track is drawn again from the same reply (the icons only the first time). Closing opens a new
// hub.
//
// Art: fixtures/art/Anniversary4th.cpp.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "events/Anniversary4th.h"

namespace dw {

class Anniversary4th_PointRewards : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_PointRewards";
  static constexpr int SLOTS = 18;
  static constexpr std::array<int64_t, SLOTS> tokens_requirement = {
    50, 100, 200, 300, 500, 750, 1000, 2000, 3000, 4000, 5000, 7500, 10000, 15000, 20000, 25000, 30000, 40000,
  };

  Anniversary4th_PointRewards(main& shell, const platform::Value& argument);

  const std::vector<std::string>& rewards() const { return m_rewards; }
  const std::vector<std::string>& claimStatus() const { return m_claimStatus; }
  bool iconsLoaded() const { return m_iconsLoaded; }

 private:
  void setUp() override;
  void getData();
  void getPointRewardsDataResponse(const Reply& reply);
  void fillRewards();
  void onClaimRequest(int slot);

  std::vector<std::string> m_rewards;
  std::vector<std::string> m_claimStatus;
  bool m_iconsLoaded { false };
};

}  // namespace dw
