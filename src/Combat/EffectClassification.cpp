// The fixed questions about effect ids, the names shown for records and the gear trigger conversion.
#include "Combat/Effects.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace dw {

namespace {

// Membership of a fixed list: a scan for the short ones, slots filled at compile time for the others.
template <const auto& Ids>
bool member(std::string_view id) {
  // Up to 8 ids are compared one by one. A longer list gets a table of its own, built at compile
  // time and shared by all calls for that list. Both ways match the exact spelling, including
  // case.
  if constexpr (std::size(Ids) <= 8) {
    return std::find(std::begin(Ids), std::end(Ids), id) != std::end(Ids);
  } else {
    static constexpr EffectIdList members(Ids);
    return members.contains(id);
  }
}

// Holds both reduce_hp and reduceHP, since the match is exact and one spelling does not cover the
// other. The same goes for reduce_cp and reduceCP in the CP list.
constexpr std::string_view kDecreaseHealth[] = {
  "reduce_hp_cp", "prison",        "pet_prison", "cosmic_flame",  "flaming",       "suffocate",
  "infection",    "blaze",         "burningX",   "frostbite",     "inquisitor",    "chill",
  "covid",        "demonic_curse", "burn",       "hemorrhage",    "burning",       "fire_wall_burn",
  "pet_burn",     "azure_scorch",  "reduce_hp",  "reduceHP",      "pet_reduce_hp", "poison",
  "pet_poison",   "ultra_poison",  "soul_chain", "ultra_burning", "wheel_flame",
};
constexpr std::string_view kIncreaseHealth[] = {
  "slug_sage", "regeneration", "regenHP", "pet_regeneration", "meditation", "wellness",
};
constexpr std::string_view kDecreaseCP[] = {
  "cp_burn", "reduce_hp_cp", "prison", "pet_prison", "flaming", "suffocate", "vemom_spread", "reduce_cp", "reduceCP",
};
constexpr std::string_view kIncreaseCP[] = {
  "restoration",
  "pet_restoration",
  "peace",
  "pet_peace",
};
// The same id, in the same spelling, stands in the CP list, so one effect answers yes to both
// questions. Changing the spelling in only one place would split them.
constexpr std::string_view kDecreaseSP[] = {
  "vemom_spread",
};
constexpr std::string_view kIncreaseSP[] = {
  "sp_regen",
};
constexpr std::string_view kIncreaseMaxHealth[] = {
  "slug_sage",
  "self_love",
  "domain_expansion",
};
constexpr std::string_view kIncreaseMaxCP[] = {
  "self_love",
  "wider",
  "domain_expansion",
  "max_cp_up",
};
constexpr std::string_view kDecreaseMaxCP[] = {
  "decrease_max_cp",
  "botched",
};
constexpr std::string_view kDecreaseMaxHP[] = {
  "unwell",
};
constexpr std::string_view kChangeBackground[] = {
  "domain_expansion",
};
// The id skip_turn is not here but in kInstantSkipTurns; a caller that must catch every lost turn
// has to ask both questions.
constexpr std::string_view kSkipTurns[] = {
  "locked",     "stun",   "pet_stun",   "time_stop", "fear",        "pet_fear", "frozen",    "chill",
  "pet_frozen", "prison", "pet_prison", "petrify",   "pet_petrify", "sleep",    "pet_sleep",
};
constexpr std::string_view kLowerReactiveForceChance[] = {
  "disorient", "pet_disorient", "disorient_2", "decrease_reactive_chance", "weak_body",
};
// Apart from kCannotDisperse: an id in one list says nothing about the other. Only sage_mode
// stands in both.
constexpr std::string_view kCannotPurified[] = {
  "weaken_unpurify", "reverse_healing", "fast_forward", "snake_shadow", "holdback", "clarify",
  "unwell",          "botched",         "blaze",        "burningX",     "covid",    "time_stop",
  "hanyaoni",        "sage_mode",       "ultra_poison", "wheel_flame",
};
constexpr std::string_view kCannotDisperse[] = {
  "slug_sage",  "counter_effect", "preservation",      "wider",     "reflect",          "evade",
  "wellness",   "rampage",        "liquidation_armor", "self_love", "domain_expansion", "overload",
  "unyielding", "sage_mode",      "boundless",         "vigor",     "isolate",          "boss_enraged",
  "boss_fury",  "labyrinth_rage",
};
// These are exactly the ids found in both kDecreaseHealth and kDecreaseCP. Nothing derives the
// list, so an id added to both of those must be added here by hand.
constexpr std::string_view kDecreaseHealthAndCP[] = {
  "reduce_hp_cp", "prison", "pet_prison", "flaming", "suffocate",
};
// Gear ids may need converting before this question is asked: drain_cp is not in the list, but
// convertPassiveToActiveEffect turns it into instant_reduce_cp, which is.
constexpr std::string_view kInstantReduceCP[] = {
  "oblivion",        "pet_oblivion", "instant_reduce_cp", "insta_reduce_max_cp", "drain_cp_stun",
  "drain_cp_injury", "cp_drain",     "current_cp_drain",  "insta_drain_cp",
};
// The overlap of kIncreaseMaxHealth and kIncreaseMaxCP, kept by hand. An id in only one of them,
// such as slug_sage or wider, does not belong here.
constexpr std::string_view kIncreaseMaxHealthAndCP[] = {
  "self_love",
  "domain_expansion",
};
// Both ids also stand in kIncreaseCP, so a caller that handles the two questions separately must
// take care not to restore the CP twice.
constexpr std::string_view kIncreaseCPForWholeTeam[] = {
  "peace",
  "pet_peace",
};
constexpr std::string_view kDrainHP[] = {
  "parasite",
};
constexpr std::string_view kLowerAgility[] = {
  "slow",
  "pet_slow",
  "slow_oil",
};
constexpr std::string_view kInstantSkipTurns[] = {
  "skip_turn",
};
// An id can be on several lists with different meanings: time_stop resists debuffs here, costs
// turns in kSkipTurns and cannot be purified.
constexpr std::string_view kResistingDebuff[] = {
  "debuff_resist", "pet_debuff_resist", "bless", "unyielding", "time_stop",
};
// Holds every id of kSkipTurns and adds eight, among them chaos, barrier and restriction. An id
// added to kSkipTurns is not taken over by itself.
constexpr std::string_view kSkipTurnsForFirstTime[] = {
  "locked",    "stun",        "pet_stun",        "time_stop",     "fear",
  "tease",     "pet_fear",    "frozen",          "chill",         "pet_frozen",
  "prison",    "pet_prison",  "petrify",         "pet_petrify",   "sleep",
  "pet_sleep", "pet_chaos",   "chaos",           "meridian_seal", "pet_meridian_seal",
  "barrier",   "restriction", "pet_restriction",
};

// Keyed by the effect's id, not by the name shown. Both sides are views of string literals, so
// renamedFor can hand them out without a copy.
constexpr std::pair<std::string_view, std::string_view> kDisplayRenames[] = {
  { "add_cooldown", "+ Add Cooldown" },
  { "covid", "Virus" },
  { "debuff_clear_next_turn", "Debuff Clear" },
};

// Most entries only lose their prefix, but not all: weapon_freeze becomes frozen, weapon_burn_2
// becomes burn and weapon_rewind becomes reduce_cd. Cutting off the prefix would therefore not
// replace this table.
constexpr std::pair<std::string_view, std::string_view> kWeaponAliases[] = {
  { "weapon_poison", "poison" },
  { "weapon_burn", "burn" },
  { "weapon_burn_2", "burn" },
  { "weapon_burning", "burning" },
  { "weapon_azure_scorch", "azure_scorch" },
  { "weapon_bleeding", "bleeding" },
  { "weapon_weaken", "weaken" },
  { "weapon_blind", "blind" },
  { "weapon_numb", "numb" },
  { "weapon_restriction", "restriction" },
  { "weapon_slow", "slow" },
  { "weapon_petrify", "petrify" },
  { "weapon_stun", "stun" },
  { "weapon_chaos", "chaos" },
  { "weapon_freeze", "frozen" },
  { "weapon_internal_injury", "internal_injury" },
  { "weapon_parasite", "parasite" },
  { "weapon_darkness", "darkness" },
  { "weapon_blaze", "blaze" },
  { "weapon_absorb_cp", "cp_drain" },
  { "weapon_drain_cp", "drain_cp_with_attack" },
  { "weapon_drain_hp", "drain_hp_with_attack" },
  { "weapon_rewind", "reduce_cd" },
};

// Passive trigger ids of gear that stand for the active effect of the same id.
constexpr std::string_view kPassiveSameAsActive[] = {
  "kill_instant_under",
  "bloodfeed",
  "disperse",
  "stun",
  "chaos",
  "blaze",
  "frozen",
  "parasite",
  "weaken",
  "sleep",
  "dismantle",
  "restriction",
  "blind",
  "darkness",
  "concentration",
  "reduce_cd",
  "bleeding",
  "poison",
  "burn",
  "demonic_curse",
  "dark_curse",
  "distract",
  "numb",
  "slow",
  "petrify",
  "frostbite",
  "plague",
  "reduceCP",
  "reduce_hp",
  "internal_injury",
  "double_cp_consumption",
  "burning",
  "azure_scorch",
  "infection",
  "pet_mortal",
};

// Several triggers may share one active effect: rare_reduce_hp, rare_kill and insta_reduce_max_hp
// all become instant_reduce_hp. After conversion the trigger can no longer be told from the id.
constexpr std::pair<std::string_view, std::string_view> kPassiveToActive[] = {
  { "cp_recover_with_attack", "instant_cp_recover" },
  { "hp_recover_with_attack", "instant_hp_recover" },
  { "freeze", "frozen" },
  { "absorb_cp", "cp_drain" },
  { "drain_cp", "instant_reduce_cp" },
  { "rare_reduce_hp", "instant_reduce_hp" },
  { "rare_kill", "instant_reduce_hp" },
  { "insta_reduce_max_hp", "instant_reduce_hp" },
  { "insta_reduce_max_cp", "instant_reduce_cp" },
  { "inflict_bleeding", "bleeding" },
  { "inflict_burn", "burn" },
  { "inflict_burning", "burning" },
  { "inflict_azure_scorch", "azure_scorch" },
  { "inflict_hamstring", "decrease_critical_damage" },
  { "inflict_weaken", "weaken" },
  { "inflict_restriction", "restriction" },
  { "inflict_slow", "slow" },
  { "inflict_numb", "numb" },
  { "inflict_blind", "blind" },
  { "inflict_poison", "poison" },
  { "inflict_petrify", "petrify" },
  { "stun_when_attack", "stun" },
};

// Gear rows with these ids fire on a weapon attack.
constexpr std::string_view kOnAttackTriggers[] = {
  "reduce_cd",
  "stun_when_attack",
  "sleep",
  "pet_mortal",
  "reduce_hp",
  "transform",
  "frozen",
  "instant_kill",
  "add_buff_duration",
  "add_debuff_duration",
  "infection",
  "cp_recover_with_attack",
  "drain_hp_with_attack",
  "drain_cp_with_attack",
  "hp_recover_with_attack",
  "instant_hp_recover",
  "instant_cp_recover",
  "dismantle",
  "heal",
  "kira_kuin",
  "bloodfeed",
  "distract",
  "pet_distract",
  "burning",
  "dark_curse",
  "demonic_curse",
  "internal_injury",
  "kill_instant_under",
  "plague",
  "disperse",
  "locked",
  "stun",
  "chaos",
  "blaze",
  "burningX",
  "freeze",
  "parasite",
  "absorb_cp",
  "drain_cp",
  "weaken",
  "meridian_injury",
  "restriction",
  "blind",
  "darkness",
  "concentration",
  "bleeding",
  "poison",
  "burn",
  "numb",
  "petrify",
  "frostbite",
  "reduceCP",
  "double_cp_consumption",
  "rare_reduce_hp",
  "rare_kill",
  "insta_reduce_max_cp",
  "insta_reduce_max_hp",
  "instant_reduce_hp",
  "instant_reduce_cp",
  "inflict_bleeding",
  "inflict_burn",
  "inflict_burning",
  "inflict_weaken",
  "inflict_restriction",
  "inflict_slow",
  "slow",
  "inflict_numb",
  "azure_scorch",
  "inflict_azure_scorch",
  "inflict_hamstring",
  "inflict_blind",
  "inflict_poison",
  "inflict_petrify",
  "disable_passives",
};

using IdMap = std::unordered_map<std::string_view, std::string_view>;

// Built at the first call and kept for the rest of the run. The keys and values are views into the
// constant tables above, which live as long as the program, so no string is copied.
const IdMap& passiveToActive() {
  static const IdMap map = [] {
    IdMap m(std::begin(kPassiveToActive), std::end(kPassiveToActive));
    // Ids that keep their name are entered as pairs with themselves. emplace does not overwrite,
    // so if an id stood in both tables the conversion from kPassiveToActive would win.
    for (std::string_view id : kPassiveSameAsActive) m.emplace(id, id);
    return m;
  }();
  return map;
}

const IdMap& weaponAliases() {
  static const IdMap map(std::begin(kWeaponAliases), std::end(kWeaponAliases));
  return map;
}

}  // namespace

