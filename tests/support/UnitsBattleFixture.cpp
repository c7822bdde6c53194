/*
 * Runs battles of real units by replacing what they reach through globals: a scripted gateway
 * serves character records out of the fixture's map, and small catalogues stand for the game's
 * data. A test puts its records in the map before the units ask for them, because a request is
 * looked up by id at the moment it arrives, then uses waitFor until the battle is where it wants
 * it. The second fixture adds two skills and a hook that hands each cast its movie. Setup goes
 * from the base fixture outwards and teardown goes back, so the hooks are gone before the members
 * they use.
 */
#include "support/UnitsBattleFixture.h"

#include "net/AssetLoaders.h"
#include "support/ListReads.h"

namespace dw::test {

void UnitsBattleTest::SetUp() {
  BattleTest::SetUp();
  // The connector keeps a pointer to this fixture, so TearDown has to replace it before the
  // gateway member is destroyed.
  amfConnect::useGateway([this] { return gateway.connect(); });
  shell->amf_manager = std::make_shared<AmfManager>();
  CharacterModel::registerMakers();
  // The item movies that dress the bodies come from the build's content folder, as the program's loader has them.
  AssetLoaders::use(assets.get());
  Character::char_id = OWN_ID;
  Character::sessionkey = SESSION_KEY;
  // The second weapon names attack_99, a label the animation catalogue below does not hold; the
  // first names no attack type.
  Library::constructData(platform::Value::parse(
      R"([{"id":"wpn_01","type":"wpn","name":"Practice Blade","damage":40},
          {"id":"wpn_02","type":"wpn","name":"Odd Blade","damage":30,"attack_type":"attack_99"}])"));
  AnimationLibrary::constructData(platform::Value::parse(
      R"([{"id":"ani_1","label":"dodge"},{"id":"ani_3","label":"dead"},{"id":"ani_5","label":"standby"},
          {"id":"ani_7","label":"win"},{"id":"ani_9","label":"charge"},{"id":"ani_10","label":"hit"},
          {"id":"ani_11","label":"run"},{"id":"ani_20","label":"attack_03"},{"id":"ani_21","label":"smoke"},
          {"id":"ani_22","label":"no_such_label"}])"));
  NpcInfo::constructData(platform::Value::parse(
      R"([{"id":"npc_1","level":10,"name":"Ally","rank":2,"hp":400,"cp":100,"agility":30,"size_x":1,"size_y":1,
           "attacks":[{"animation":"attack_01","cooldown":1,"dmg":2,"posType":"melee_1","anims":{"hit":[40]}}]}])"));
  PetInfo::constructData(platform::Value::parse(
      R"([{"id":"pet_kitsune","level":1,"name":"Kitsune","size_x":1,"size_y":1,
           "attacks":[{"name":"Fox Fire","animation":"attack_01","cooldown":1,"dmg":2,"posType":"melee_1",
                       "anims":{"hit":[40]}}]}])"));
  // The id is the third element of the first parameter: [[x, y, 70001]] looks up record 70001.
  gateway.answer("CharacterService.getInfo", [this](const platform::amf::ScriptedGateway::Call& call) {
    return answerFor(platform::toInt(platform::at(ITEM_OF(call.parametersValue(), 0), 2)));
  });
  // Here the arguments sit one list deeper, behind the first element: [[x, [y, z, 70001]]] looks
  // up record 70001.
  gateway.answer("ShadowWar.executeService", [this](const platform::amf::ScriptedGateway::Call& call) {
    return answerFor(platform::toInt(platform::at(platform::at(ITEM_OF(call.parametersValue(), 0), 1), 2)));
  });
}

// The base teardown comes last, after the globals have let go of the asset loader and the gateway.
void UnitsBattleTest::TearDown() {
  AssetLoaders::use(nullptr);
  amfConnect::resetAll();
  amfConnect::useGateway({});
  AnimationLibrary::reset();
  NpcInfo::reset();
  PetInfo::reset();
  BattleTest::TearDown();
}

