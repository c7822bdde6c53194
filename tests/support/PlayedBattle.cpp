/*
 * Sets up a fixed battle, plays it on the virtual clock and measures what its turns cost. The
 * constructor brings up the fixture and fills the catalogues from game data texts that are
 * prepared once and shared by later objects; the destructor undoes both. A run resets the static
 * character and battle state, opens the battle, waits until it has loaded, then advances the clock
 * step by step until the end callback sets a flag. Between steps the harness samples the units,
 * and that reading is kept out of the measured time.
 */
#include "support/PlayedBattle.h"

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "Combat/EnemyModel.h"
#include "Combat/SkillHandler.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameDataCatalogues.h"
#include "gamedata/GameDataGenerator.h"
#include "platform/zlib/Zlib.h"
#include "support/ListReads.h"

namespace dw::test {

namespace {

// Counts the calling thread only, so work done on other threads is not in the figure. A reading of
// 2 s and 5 ns comes back as 2,000,000,005 ns.
std::chrono::nanoseconds threadCpuTime() {
  timespec t {};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

using platform::Value;

// These ids choose both the enemy rows that gameData() alters and the enemies that playOne() opens
// the battle with, so the two stay in step.
constexpr const char* BOSS = "ene_24";
constexpr const char* ENEMIES[] = { "ene_9", "ene_31" };
// Each string goes into the character's record and into Character's static fields in playOne(), so
// both tell the same. The senjutsu ids are also written out without their ":5" in those two
// places; a change here has to be made there too.
constexpr const char* TALENTS = "skill_1022:5,skill_1023:5,skill_1050:5";
constexpr const char* SENJUTSU = "skill_3001:5,skill_3101:5";

// Builds the fields that the effects here have in common. Amounts are "percent" unless the caller
// passes another calc_type, as slow and revive do with "number".
Value effect(const char* id, const char* name, const char* type, const char* target, int duration, double amount,
             const char* calc = "percent") {
  return Value { { "effect", id },         { "effect_name", name }, { "type", type },     { "target", target },
                 { "duration", duration }, { "amount", amount },    { "calc_type", calc } };
}

// The skill_id is the key by which gameData() finds the row to replace.
Value skillEffects(const char* id, Value effects) {
  return Value { { "skill_id", id }, { "skill_effect", std::move(effects) } };
}

// The eight jutsu's effects, in place of the generated rows of the same skills.
Value jutsuEffects() {
  // Stun and revive are built apart because they carry extra keys that effect() has no parameter
  // for.
  Value stun = effect("stun", "Stun", "Debuff", "enemy", 1, 0);
  stun["chance"] = 35;
  Value revive = effect("revive_teammates", "Revive", "Buff", "self", 0, 0, "number");
  revive["revive_prc"] = 40;
  revive["revive_sacrifice_prc"] = 10;
  return Value::array({
      skillEffects("skill_1", Value::array({ effect("burn", "Burn", "Debuff", "enemy", 3, 4) })),
      skillEffects("skill_2", Value::array({ effect("weaken", "Weaken", "Debuff", "enemy", 2, 20), stun })),
      skillEffects("skill_3", Value::array({ effect("shield", "Shield", "Buff", "self", 3, 30) })),
      skillEffects("skill_4", Value::array({ effect("strengthen", "Strengthen", "Buff", "self", 3, 25) })),
      skillEffects("skill_5", Value::array({ effect("poison", "Poison", "Debuff", "enemy", 3, 3) })),
      skillEffects("skill_6", Value::array({ effect("bleeding", "Bleeding", "Debuff", "enemy", 3, 4),
                                             effect("slow", "Slow", "Debuff", "enemy", 2, 10, "number") })),
      skillEffects("skill_7", Value::array({ revive })),
      skillEffects("skill_8", Value::array({ effect("regeneration", "Regeneration", "Buff", "self", 3, 5),
                                             effect("blind", "Blind", "Debuff", "enemy", 2, 30) })),
  });
}

// The realistic files, inflated, with the boss's gimmick, the jutsu's effects and the pet whose body the placeholder
// art draws put into their rows.
const std::vector<std::pair<std::string, std::string>>& gameData() {
  // Runs on the first call only; later calls get the same texts, and the returned reference stays
  // valid until the program ends.
  static const auto files = [] {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string dir = fixtures::gameDataDir(DW_BINARY_DIR, fixtures::GameDataSize::Realistic);
    for (const std::string& name : GameDataCatalogues::fileNames()) {
      // A file that does not inflate goes on as empty text instead of stopping the set-up.
      auto inflated = platform::zlib::inflate(fixtures::readGameDataFile(dir, name));
      std::string text = inflated ? platform::toText(*inflated) : std::string();
      // Only these four catalogues are parsed, changed and written out again; the others pass
      // through as they were inflated.
      if (name == "enemy" || name == "skill-effect" || name == "pet" || name == "skills") {
        Value rows = Value::parse(text);
        if (name == "enemy") {
          // The boss and its guards hold out for a long fight, as the raid's do, and strike a team of our level.
          for (Value& row : rows) {
            const std::string id = platform::getString(row, "id");
            if (id != BOSS && id != ITEM_OF(ENEMIES, 0) && id != ITEM_OF(ENEMIES, 1)) continue;
            // Scales each attack to 3 percent: a dmg of 200 becomes 6.
            for (Value& attack : row["attacks"]) attack["dmg"] = platform::getNumber(attack, "dmg") * 0.03;
            row["hp"] = 18000;
            // The two guards are finished here with 18000 hp; the boss goes on, has that
            // overwritten with 60000 and gets its gimmick.
            if (id != BOSS) continue;
            row["hp"] = 60000;
            row["gimmick"] = Value::parse(R"({"vampire_heal":1,"stack_burn":{"amount":3,"max":10},
                  "hp_band":{"band":10,"enrage":50},"low_hp_rage":{},
                  "part_death_buff":{"name":"Grief","amount":25,"reflexes":10}})");
          }
        } else if (name == "skills") {
          // The shield and strengthen jutsu are cast on oneself and strike nobody.
          for (Value& row : rows) {
            const std::string id = platform::getString(row, "id");
            if (id == "skill_3" || id == "skill_4") row["damage"] = 0;
          }
        } else if (name == "skill-effect") {
          const Value designed = jutsuEffects();
          // A matching row is replaced whole, so none of its generated effects remain. Rows are
          // only replaced, not added: a designed skill takes effect only if the file already has a
          // row for it.
          for (Value& row : rows)
            for (const Value& mine : designed)
              if (platform::at(row, "skill_id") == platform::at(mine, "skill_id")) row = mine;
        } else {
          // Appended as a new row; its id is the one characterRecord() names as pet_swf.
          rows.push_back(Value::parse(R"({"id":"pet_kitsune","level":40,"name":"Kitsune","rank":3,"hp":1800,
              "dodge":8,"critical":10,"purify":3,"accuracy":5,"size_x":0.9,"size_y":0.9,
              "attacks":[{"name":"Fox Fire","animation":"attack_01","cooldown":1,"dmg":5,"posType":"melee_1",
                          "anims":{"hit":[40]}},
                         {"name":"Fox Dance","animation":"attack_02","cooldown":3,"dmg":9,"posType":"melee_1",
                          "anims":{"hit":[40]}}]})"));
        }
        text = rows.dump();
      }
      out.emplace_back(name, std::move(text));
    }
    return out;
  }();
  return files;
}

Value characterRecord() {
  Value r = UnitsBattleTest::record(UnitsBattleTest::OWN_ID, PlayedBattle::CHARACTER_LEVEL, "wpn_1");
  // A reference into the record, so the lines below change r itself.
  Value& sets = r["character_sets"];
  sets["clothing"] = "set_1_0";
  sets["back_item"] = "back_1";
  sets["accessory"] = "accessory_1";
  sets["skills"] = "skill_1,skill_2,skill_3,skill_4,skill_5,skill_6,skill_7,skill_8";
  sets["senjutsu_skills"] = "skill_3001,skill_3101";
  r["character_inventory"] = Value { { "char_talent_skills", TALENTS }, { "char_senjutsu_skills", SENJUTSU } };
  for (const char* element : { "atrrib_wind", "atrrib_fire", "atrrib_lightning", "atrrib_water", "atrrib_earth" })
    r["character_points"][element] = 30;
  r["pet_data"] = Value { { "pet_id", 5512 },
                          { "pet_swf", "pet_kitsune" },
                          { "pet_level", "40" },
                          { "pet_name", "Kitsune" },
                          { "pet_skills", "1,2" } };
  return r;
}

}  // namespace

PlayedBattle::PlayedBattle() {
  // A battle is fought long after the client's start-up chain has ended: that chain does not run beside this one.
  bootShell = false;
  // The object's lifetime stands for the test's: set-up is called here and TearDown() in the
  // destructor.
  SetUp();
  GameDataCatalogues::resetAll();
  for (const auto& [name, text] : gameData()) {
    auto parsed = DataTape::parse(text);
    // Text that yields no tape constructs its catalogue from an empty view.
    GameDataCatalogues::construct(name, parsed.tape ? TapeView(parsed.tape.get(), 0) : TapeView());
  }
  BattleLoader::makers.enemy = EnemyModel::maker();
  // Both values of the context are the character's level, 80. The source is static and would
  // outlast this object, so the destructor clears it.
  EnemyInfo::setContextSource([] { return EnemyBattleContext { CHARACTER_LEVEL, CHARACTER_LEVEL }; });
  records = { { OWN_ID, characterRecord() } };
}

PlayedBattle::~PlayedBattle() {
  TearDown();
  EnemyInfo::setContextSource(nullptr);
  GameDataCatalogues::resetAll();
}

// Adds what stands at this moment to the result. The sets drop repeats, so looking often does no
// harm, but an effect that comes and goes between two looks is not seen.
void PlayedBattle::note(Battle& screen, Result& result) {
  for (const auto* side : { &screen.character_team_players, &screen.enemy_team_players })
    for (const auto& unit : *side) {
      // Empty slots and units without an effects manager are passed over.
      if (!unit || !unit->effects_manager) continue;
      for (const auto* list : { &unit->effects_manager->buffs(), &unit->effects_manager->debuffs() })
        for (const auto& record : *list)
          if (record && platform::getNumber(*record, "duration") > 0)
            result.effects.insert(platform::getString(*record, "effect"));
    }
  // A rise is told by comparing with the look before: slot 1 at 0 HP enters m_down, and if the
  // next look finds it at 400 HP, revived is set and the slot leaves m_down.
  for (int slot = 0; slot < 3; ++slot) {
    auto unit = screen.getUnit("player", slot);
    if (!unit || !unit->health_manager) continue;
    const bool down = unit->health_manager->getCurrentHP() <= 0;
    if (!down && m_down.count(slot)) result.revived = true;
    if (down)
      m_down.insert(slot);
    else
      m_down.erase(slot);
  }
  // Only the latest skill is held there, so of two casts between looks the second alone is
  // recorded.
  auto own = character("player", 0);
  if (own && own->actions_manager && own->actions_manager->last_used_skill_mc)
    result.casts.insert(platform::getString(own->actions_manager->last_used_skill_mc->skill_info, "skill_id"));
}

// If the battle cannot be opened, the result comes back with its defaults; if it opens but does
// not load in time, the turns are skipped and the battle is still taken down.
PlayedBattle::Result PlayedBattle::playOne(const Hooks& hooks) {
  Result result;
  // The resets come first, as they would otherwise wipe the values set below.
  Character::reset();
  BattleVars::resetAll();
  Character::char_id = OWN_ID;
  Character::sessionkey = SESSION_KEY;
  Character::auto_battle = true;
  Character::character_talent_skills = TALENTS;
  Character::character_senjutsu_skills = SENJUTSU;
  Character::character_equipped_senjutsu_skills = "skill_3001,skill_3101";
  units.clear();
  journal = {};
  // A slot left from an earlier battle would count as revived at the first look.
  m_down.clear();
  std::vector<std::string> enemies = { BOSS };
  enemies.insert(enemies.end(), std::begin(ENEMIES), std::end(ENEMIES));
  auto screen = openBattle("FRIENDLY", { "char_70001", "npc_1", "npc_2" }, enemies);
  if (!screen) return result;
  // Both callbacks hold references to this call's locals, so they must be removed before it
  // returns.
  screen->onPlayerTurn = [&](const std::shared_ptr<Combatant>& unit, std::string_view) {
    ++result.actions;
    if (hooks.onAction) hooks.onAction(result.actions, *unit);
  };
  screen->onBattleEnd = [&](bool won) {
    result.ended = true;
    result.won = won;
  };
  BattleManager::startBattle();
  // Waits for our character's actions, its pet, the last slot of each side and the first action,
  // for at most 60 seconds of waiting.
  result.loaded = waitFor(
      [&] {
        auto own = character("player", 0);
        return own && own->isActionsManagerLoaded() && screen->getUnit("player_pet", 0) &&
               screen->getUnit("player", 2) && screen->getUnit("enemy", 2) && result.actions > 0;
      },
      60000);
  if (result.loaded) {
    const int64_t startMs = now();
    // Without a hook after every step, the steps are timed as one span, less the harness's reading, which then looks
    // every LOOK_EVERY steps (200 ms of the battle: an effect, a cast or a fallen unit stands for an action at the
    // least). Reading the thread's processor time costs a system call, of which about one is billed to the span it
    // ends or begins: around every 25 ms step that was a fifth of what the turns cost. A hook after every step
    // (drawing a frame, say) has each step timed on its own, and the harness looking after each.
    constexpr int LOOK_EVERY = 8;
    const bool eachStep = static_cast<bool>(hooks.afterStep);
    if (hooks.started) hooks.started();
    std::chrono::nanoseconds looked { 0 }, lookedCpu { 0 };
    const auto start = std::chrono::steady_clock::now();
    const auto startCpu = threadCpuTime();
    // Forty steps of 25 ms make a second, so 40 * 60 * 30 = 72000 steps are the half hour at which
    // an unfinished battle is given up.
    for (int i = 0; i < 40 * 60 * 30 && !result.ended; ++i) {
      // When the steps are timed as one span, the start values are only copied, which spares two
      // clock readings a step.
      const auto stepStart = eachStep ? std::chrono::steady_clock::now() : start;
      const auto stepStartCpu = eachStep ? threadCpuTime() : startCpu;
      runtime.advance(25);
      if (eachStep) {
        result.playedCpu += threadCpuTime() - stepStartCpu;
        result.played += std::chrono::steady_clock::now() - stepStart;
      }
      ++result.steps;
      // The step that ends the battle is counted, but no look or afterStep follows it.
      if (result.ended) break;
      // With LOOK_EVERY at 8, the looks come after steps 8, 16, 24 and so on.
      if (!eachStep && (i + 1) % LOOK_EVERY != 0) continue;
      const auto lookStart = std::chrono::steady_clock::now();
      const auto lookStartCpu = eachStep ? startCpu : threadCpuTime();
      if (hooks.looking) hooks.looking(true);
      note(*screen, result);
      if (hooks.afterStep) hooks.afterStep(*screen);
      if (hooks.looking) hooks.looking(false);
      // With each step timed on its own the look already lies outside the timed parts; only the
      // single span needs it taken off.
      if (!eachStep) {
        lookedCpu += threadCpuTime() - lookStartCpu;
        looked += std::chrono::steady_clock::now() - lookStart;
      }
    }
    if (!eachStep) {
      // For example, a span of 900 ms with 100 ms of looks gives 800 ms played. The closing look
      // below comes after these readings and is not in them.
      result.played = std::chrono::steady_clock::now() - start - looked;
      result.playedCpu = threadCpuTime() - startCpu - lookedCpu;
      // What the last steps left.
      if (hooks.looking) hooks.looking(true);
      note(*screen, result);
      if (hooks.looking) hooks.looking(false);
    }
    result.virtualMs = now() - startMs;
  }
  // Also called for a battle that opened but did not load.
  if (hooks.atEnd) hooks.atEnd();
  // Cleared before destroy(), so nothing the taking down sets off can still change the result.
  screen->onPlayerTurn = nullptr;
  screen->onBattleEnd = nullptr;
  screen->destroy();
  BattleManager::destroyCombat();
  shell->combat = nullptr;
  return result;
}

}  // namespace dw::test
