#pragma once
// The raid energy popup "Popups.RecoverEnergy", opened by the co-op lobby with {competition, energy, max_energy}: it
// refills the energy or raises its maximum, paying an essential (one piece) or tokens, through
// "EnergySystem.executeService" "restoreEnergy" / "upgradeMaxEnergy" with a fresh 25-character text. A restore button
// whose cost cannot be paid is hidden, all three when the energy is full; both raise buttons when the maximum has
// reached the competition's ceiling (500 for "pve"). A click whose cost cannot be paid says REQUIREMENTS and sends
// nothing. After a purchase the cost is charged here and the popup closes, and the lobby reloads its data, which
// brings the new energy.
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class RecoverEnergy : public Screen {
 public:
  static constexpr std::string_view NAME = "Popups.RecoverEnergy";
  static constexpr std::string_view SERVICE = "EnergySystem.executeService";
  static constexpr std::string_view REQUIREMENTS = "Requirements doesn't meet!";
  static constexpr int CODE_LENGTH = 25;
  static constexpr int PVE_CEILING = 500;
  static constexpr double MOST_SCALE = 2, FIT = 0.9;

  struct Cost {
    std::string requirement;  // "essential_64", "tokens_50"
    std::string shown;  // essentials and materials with "_" and the count held
  };

  RecoverEnergy(main& shell, const platform::Value& argument = nullptr);

  void setData(const platform::Value& record);
  const std::vector<Cost>& restoreCosts() const { return m_restore; }
  const std::vector<Cost>& raiseCosts() const { return m_raise; }

 private:
  void fit();
  void buy(const Cost& cost, bool restore);
  void onBought(const Cost& cost);
  void close(bool bought);
  static bool canPay(const std::string& requirement);

  std::string m_competition;
  std::vector<Cost> m_restore, m_raise;
};

}  // namespace dw