bool Effects::doesEffectDecreaseHealth(std::string_view id) { return member<kDecreaseHealth>(id); }
bool Effects::doesEffectIncreaseHealth(std::string_view id) { return member<kIncreaseHealth>(id); }
bool Effects::doesEffectDecreaseCP(std::string_view id) { return member<kDecreaseCP>(id); }
bool Effects::doesEffectIncreaseCP(std::string_view id) { return member<kIncreaseCP>(id); }
bool Effects::doesEffectDecreaseSP(std::string_view id) { return member<kDecreaseSP>(id); }
bool Effects::doesEffectIncreaseSP(std::string_view id) { return member<kIncreaseSP>(id); }
bool Effects::doesEffectIncreaseMaxHealth(std::string_view id) { return member<kIncreaseMaxHealth>(id); }
bool Effects::doesEffectIncreaseMaxCP(std::string_view id) { return member<kIncreaseMaxCP>(id); }
// No effect raises the SP maximum, so the answer is no for every id. An effect that does so needs
// a list here as well.
bool Effects::doesEffectIncreaseMaxSP(std::string_view) { return false; }
bool Effects::doesEffectDecreaseMaxCP(std::string_view id) { return member<kDecreaseMaxCP>(id); }
bool Effects::doesEffectDecreaseMaxHP(std::string_view id) { return member<kDecreaseMaxHP>(id); }
bool Effects::doesEffectChangeBackground(std::string_view id) { return member<kChangeBackground>(id); }
bool Effects::doesEffectSkipTurns(std::string_view id) { return member<kSkipTurns>(id); }
bool Effects::doesEffectLowerReactiveForceChance(std::string_view id) { return member<kLowerReactiveForceChance>(id); }
bool Effects::doesEffectCannotPurified(std::string_view id) { return member<kCannotPurified>(id); }
bool Effects::doesEffectCannotDisperse(std::string_view id) { return member<kCannotDisperse>(id); }
bool Effects::doesEffectDecreaseHealthAndCP(std::string_view id) { return member<kDecreaseHealthAndCP>(id); }
bool Effects::doesEffectInstantReduceCP(std::string_view id) { return member<kInstantReduceCP>(id); }
// kIncreaseHealth and kIncreaseCP share no id, which agrees with the fixed answer; an id added to
// both would need a list of its own here.
bool Effects::doesEffectIncreaseHealthAndCP(std::string_view) { return false; }
bool Effects::doesEffectIncreaseMaxHealthAndCP(std::string_view id) { return member<kIncreaseMaxHealthAndCP>(id); }
bool Effects::doesEffectIncreaseCPForWholeTeam(std::string_view id) { return member<kIncreaseCPForWholeTeam>(id); }
bool Effects::doesEffectDrainHP(std::string_view id) { return member<kDrainHP>(id); }
bool Effects::doesEffectLowerAgility(std::string_view id) { return member<kLowerAgility>(id); }
bool Effects::doesEffectInstantSkipTurns(std::string_view id) { return member<kInstantSkipTurns>(id); }
bool Effects::isResistingDebuff(std::string_view id) { return member<kResistingDebuff>(id); }
bool Effects::doesEffectSkipTurnsForFirstTime(std::string_view id) { return member<kSkipTurnsForFirstTime>(id); }

