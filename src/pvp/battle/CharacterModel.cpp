#include "pvp/battle/CharacterModel.h"

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "pvp/battle/CharacterManager.h"

namespace dw::multiplayer {

namespace {

OutfitManager::Text itemId(std::string_view id) {
  if (id.empty()) return std::nullopt;
  return std::string(id);
}

}  // namespace

CharacterModel::CharacterModel(std::shared_ptr<platform::display::MovieClip> body, std::string team,
                               const CharacterManager& record)
    : CharacterModelBase(std::move(team), 0) {
  if (!body) body = std::make_shared<platform::display::MovieClip>();
  body->setName("charMc");
  setBody(body);
  handlePlayerParentObjects();
  setModelFramescript();
  setAnimations(record.getAnimations(), record.getWeapon());
  // The body's art faces the player's side: the player's own is turned to face its opponent.
  body->setScaleX(player_team == "player" ? -SCALE : SCALE);
  body->setScaleY(SCALE);
  start_x = body->x();
  start_y = body->y();
  dress(record);
  gotoStandby();
}

CharacterModel::~CharacterModel() {
  if (!destroyed()) CharacterModel::destroy();
}

void CharacterModel::dress(const CharacterManager& record) {
  if (Character::is_stickman || !body()) return;
  auto outfit = OutfitManager::create(false);
  outfit->fillOutfit(body(), itemId(record.getWeapon()), itemId(record.getBackItem()), itemId(record.getClothing()),
                     itemId(record.getHair()), itemId(record.getFace()), record.getHairColor(), record.getSkinColor());
  m_outfits.push_back(std::move(outfit));
}

void CharacterModel::playWeaponAttack(std::string_view weapon) {
  if (!body()) return;
  const std::string label =
      weaponAttackLabel(weapon.empty() ? platform::Value() : Library::getItemInfo(weapon)->toValue());
  // The attack is made where the opponent stands: the place is counted toward the player's side, as the PvE battle's
  // turned holders count it, and the standby that ends the attack brings the body home.
  const Point place = calculateAttackPosition(0, label);
  body()->setX(start_x + (player_team == "player" ? -place.x : place.x));
  body()->setY(start_y + place.y);
  playAnimation(label);
}

void CharacterModel::handleHitFrame() {
  if (onWeaponHit) onWeaponHit();
}

void CharacterModel::weaponAttackFinished() {
  gotoStandby();
  if (onWeaponDone) onWeaponDone();
}

void CharacterModel::chargeAnimationFinished() {
  gotoStandby();
  if (onChargeDone) onChargeDone();
}

void CharacterModel::destroy() {
  if (destroyed()) return;
  onWeaponHit = nullptr;
  onWeaponDone = nullptr;
  onChargeDone = nullptr;
  for (auto& outfit : m_outfits) outfit->destroy();
  m_outfits.clear();
  if (body()) body()->removeFromParent();
  CharacterModelBase::destroy();
}

}  // namespace dw::multiplayer
