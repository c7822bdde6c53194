/*
 * Maps rows of the pet catalogue to PetRecord fields, derives missing figures at lookup and lists
 * pets for combining. Completion changes the stored record, so later lookups see the derived
 * values; the listings only read records and complete nothing.
 */
#include "Storage/PetInfo.h"

namespace dw {

namespace {
// Loose equality with false, as the pet screens test it.
bool equalsFalse(const Field& f) {
  // Numbers and numeric text are compared by value, so 0 and "0" equal false. Kinds not named
  // here, and text that is not a number, do not, and such a pet stays in the combine list.
  switch (f.kind()) {
    case Field::Kind::False: return true;
    case Field::Kind::Int:
    case Field::Kind::Num:
    case Field::Kind::Text: return f.number() == 0;
    default: return false;
  }
}
}  // namespace

const RecordSpec<PetRecord>& PetRecord::spec() {
  using R = PetRecord;
  using M = FieldMode;
  // pet_combine defaults to false, so a row that doesn't mention it is kept out of getCombinePet.
  static const RecordSpec<R> s {
    { "pet_id", "id", &R::pet_id },
    { "pet_level", "level", &R::pet_level },
    { "pet_name", "name", &R::pet_name },
    { "pet_rank", "rank", &R::pet_rank },
    { "pet_hp", "hp", &R::pet_hp },
    { "pet_cp", "cp", &R::pet_cp },
    { "pet_dodge", "dodge", &R::pet_dodge },
    { "pet_critical", "critical", &R::pet_critical },
    { "pet_purify", "purify", &R::pet_purify },
    { "pet_accuracy", "accuracy", &R::pet_accuracy },
    { "pet_agility", "agility", &R::pet_agility },
    { "description", "description", &R::description },
    { "pet_emblem", "emblem", &R::pet_emblem },
    { "pet_combine", "combine", &R::pet_combine, M::Fixed, false },
    { "pet_combine_gold", "combine_gold", &R::pet_combine_gold },
    { "size_x", "size_x", &R::size_x },
    { "size_y", "size_y", &R::size_y },
    { "attacks", "attacks", &R::attacks },
    { "multi_hit", "multi_hit", &R::multi_hit },
    { "anims", "anims", &R::anims },
    { "pet_combustion", "", &R::pet_combustion, M::Optional },
  };
  return s;
}

PetInfo::Ptr PetInfo::getPetStats(std::string_view id) {
  auto p = table().find(id);
  if (!p) return Catalogue<PetRecord>::fresh();
  // Zero HP is the sign that the figures are to be derived, and CP and agility are then replaced
  // even if the row gave them. Level 10 gives 60 + 40 * 10 = 460 HP and CP and 9 + 10 = 19
  // agility. HP is no longer 0 afterwards, so the next lookup skips this.
  if (p->pet_hp.toInt() == 0) {
    double level = p->pet_level.toInt();
    p->pet_hp = figure(60 + 40 * level);
    p->pet_cp = figure(60 + 40 * level);
    p->pet_agility = figure(9 + level);
  }
  if (!p->pet_combustion.present()) p->pet_combustion = 0;
  return p;
}

// Copying by way of getPetStats gives the copy the derived figures too.
PetRecord PetInfo::getCopy(std::string_view id) { return Catalogue<PetRecord>::copyOf(*getPetStats(id)); }

std::vector<std::string> PetInfo::getCombinePet() {
  return table().ids([](const PetRecord& r) { return !equalsFalse(r.pet_combine); });
}

std::vector<std::string> PetInfo::getEncyIds() {
  return table().ids([](const PetRecord&) { return true; });
}

}  // namespace dw