std::optional<platform::amf::ScriptedGateway::Answer> UnitsBattleTest::answerFor(int id) {
  auto it = records.find(id);
  // An id without a record yields no answer object, which is different from a fault or an empty
  // result.
  if (it == records.end()) return std::nullopt;
  return platform::amf::ScriptedGateway::Answer { platform::amf::ScriptedGateway::Answer::Kind::Result,
                                                  it->second,
                                                  {} };
}

platform::Value UnitsBattleTest::record(int id, int level, const std::string& weapon) {
  platform::Value r = platform::Value::parse(R"({
    "status": 1,
    "character_data": {"character_name": "Fighter", "character_gender": 0, "character_rank": 1,
                       "character_element_1": 1, "character_class": null},
    "character_sets": {"clothing": "set_01_0", "hairstyle": "hair_01_0", "face": "face_01_0",
                       "hair_color": "0|0", "skin_color": "null|null", "skills": "", "anims": {}},
    "character_points": {"atrrib_wind": 0, "atrrib_fire": 0, "atrrib_lightning": 0, "atrrib_water": 0,
                         "atrrib_earth": 0}
  })");
  r["character_data"]["character_id"] = id;
  r["character_data"]["character_level"] = level;
  r["character_sets"]["weapon"] = weapon;
  return r;
}

// Alternates between letting real work arrive and moving the virtual clock by 10 ms, since either
// may be what the condition waits for. The default of 2000 gives at most 200 rounds.
bool UnitsBattleTest::waitFor(const std::function<bool()>& ready, int64_t virtualMs) {
  for (int64_t t = 0; t < virtualMs; t += 10) {
    if (ready()) return true;
    runtime.runUntil(ready, 20);
    runtime.advance(10);
  }
  // The last advance may have met the condition, so it is checked once more; with virtualMs at 0
  // this is the only check.
  return ready();
}

std::shared_ptr<CharacterModel> UnitsBattleTest::character(const std::string& team, int slot) {
  auto b = BattleManager::getBattle();
  // Null when no battle stands, and also when the slot holds a unit of another kind, such as an
  // NPC or a pet.
  return b ? std::dynamic_pointer_cast<CharacterModel>(b->getUnit(team, slot)) : nullptr;
}

namespace {
// The skill movies parsed during one test, by skill id.
std::map<std::string, std::shared_ptr<platform::movie::Movie>>& parsedSkillMovies() {
  // The map outlives a single test because it is static; UnitsWithSkillsTest::TearDown empties it.
  static std::map<std::string, std::shared_ptr<platform::movie::Movie>> parsed;
  return parsed;
}
}  // namespace

void UnitsWithSkillsTest::SetUp() {
  UnitsBattleTest::SetUp();
  SkillLibrary::constructData(platform::Value::parse(R"([
    {"id":"skill_1","name":"Wind Blade","type":"1","cp_cost":20,"cooldown":3,"damage":40,"target":"Single",
     "anims":{"hit":[24]}},
    {"id":"skill_2","name":"Fire Ball","type":"2","cp_cost":30,"cooldown":2,"damage":40,"target":"Single",
     "anims":{"hit":[24]}}
  ])"));
  // As the shell's skill loader does, a skill's file is parsed once and every cast makes its own root from it.
  ActionsManager::loadSkillMovie = [](const std::string& id, ActionsManager::SkillMovieDone done) {
    auto& parsed = parsedSkillMovies();
    auto kept = parsed.find(id);
    if (kept == parsed.end()) {
      auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/skills/" + id + ".dwm");
      // A failed load is reported with an empty result and not kept, so the next cast of that
      // skill tries the file again.
      if (!loaded) return done({});
      kept = parsed.emplace(id, std::move(loaded.movie)).first;
    }
    // The callback runs before the hook returns. Casts share the parsed movie but not the root.
    done({ kept->second, kept->second->makeRoot() });
  };
}

void UnitsWithSkillsTest::TearDown() {
  // The hook goes first, so that nothing can fill the map again once it is cleared.
  ActionsManager::loadSkillMovie = nullptr;
  parsedSkillMovies().clear();
  UnitsBattleTest::TearDown();
}

}  // namespace dw::test