std::optional<std::string_view> Effects::renamedFor(std::string_view id) {
  for (const auto& [from, to] : kDisplayRenames)
    if (from == id) return to;
  // No entry means that the caller's own name stands, which is told apart from a rename by the
  // empty optional.
  return std::nullopt;
}

std::string Effects::displayNameFor(const platform::Value* record, std::string_view name) {
  // An empty name stays empty, even if the record has a display name, so a caller can pass one to
  // show nothing.
  if (!record || name.empty()) return std::string(name);
  const std::string id = platform::getString(*record, "effect");
  // The names are weighed in rising order: the given name, then the fixed rename, then the
  // record's display_name. For covid the given name gives way to Virus, and a filled display_name
  // replaces that too.
  std::string shown(renamedFor(id).value_or(name));
  const platform::Value& displayName = platform::at(*record, "display_name");
  if (displayName.is_string() && !displayName.get_ref<const std::string&>().empty())
    shown = displayName.get<std::string>();
  // Judged by the id and added last, so it follows whichever name won: pet_burn shown as Burn
  // becomes Burn (Pet).
  if (id.starts_with("pet_")) shown += " (Pet)";
  return shown;
}

std::span<const std::pair<std::string_view, std::string_view>> Effects::WEAPON_EFFECT_ALIASES() {
  return kWeaponAliases;
}

// True for weapon ids and for gear rows that fire on an attack. It only answers the question;
// convertPassiveToActiveEffect gives the id to use, which for some triggers, such as transform, is
// the same one.
bool Effects::doesEffectGoesToActiveAfterPassive(std::string_view id) {
  return weaponAliases().contains(id) || member<kOnAttackTriggers>(id);
}

std::string Effects::convertPassiveToActiveEffect(std::string_view id) {
  // Weapon ids are looked up first and the result is final, with no second pass through the other
  // table. So weapon_drain_cp gives drain_cp_with_attack, while drain_cp gives instant_reduce_cp.
  if (const auto it = weaponAliases().find(id); it != weaponAliases().end()) return std::string(it->second);
  if (const auto it = passiveToActive().find(id); it != passiveToActive().end()) return std::string(it->second);
  // An id in neither table comes back unchanged, so the caller cannot tell from the result whether
  // the id was known.
  return std::string(id);
}

}  // namespace dw
