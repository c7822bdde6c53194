/*
 * Looks up stored enemy rows and turns them into battle copies. getCopy takes a copy of the
 * record, works out its base figures from the player or mission level, then applies hard mode and
 * the encyclopedia multiplier, and last records the maximum HP. The order matters, since each step
 * works on the figures the one before it left. The context and the random numbers come from
 * replaceable sources kept in function-local statics, which all callers share.
 */
#include "Storage/EnemyInfo.h"

#include <cmath>
#include <random>

#include "Storage/Character.h"

namespace dw {

namespace {

std::function<EnemyBattleContext()>& contextSource() {
  static std::function<EnemyBattleContext()> source;
  return source;
}

// The engine is seeded once and then reused, so successive calls continue one sequence.
int defaultRandom(int lo, int hi) {
  static std::mt19937 engine { std::random_device {}() };
  return std::uniform_int_distribution<int>(lo, hi)(engine);
}

std::function<int(int, int)>& randomSource() {
  static std::function<int(int, int)> source = defaultRandom;
  return source;
}

// HP and CP are base + (level - 1) * (a + b * level); `a` also feeds the agility.
struct FixedFormula {
  std::string_view id;
  double base, a, b;
};
// Enemies whose figures follow the character's level by formula, whatever their row says.
constexpr FixedFormula kFixedFormulas[] = {
  { "ene_81", 20000, 40, 3 },  { "ene_82", 21000, 50, 3 },    { "ene_83", 22000, 60, 3.5 },
  { "ene_84", 23000, 60, 3 },  { "ene_85", 24000, 50, 3 },    { "ene_86", 25000, 60, 4 },
  { "ene_106", 26000, 70, 4 }, { "ene_120", 27000, 75, 4.5 }, { "ene_155", 28000, 80, 5 },
};

// Multiplies the `dmg` of every attack entry whose `dmg` is above 0.
void scaleAttacks(Field& attacks, double factor) {
  // A reference into the field, so the entries are changed in place.
  platform::Value& list = attacks.value();
  if (!list.is_array()) return;
  for (auto& entry : list) {
    if (!entry.is_object()) continue;
    auto it = entry.find("dmg");
    if (it == entry.end()) continue;
    double dmg = platform::toNumber(*it);
    // Damage of 0 or below, or a value that is not a number, stays as the row has it.
    if (dmg > 0) *it = figure(dmg * factor).toValue();
  }
}

}  // namespace

const RecordSpec<EnemyRecord>& EnemyRecord::spec() {
  using R = EnemyRecord;
  using M = FieldMode;
  // Links each row key to its field. Fixed entries mostly carry a default here; Optional ones have
  // none, and getCopy asks present() before using them in its formulas.
  static const RecordSpec<R> s {
    { "enemy_id", "id", &R::enemy_id, M::Fixed, "null" },
    { "enemy_name", "name", &R::enemy_name, M::Fixed, "null" },
    { "enemy_level", "level", &R::enemy_level, M::Fixed, 1 },
    { "description", "description", &R::description, M::Fixed, "" },
    { "enemy_hp", "hp", &R::enemy_hp, M::Fixed, 0 },
    { "enemy_cp", "cp", &R::enemy_cp, M::Fixed, 0 },
    { "enemy_dodge", "dodge", &R::enemy_dodge, M::Fixed, 0 },
    { "enemy_critical", "critical", &R::enemy_critical, M::Fixed, 0 },
    { "enemy_critical_damage", "critical_damage", &R::enemy_critical_damage, M::Fixed, 0 },
    { "enemy_purify", "purify", &R::enemy_purify, M::Fixed, 0 },
    { "enemy_accuracy", "accuracy", &R::enemy_accuracy, M::Fixed, 0 },
    { "enemy_agility", "agility", &R::enemy_agility, M::Fixed, 0 },
    { "enemy_reactive", "reactive", &R::enemy_reactive, M::Fixed, 0 },
    { "enemy_combustion", "combustion", &R::enemy_combustion, M::Fixed, 0 },
    { "size_x", "size_x", &R::size_x, M::Fixed, 0 },
    { "size_y", "size_y", &R::size_y, M::Fixed, 0 },
    { "anims", "anims", &R::anims, M::Fixed, nullptr },
    { "combo_skill", "combo_skill", &R::combo_skill, M::Fixed, false },
    { "priority", "priority", &R::priority, M::Fixed, nullptr },
    { "enemy_na", "na", &R::enemy_na, M::Optional },
    { "enemy_event", "event", &R::enemy_event, M::Optional },
    { "enemy_calculation", "calculation", &R::enemy_calculation, M::Optional },
    { "enemy_calculation_agility", "calculation_agility", &R::enemy_calculation_agility, M::Optional },
    { "enemy_level_offset", "level_offset", &R::enemy_level_offset, M::Optional },
    { "attacks", "attacks", &R::attacks, M::Optional },
    { "enemy_gimmick", "gimmick", &R::enemy_gimmick, M::Optional },
    { "enemy_max_hp", "", &R::enemy_max_hp, M::Optional },
  };
  return s;
}

EnemyInfo::Ptr EnemyInfo::getEnemyStats(std::string_view id) { return table().lookup(id); }
bool EnemyInfo::hasEntry(std::string_view id) { return table().has(id); }

int EnemyInfo::injectTestData(const platform::Value& rows) {
  if (!rows.is_array()) return 0;
  // The temporary DocTape lives until the end of this statement, so its view is valid for the
  // whole replace call.
  return table().replace(DocTape(rows).view());
}

std::vector<std::string> EnemyInfo::getEncyIds() {
  return table().ids([](const EnemyRecord& r) { return !r.enemy_na.isTrue(); });
}

EnemyBattleContext EnemyInfo::currentContext() {
  // A source that is set supplies the entire context; the player record is then not read at all.
  if (auto& source = contextSource()) return source();
  EnemyBattleContext c;
  c.characterLevel = platform::parseInt(Character::character_lvl);
  c.missionLevel = Character::mission_level;
  c.hardMode = Character::is_hard_mode;
  const platform::Value& ency = Character::encyclopedia_battle;
  c.encyclopediaBattle = platform::toBoolean(platform::at(ency, "battle"));
  c.encyclopediaMultiplier = platform::toNumber(platform::at(ency, "multiplier"));
  return c;
}

EnemyRecord EnemyInfo::getCopy(std::string_view id) { return getCopy(id, currentContext()); }

EnemyRecord EnemyInfo::getCopy(std::string_view id, const EnemyBattleContext& context) {
  // Scaling happens on this copy, so the stored record stays unscaled and repeated calls do not
  // compound.
  EnemyRecord e = Catalogue<EnemyRecord>::copyOf(*getEnemyStats(id));
  // An absent or null list becomes an empty array.
  if (!e.attacks.present() || e.attacks.isNull()) e.attacks = Field::emptyArray();

  const double L = context.characterLevel;
  // The formulas use the mission level as a whole number, while `enemy_level` receives the value
  // as stored.
  const int32_t M = platform::toInt(context.missionLevel);

  // Level scaling: per player level when the row says so, else a mission-level figure for rows without HP.
  if (e.enemy_calculation.present()) {
    // Without an offset of its own the enemy stands 5 levels above the player: at level 20 it gets
    // 25.
    int32_t offset = e.enemy_level_offset.present() ? e.enemy_level_offset.toInt() : 5;
    e.enemy_level = figure(L + offset);
    Field hp = figure(L * e.enemy_calculation.number());
    e.enemy_hp = hp;
    e.enemy_cp = hp;
    // Held at 1 or more: player level 5 with a modifier of -20 gives -5, which becomes 1.
    if (e.enemy_calculation_agility.present())
      e.enemy_agility = figure(std::max(1.0, 10 + L + e.enemy_calculation_agility.number()));
  } else if (e.enemy_hp.toInt() == 0) {
    // At mission level 4 this gives 150 HP and CP and an agility of 15.
    e.enemy_hp = figure(30 + 30.0 * M);
    e.enemy_cp = figure(30 + 30.0 * M);
    e.enemy_agility = figure(11 + M);
    e.enemy_level = Field::fromValue(context.missionLevel);
  }

  // Runs after the general scaling, so for these ids it replaces whatever was set above.
  for (const auto& f : kFixedFormulas) {
    if (!e.enemy_id.isString() || e.enemy_id.text() != f.id) continue;
    const double N = L;
    e.enemy_level = figure(N + randomSource()(-10, 10));
    // For "ene_81" at player level 10: 20000 + 9 * (40 + 30) = 20630. The random shift changes
    // only the level shown, not this figure.
    Field hp = figure(f.base + (N - 1) * (f.a + f.b * N));
    e.enemy_hp = hp;
    e.enemy_cp = hp;
    // The same enemy gets 19 * 1.3 + 0 = 24.7, rounded to 25.
    e.enemy_agility = figure(platform::roundHalfUp((9 + N) * HH_AGILITY_MULT + (f.a - 40) / 4));
    break;
  }

  // Rounds down after multiplying: 15 at 1.5 becomes 22.
  auto scale = [](Field& field, double m) { field = figure(std::floor(field.number() * m)); };
  if (context.hardMode) {
    // Derived from the player's level, not by doubling the level set above.
    e.enemy_level = figure(L * 2);
    for (Field* f : { &e.enemy_hp, &e.enemy_cp, &e.enemy_dodge, &e.enemy_critical, &e.enemy_accuracy, &e.enemy_agility,
                      &e.enemy_reactive })
      scale(*f, 2);
    scaleAttacks(e.attacks, 2);
  }
  // Also applies on top of hard mode: 100 HP doubles to 200 and a multiplier of 1.5 makes it 300.
  // The level, however, is set afresh from the player's level.
  if (context.encyclopediaBattle) {
    const double m = context.encyclopediaMultiplier;
    e.enemy_level = figure(std::floor(L * m));
    for (Field* f : { &e.enemy_hp, &e.enemy_cp, &e.enemy_critical, &e.enemy_agility, &e.enemy_reactive }) scale(*f, m);
    scaleAttacks(e.attacks, m);
  }
  // Has to follow all scaling; taken earlier, the maximum would differ from the HP the enemy
  // starts with.
  e.enemy_max_hp = e.enemy_hp;
  return e;
}

// Passing an empty function restores reading from the player record.
void EnemyInfo::setContextSource(std::function<EnemyBattleContext()> source) { contextSource() = std::move(source); }
void EnemyInfo::setRandomSource(std::function<int(int, int)> source) {
  // An empty function is replaced by the default, because calling an empty std::function throws.
  randomSource() = source ? std::move(source) : std::function<int(int, int)>(defaultRandom);
}

// Restores the table and the random source; a context source stays set until setContextSource
// replaces it.
void EnemyInfo::reset() {
  table().reset();
  setRandomSource(nullptr);
}

}  // namespace dw
