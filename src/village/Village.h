#pragma once
// The village: the player's home map between activities, a drawn village whose buildings are buttons. It is the
// kept screen "Panels.Village" (built once, shown again until the kept screens go), opened with the HUD above it.
// A themed village is a subclass with its own art and the same behaviour; the screen host picks the class from the
// player's village theme ("halloween" gives "Panels.HalloweenVillage").
//
// Art: "Panels.Village" and "Panels.HalloweenVillage" (fixtures/art/Village.cpp).
#include <string>
#include <string_view>

#include "shell/Screen.h"

namespace dw {

class Village : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Village";

  static constexpr std::string_view PET_LOCK = "You must be at least Level 20 and a Chunin to access Pets!";
  static constexpr std::string_view TALENT_LOCK = "Must clear Jounin Exam first!";
  static constexpr std::string_view SENJUTSU_LOCK = "Must clear Senior Ninja Tutor Exam first!";
  static constexpr std::string_view COOP_LOCK = "You must be at least Level 20 to access Co-op PvE!";
  static constexpr std::string_view HUNTING_LOCK = "Unlocks on Level 10 !";

  Village(main& shell, const platform::Value& argument = nullptr);

  // Daily event claims; no control of the stock art calls them.
  void easterEggDaily();
  void ramadhanDaily();
  bool ramadhanClaimed() const { return m_ramadhanClaimed; }

 protected:
  Village(main& shell, std::string_view artName);

  // Click handlers, each given the clicked control's name.
  void openExternalPanel(const std::string& button);
  void openPanel(const std::string& button);
  void openPopup(const std::string& button);
  void openPetScroll(const std::string& button);
  void openCooperative();
  void openMarket();
  void openVillage2();
  void openEncyclopedia();

  void teardown() override;

 private:
  void build();
  void onClaimEasterEgg(const Reply& reply);
  void onClaimRamadhan(const Reply& reply);
  void showClaim(const Reply& reply, std::string_view theme);

  bool m_ramadhanClaimed { false };
};

class HalloweenVillage : public Village {
 public:
  static constexpr std::string_view NAME = "Panels.HalloweenVillage";
  HalloweenVillage(main& shell, const platform::Value& argument = nullptr);
};

}  // namespace dw
