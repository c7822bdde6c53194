#pragma once
// A PvP fighter's body on the battle screen: the character body of the art library, dressed in the fighter's outfit
// and animation set, standing in its side's holder and facing the other side. Its timeline's frame table is the PvE
// unit's; what the ends of its animations mean is told to the battle screen through the callbacks below, so that an
// act shown on it ends the act (a weapon attack's hit frame and end, a charge's end).
//
// What the battle may rely on:
//   - The body stands in standby until it is asked to play; after a hit, dodge, attack or charge it goes back to it.
//   - Each callback is called on the game thread from the body's own frame; none is called after destroy().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Combat/base/CharacterModelBase.h"
#include "platform/display/DisplayObject.h"

namespace dw {
class OutfitManager;
}

namespace dw::multiplayer {

class CharacterManager;

class CharacterModel : public CharacterModelBase {
 public:
  // The body's scale on the battle screen: the PvE battle's.
  static constexpr double SCALE = 0.42;

  // The body of the art library, made empty when the art has none, facing right on the "player" side.
  CharacterModel(std::shared_ptr<platform::display::MovieClip> body, std::string team, const CharacterManager& record);
  ~CharacterModel() override;

  // Dresses the body in the record's outfit (not with the stick-figure setting).
  void dress(const CharacterManager& record);

  // A weapon attack with the record's weapon: onWeaponHit at its hit frame, onWeaponDone at its end.
  void playWeaponAttack(std::string_view weapon);
  void playHit() { playAnimation("hit"); }
  void playDodge() { playAnimation("dodge"); }
  void playCharge() { playAnimation("charge"); }

  std::function<void()> onWeaponHit, onWeaponDone, onChargeDone;

  void handleHitFrame() override;
  void weaponAttackFinished() override;
  void chargeAnimationFinished() override;
  void destroy() override;

 private:
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
};

}  // namespace dw::multiplayer
