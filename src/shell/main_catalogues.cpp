// The document object's catalogue getters.
#include "Storage/GearBuffs.h"
#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"
#include "Storage/SkillTreeTexts.h"
#include "shell/main.h"

namespace dw {

// Hands out the catalogues: most getters return a freshly built object by value, while the skill
// getter returns a reference to one of two shared catalogues.
PetInfo main::getPetLibrary() const { return {}; }
Library main::getLibrary() const { return {}; }
SkillBuffs main::getSkillBuffs() const { return {}; }
ArenaBuffs main::getArenaBuffs() const { return {}; }
SenjutsuInfo main::getSenjutsuInfo() const { return {}; }
SenjutsuSkillDescriptions main::getSenjutsuSkillDescriptions() const { return {}; }
SenjutsuSkillLevel main::getSenjutsuSkillLevel() const { return {}; }
SenjutsuLevelLearnRequirements main::getSenjutsuLevelLearnRequirements() const { return {}; }

const SkillCatalogue& main::getSkillLibrary() {
  // The flag is read on each call, so a reference fetched earlier does not follow a later switch.
  if (!use_exam_skill_pool) return SkillLibrary::catalogue();
  // Made on first use and then reused; the returned reference is valid only while this pointer
  // keeps the pool alive.
  if (!exam_skill_pool) exam_skill_pool = std::make_shared<ExamSkillPool>();
  return *exam_skill_pool;
}

}  // namespace dw
