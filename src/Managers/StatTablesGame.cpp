// The stat rules' view of the running game's catalogues.
#include "Managers/StatTables.h"

#include "Managers/SetBonusCalculator.h"
#include "Storage/GearBuffs.h"
#include "Storage/SkillLevelTables.h"

namespace dw {
namespace {

// The effect rows of an item's cached gear copy; the copy keeps them alive.
template <class Buffs>
GearRows rowsOf(std::string_view id) {
  typename Buffs::Ptr copy = Buffs::getCopy(id);
  if (!copy || !copy->effects.isArray()) return {};
  const platform::Value& effects = copy->effects.value();
  if (!effects.is_array()) return {};
  return { effects.template get_ref<const platform::Value::array_t&>(), std::move(copy) };
}

class GameStatTables final : public StatTables {
 public:
  GearRows weaponRows(std::string_view id) const override { return rowsOf<WeaponBuffs>(id); }
  GearRows backItemRows(std::string_view id) const override { return rowsOf<BackItemBuffs>(id); }
  GearRows accessoryRows(std::string_view id) const override { return rowsOf<AccessoryBuffs>(id); }
  // The kept rows of the combination, shared rather than copied for every figure.
  GearRows setRows(const WornGear& gear, bool countWeapon) const override {
    SetBonusCalculator::Rows rows = SetBonusCalculator::setBonusRows(gear.weapon, gear.backItem, gear.accessory,
                                                                     gear.clothing, gear.hair, countWeapon);
    const std::span<const platform::Value> view(*rows);
    return { view, std::move(rows) };
  }
  // The stored rows are read, never changed: the same figures as a copy, without making one.
  const platform::Value* talentLevelRow(std::string_view skillId, std::string_view level) const override {
    return TalentSkillLevel::getTalentSkillLevels(skillId, Field(level)).get();
  }
  const platform::Value* senjutsuLevelRow(std::string_view skillId, std::string_view level) const override {
    return SenjutsuSkillLevel::getSenjutsuSkillLevels(skillId, Field(level)).get();
  }
};

}  // namespace

const StatTables& StatTables::game() {
  static const GameStatTables tables;
  return tables;
}

}  // namespace dw
