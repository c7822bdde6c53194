#pragma once
// The welcome package "Panels.Package_Welcome", opened from the HUD's btn_WelcomePackage: a free bundle each character
// claims once ("WelcomePackage.claimFreePackage"). The player's own figure `char_mc` is dressed in the package's
// weapon, back item, clothing set and hair, each kind the later of the package's ids, the player's own where the
// package has none; in the stick-figure mode the figure stays as it is.
//
// Art (fixtures/art/Package_Welcome.cpp): the class's own clip with `btn_claim`, `btn_return` and the figure `char_mc`.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class Package_Welcome : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Package_Welcome";
  static constexpr std::string_view ALREADY = "You already claimed this bonus!";

  Package_Welcome(main& shell, const platform::Value& argument);

  // The weapon, back item, set and hair the figure wears for a package's rewards: the later id of each kind ("%s" of
  // a set or hair the gender digit), the character's own for a kind the package lacks.
  static std::array<std::string, 4> outfitOf(const platform::Value& rewards);

  void claim();
  // What the figure was dressed in; empty before the package came or when it was not dressed.
  const std::array<std::string, 4>& dressedIn() const { return m_dressed; }

 private:
  void onData(const Reply& reply);
  void dress(const platform::Value& rewards);
  void onClaimed(const Reply& reply);
  void teardown() override;

  std::shared_ptr<OutfitManager> m_outfit;
  std::array<std::string, 4> m_dressed;
};

}  // namespace dw
