// The damage pipeline of a hit, on the attacker's effect engine: raising terms, the clan training hall, the critical
// multiplier and the cutting terms, in that order, with the battle's arithmetic (every store truncates toward zero,
// rounding is halves up, and percentages applied one after another are each rounded).
#include <algorithm>
#include <cmath>

#include "Combat/EffectFields.h"
#include "Combat/EffectsManager.h"
#include "Combat/UnitBattle.h"
#include "com/utils/DisplayNames.h"

namespace dw {

using namespace effectfields;

namespace {

int32_t raiseBy(int32_t damage, double percent) {
  return platform::toInt(damage + platform::roundHalfUp(damage * percent / 100));
}

int32_t cutBy(int32_t damage, double percent) {
  return platform::toInt(damage - platform::roundHalfUp(damage * percent / 100));
}

int32_t plus(int32_t damage, int32_t points) { return platform::toInt(static_cast<double>(damage) + points); }

int32_t minusAtLeastZero(int32_t damage, int32_t points) {
  return std::max(platform::toInt(static_cast<double>(damage) - points), 0);
}

// Empties a manager's kept terms (their room was made with the manager).
void emptyTerms(EffectsManager::ModifierPair& terms) {
  terms.additive = 0;
  terms.multiplicative.clear();
}

}  // namespace

int32_t EffectsManager::calculateDamage(int32_t damage, const UnitRef& defender) {
  auto attacker = getCurrentModel();
  int32_t d = increaseDamage(damage, defender.get());
  d = increaseFromPassiveEffects_Clan(d, attacker.get());
  d = calculateCriticalDamage(d);
  return decreaseDamage(d, defender.get());
}

int32_t EffectsManager::increaseDamage(int32_t damage, Combatant* defender) {
  auto attacker = getCurrentModel();
  ModifierPair& terms = m_scratch;
  emptyTerms(terms);
  collectPassiveRaising(attacker.get(), terms);
  int32_t d = plus(damage, terms.additive);
  for (const double percent : terms.multiplicative) d = raiseBy(d, std::trunc(percent));

  emptyTerms(terms);
  collectActiveRaising(attacker.get(), defender, terms);
  d = plus(d, terms.additive);
  for (const double percent : terms.multiplicative) d = raiseBy(d, std::trunc(percent));
  return d;
}

// The multiplier is rounded to a whole number before it multiplies: levels 0 and 1 leave the damage, 2 to 4 double
// it. That is the rule clan battles have always been fought by, odd as it reads.
int32_t EffectsManager::increaseFromPassiveEffects_Clan(int32_t damage, Combatant* attacker) {
  const CharacterManager* record = characterRecord(attacker);
  auto battle = UnitBattle::current();
  if (!record || !battle || battle->battleMode() != "CLAN") return damage;
  const Value* clan = record->characterClanData();
  if (!clan || !clan->is_object()) return damage;
  const double multiplier = platform::roundHalfUp(1 + 0.3 * num(*clan, "training_hall"));
  return platform::toInt(multiplier * damage);
}

int32_t EffectsManager::calculateCriticalDamage(int32_t damage) {
  auto battle = UnitBattle::current();
  if (!battle || !battle->isCritical()) return damage;
  auto attacker = getCurrentModel();
  int32_t percent = 50;
  int32_t flat = 0;
  auto activeAmount = [&](std::string_view id) { return hadEffect(id) ? num(*getEffect(id), "amount") : 0.0; };
  if (const double cut = activeAmount("decrease_critical_damage"); cut != 0) percent = platform::toInt(percent - cut);
  for (const std::string_view id : { "critical_buff_n_received_stun", "pet_mortal" }) {
    if (const double raise = activeAmount(id); raise != 0) percent = platform::toInt(percent + raise);
  }
  if (const CharacterManager* record = characterRecord(attacker.get())) {
    percent += rounded(0.8 * record->getLightningAttributes());
    percent += getIncreaseCriticalByPassiveEffects("percent");
    flat += getIncreaseCriticalByPassiveEffects("number");
    const PassiveSums stats = sumPassiveStatsFor(attacker.get(), "critical_damage");
    percent += rounded(stats.percent);
    percent += rounded(talentCriticalDamageFor(attacker.get()));
    flat += rounded(stats.number);
  }
  return rounded(damage * (1 + percent / 100.0) + flat);
}

int32_t EffectsManager::decreaseDamage(int32_t damage, Combatant* defender) {
  if (defender && defender->effects_manager && defender->effects_manager->hadEffect("fast_forward") &&
      num(*defender->effects_manager->getEffect("fast_forward"), "duration") > 1) {
    return damage;
  }
  auto attacker = getCurrentModel();
  ModifierPair& terms = m_scratch;
  emptyTerms(terms);
  collectPassiveCutting(defender, terms);
  int32_t d = minusAtLeastZero(damage, terms.additive);
  // The passive percentages cut once, by their capped sum.
  int32_t sum = 0;
  for (const double percent : terms.multiplicative)
    sum = platform::toInt(static_cast<double>(sum) + std::trunc(percent));
  sum = std::min(sum, PASSIVE_DAMAGE_REDUCTION_CAP);
  if (sum > 0) d = cutBy(d, sum);

  emptyTerms(terms);
  collectActiveCutting(attacker.get(), defender, terms);
  d = minusAtLeastZero(d, terms.additive);
  // Active cuts are not capped and keep their fractions; the first that empties the hit ends it.
  for (const double percent : terms.multiplicative) {
    d = cutBy(d, percent);
    if (d <= 0) return 0;
  }
  return d;
}

int32_t EffectsManager::addElementalDamage(int32_t damage, int32_t skillType, const UnitRef& defender) {
  auto attacker = getCurrentModel();
  if (!characterRecord(attacker.get()) || !defender) return damage;
  const std::string& id = defender->player_identification;
  const auto doubled = [&] { return platform::toInt(2.0 * damage); };
  switch (skillType) {
    case 5:
      if (id == "ene_2102" || id == "ene_2104") return doubled();
      break;
    case 6:
      if (id == "ene_2103") return damage / 2;
      if (id == "ene_2105" || id == "ene_2106") return doubled();
      break;
    case 7:
      if (id == "ene_2102") return damage / 2;
      break;
    default: break;
  }
  return damage;
}

}  // namespace dw
