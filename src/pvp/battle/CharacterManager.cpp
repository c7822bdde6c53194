/*
 * Turns a fighter as the server sends it into the nested record that the shared character base
 * reads, and keeps the fighter itself beside it. The record is built once, in the constructor.
 * Later stat updates go to m_fighter alone, so current figures must be read from there.
 */
#include "pvp/battle/CharacterManager.h"

#include "com/utils/DisplayNames.h"
#include "platform/display/DisplayObject.h"

namespace dw::multiplayer {

namespace {

// "a" and "b" become "a,b"; an empty list becomes an empty string.
Value joined(const std::vector<std::string>& entries) {
  std::string out;
  for (const std::string& e : entries) out += (out.empty() ? "" : ",") + e;
  return out;
}

}  // namespace

Value CharacterManager::baseRecord(const pvp::Fighter& f) {
  Value data { { "character_name", f.name },
               { "character_level", f.level },
               { "character_rank", f.rank },
               { "character_xp", f.xp },
               { "character_element_1", f.elements[0] },
               { "character_element_2", f.elements[1] },
               { "character_element_3", f.elements[2] },
               { "character_talent_1", f.talents[0] },
               { "character_talent_2", f.talents[1] },
               { "character_talent_3", f.talents[2] },
               { "character_class", f.specialClass },
               { "character_senjutsu", f.senjutsu } };
  Value sets { { "weapon", f.set.weapon },
               { "back_item", f.set.back_item },
               { "clothing", f.set.clothing },
               { "hairstyle", f.set.hairstyle },
               { "face", f.set.face },
               { "hair_color", f.set.hair_color },
               { "skin_color", f.set.skin_color },
               { "anims", f.set.animations },
               { "skills", joined(f.set.skills) },
               { "senjutsu_skills", joined(f.set.senjutsus) } };
  return Value { { "char_id", f.id },
                 { "character_data", std::move(data) },
                 { "character_sets", std::move(sets) },
                 { "character_inventory",
                   { { "char_talent_skills", joined(f.set.talents) },
                     { "char_senjutsu_skills", joined(f.set.senjutsus) } } } };
}

// The base is initialised before m_fighter, so baseRecord reads the fighter while it is still
// whole and the move comes after.
CharacterManager::CharacterManager(pvp::Fighter fighter)
    : CharacterManagerBase(baseRecord(fighter)), m_fighter(std::move(fighter)) {}

int32_t CharacterManager::getID() const {
  return m_substitute ? static_cast<int32_t>(*m_substitute) : CharacterManagerBase::getID();
}

void CharacterManager::updateStats(const Value& stat) {
  if (!stat.is_object()) return;
  // Walks the stats already held, not the update: with hp 100 and cp 50, an update of hp 80 and xp
  // 5 gives hp 80, cp 50 and no xp. A value that is not a number is passed over.
  for (auto& [key, value] : m_fighter.stat)
    if (const Value& v = platform::at(stat, key); v.is_number()) value = v.get<double>();
}

void CharacterManager::destroy() {
  if (m_model) m_model->removeFromParent();
  m_model.reset();
  CharacterManagerBase::destroy();
}

}  // namespace dw::multiplayer
