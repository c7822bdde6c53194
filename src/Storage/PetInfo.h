#pragma once
// Pets ("pet" file).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct PetRecord {
  Field pet_id, pet_level, pet_name, pet_rank, pet_hp, pet_cp, pet_dodge, pet_critical, pet_purify, pet_accuracy,
      pet_agility, description, pet_emblem, pet_combine, pet_combine_gold, size_x, size_y, attacks, multi_hit, anims;
  // Added at the first lookup.
  Field pet_combustion;

  static const RecordSpec<PetRecord>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

class PetInfo : public CatalogueLibrary<PetRecord> {
 public:
  // The stored record, completed in place: a pet without HP gets 60 + 40 x level HP and CP and 9 + level agility;
  // `pet_combustion` defaults to 0. A missing id gives a fresh default record.
  static Ptr getPetStats(std::string_view id);
  static PetRecord getCopy(std::string_view id);
  // Pets that may be combined and fed: `pet_combine` not equal to false (false, 0, "0" and "" are).
  static std::vector<std::string> getCombinePet();
  static std::vector<std::string> getEncyIds();
};

}  // namespace dw
