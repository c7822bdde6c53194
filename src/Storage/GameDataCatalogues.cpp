/*
 * Ties each game-data file name to the functions of the catalogue built from it, in one static
 * table. Calls by name look up the entry and forward to it, while the calls about all catalogues
 * walk the table from top to bottom. A file can be built directly with construct, or in two parts
 * with stage, whose returned step does the replacing. A new catalogue needs a row here to be
 * built, counted and reset with the others.
 */
#include "Storage/GameDataCatalogues.h"

#include "Storage/AnimationLibrary.h"
#include "Storage/CatalogueStages.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "Storage/GearBuffs.h"
#include "Storage/Library.h"
#include "Storage/MissionLibrary.h"
#include "Storage/NpcInfo.h"
#include "Storage/PetInfo.h"
#include "Storage/SetBuffs.h"
#include "Storage/SkillBuffs.h"
#include "Storage/SkillLevelTables.h"
#include "Storage/SkillLibrary.h"

namespace dw {

namespace {
// One row of the table: plain pointers to static functions. Their types also choose the TapeView
// version where a catalogue overloads constructData or mergeData for JSON values. Only `merge` may
// be null, for a file that takes no test rows; the other pointers are called unchecked.
struct Entry {
  const char* name;
  void (*construct)(TapeView);
  PublishStep (*stage)(TapeView);
  int (*merge)(TapeView);
  bool (*constructed)();
  size_t (*bytes)();
  void (*reset)();
};

// The order of the rows is the order fileNames() reports, so moving a row changes the build order
// for whoever follows that list. The library and the set effects take their stage function from
// `stages`, the others from their own class.
const Entry kFiles[] = {
  { "skills", SkillLibrary::constructData, SkillLibrary::stageData, SkillLibrary::mergeData, SkillLibrary::constructed,
    SkillLibrary::bytes, SkillLibrary::reset },
  { "library", Library::constructData, stages::library, Library::mergeData, Library::constructed, Library::bytes,
    Library::reset },
  { "enemy", EnemyInfo::constructData, EnemyInfo::stageData, EnemyInfo::mergeData, EnemyInfo::constructed,
    EnemyInfo::bytes, EnemyInfo::reset },
  { "npc", NpcInfo::constructData, NpcInfo::stageData, nullptr, NpcInfo::constructed, NpcInfo::bytes, NpcInfo::reset },
  { "pet", PetInfo::constructData, PetInfo::stageData, PetInfo::mergeData, PetInfo::constructed, PetInfo::bytes,
    PetInfo::reset },
  { "mission", MissionLibrary::constructData, MissionLibrary::stageData, MissionLibrary::mergeData,
    MissionLibrary::constructed, MissionLibrary::bytes, MissionLibrary::reset },
  { "gamedata", GameData::constructData, GameData::stageData, nullptr, GameData::constructed, GameData::bytes,
    GameData::reset },
  { "talents", TalentSkillLevel::constructData, TalentSkillLevel::stageData, nullptr, TalentSkillLevel::constructed,
    TalentSkillLevel::bytes, TalentSkillLevel::reset },
  { "senjutsu", SenjutsuSkillLevel::constructData, SenjutsuSkillLevel::stageData, nullptr,
    SenjutsuSkillLevel::constructed, SenjutsuSkillLevel::bytes, SenjutsuSkillLevel::reset },
  { "skill-effect", SkillBuffs::constructData, SkillBuffs::stageData, nullptr, SkillBuffs::constructed,
    SkillBuffs::bytes, SkillBuffs::reset },
  { "weapon-effect", WeaponBuffs::constructData, WeaponBuffs::stageData, nullptr, WeaponBuffs::constructed,
    WeaponBuffs::bytes, WeaponBuffs::reset },
  { "back_item-effect", BackItemBuffs::constructData, BackItemBuffs::stageData, nullptr, BackItemBuffs::constructed,
    BackItemBuffs::bytes, BackItemBuffs::reset },
  { "accessory-effect", AccessoryBuffs::constructData, AccessoryBuffs::stageData, nullptr, AccessoryBuffs::constructed,
    AccessoryBuffs::bytes, AccessoryBuffs::reset },
  { "set-effect", SetBuffs::constructData, stages::setEffect, nullptr, SetBuffs::constructed, SetBuffs::bytes,
    SetBuffs::reset },
  { "arena-effect", ArenaBuffs::constructData, ArenaBuffs::stageData, nullptr, ArenaBuffs::constructed,
    ArenaBuffs::bytes, ArenaBuffs::reset },
  { "animation", AnimationLibrary::constructData, AnimationLibrary::stageData, nullptr, AnimationLibrary::constructed,
    AnimationLibrary::bytes, AnimationLibrary::reset },
};

// Names must match exactly, case included. The pointer refers into the static table and stays
// valid for the whole run.
const Entry* find(std::string_view name) {
  for (const auto& e : kFiles)
    if (name == e.name) return &e;
  return nullptr;
}
}  // namespace

const std::vector<std::string>& GameDataCatalogues::fileNames() {
  // Built from the table on the first call, so the names can't drift from the rows.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& e : kFiles) out.emplace_back(e.name);
    return out;
  }();
  return names;
}

const std::vector<std::string>& GameDataCatalogues::testRowFiles() {
  // Kept by hand in its own order, with the library before the skills. Each name listed needs a
  // non-null `merge` in the table, or its rows would be dropped with a count of 0.
  static const std::vector<std::string> names = { "library", "skills", "pet", "enemy", "mission" };
  return names;
}

bool GameDataCatalogues::construct(std::string_view name, TapeView doc) {
  const Entry* e = find(name);
  if (!e) return false;
  e->construct(doc);
  return true;
}

PublishStep GameDataCatalogues::stage(std::string_view name, TapeView doc) {
  const Entry* e = find(name);
  // Calling an empty step throws std::bad_function_call, so callers that may pass an unknown name
  // must test the step first.
  return e ? e->stage(doc) : PublishStep();
}

int GameDataCatalogues::mergeData(std::string_view name, TapeView doc) {
  const Entry* e = find(name);
  // An unknown name and a file without a merge function both give 0, the same as a merge that
  // added nothing.
  return e && e->merge ? e->merge(doc) : 0;
}

bool GameDataCatalogues::allConstructed() {
  for (const auto& e : kFiles)
    if (!e.constructed()) return false;
  return true;
}

size_t GameDataCatalogues::bytes() {
  size_t n = 0;
  for (const auto& e : kFiles) n += e.bytes();
  return n;
}

void GameDataCatalogues::resetAll() {
  for (const auto& e : kFiles) e.reset();
  // The exam skill pool has no row in the table, so the loop does not reach it and it is
  // invalidated separately.
  ExamSkillPool::invalidate();
}

}  // namespace dw
