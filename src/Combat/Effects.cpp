/*
 * Turns compile-time rows into the catalogue of battle effects and answers look-ups by id from it.
 * Small constexpr builders make each row an entry, constant arrays hold the entries and the plain
 * id lists, and one function template wraps each array in a hash-indexed table or list that is
 * itself a constant. Questions about a single id share one search, buffs before debuffs, and give
 * a fixed answer when it finds nothing. Two further functions turn an entry into a dynamic record,
 * one sparse and one with a full set of starting fields. No state here changes, so no call depends
 * on an earlier one.
 */
#include "Combat/Effects.h"

namespace dw {

namespace {

// One-letter forms of the three countdown types for the rows below. The unnamed namespace keeps
// such short names from reaching other source files.
constexpr EffectCountdown I = EffectCountdown::Immediately;
constexpr EffectCountdown A = EffectCountdown::AfterAttack;
constexpr EffectCountdown N = EffectCountdown::Never;
// Bits for the optional flags argument of a row, joined with `|`: `toxic_tooth` passes 1 | 2 = 3
// and gets both fields, `stun` passes 1 and gets the lock alone. A further flag needs the next
// free bit, 4, and its own test in `entry`.
constexpr unsigned kLock = 1;
constexpr unsigned kAmountChange = 2;

// The one place where a row becomes an `EffectEntry`; `buff` and `debuff` only fix the kind. It
// has to stay constexpr, because the arrays below are constants and the tables over them are built
// during compilation.
constexpr EffectEntry entry(EffectKind kind, std::string_view id, std::string_view name, EffectCountdown countdown,
                            unsigned flags) {
  // The braces fill the struct by position, so this order must follow the member order in the
  // header, where the kind comes after the countdown. The two texts are neighbours of one type,
  // and so are the two bools: swapping either pair in the struct alone would still compile and
  // quietly exchange their meaning.
  return EffectEntry { id, name, countdown, kind, (flags & kLock) != 0, (flags & kAmountChange) != 0 };
}
// No buff row passes flags, so every buff has both bools false and its sparse record carries
// neither optional field.
constexpr EffectEntry buff(std::string_view id, std::string_view name, EffectCountdown countdown, unsigned flags = 0) {
  return entry(EffectKind::Buff, id, name, countdown, flags);
}
// Takes the kind from the builder used, so a row must stand in the array that matches its builder:
// the kind is read from the entry, not from the table in which the entry was found.
constexpr EffectEntry debuff(std::string_view id, std::string_view name, EffectCountdown countdown,
                             unsigned flags = 0) {
  return entry(EffectKind::Debuff, id, name, countdown, flags);
}

// A pet form (an id beginning "pet_") carries the name of its base effect.
constexpr EffectEntry kBuffs[] = {
  buff("defer", "Time Distortion", I),
  buff("shield", "Shield", I),
  buff("senju_mark", "Senju Mark", I),
  buff("debuff_clear_next_turn", "", I),
  buff("increase_agility", "Agility Increase", I),
  buff("meditation", "Meditation", I),
  buff("purify", "Purify", I),
  buff("illuminated_chakra_mode", "Illuminated Chakra Mode", I),
  buff("reduce_cd", "Reduce Cooldown", I),
  buff("pet_reduce_cd", "Reduce Cooldown", I),
  buff("rapid_cooldown", "Rapid Cooldown", I),
  buff("plus_accuracy", "Increase Accuracy", I),
  buff("aqua_regia", "Aqua Regia", I),
  buff("peace", "Peace", I),
  buff("restoration", "Restoration", I),
  buff("pet_restoration", "Restoration", I),
  buff("regenHP", "Regeneration", I),
  buff("regeneration", "Regeneration", I),
  buff("pet_regeneration", "Regeneration", I),
  buff("sp_regen", "SP Regeneration", I),
  buff("cooldown_rewind", "Rewind", I),
  buff("debuff_clear", "Debuff Clear", I),
  buff("random_debuff", "Random Debuff", I),
  buff("reduce_hp_attacker", "Reduce Attacker HP", I),
  buff("instant_reduce_hp_attacker", "Reduce Attacker HP", I),
  buff("bless", "Bless", A),
  buff("counter_effect", "Reflective Strike", A),
  buff("critical_buff_n_received_stun", "Supercharged", A),
  buff("domain_expansion", "Alter Reality", A),
  buff("sage_mode", "Sage Mode", A),
  buff("self_love", "Self Love", A),
  buff("energize", "Energize", A),
  buff("pet_energize", "Energize", A),
  buff("pet_stubborn_recover_cp", "Stubborn", A),
  buff("invincible", "Invincible", A),
  buff("reflexes", "Flexible", A),
  buff("flexible", "Flexible", A),
  buff("pet_flexible", "Flexible", A),
  buff("attacker_disorient", "Attacker Disoriented", A),
  buff("slow_attacker", "Attacker Slow", A),
  buff("poison_attacker", "Attacker Poison", A),
  buff("attacker_ultra_poison", "Attacker Ultra Poison", A),
  buff("stun_attacker", "Stun Attacker", A),
  buff("pet_frenzy", "Frenzy", A),
  buff("pet_mortal", "Mortal", A),
  buff("power_up", "Strengthen", A),
  buff("strengthen", "Strengthen", A),
  buff("strengthen_special", "Strengthen", A),
  buff("pet_strengthen", "Strengthen", A),
  buff("senjutsu_strengthen", "Strengthen", A),
  buff("shukaku_blessing", "Shukaku Blessing", A),
  buff("tolerance", "Tolerance", A),
  buff("vigor", "Vigor", A),
  buff("boundless", "Boundless", A),
  buff("inquisitor", "Inquisitor", A),
  buff("fire_wall", "Fire Wall", A),
  buff("pet_fire_wall", "Fire Wall", A),
  buff("attacker_bleeding", "Bleeding Attacker", A),
  buff("pet_attacker_bleeding", "Bleeding Attacker", A),
  buff("ocean_atmosphere", "Ocean Atmosphere", A),
  buff("pet_ocean_atmosphere", "Ocean Atmosphere", A),
  buff("debuff_resist", "Debuff Resist", A),
  buff("pet_debuff_resist", "Debuff Resist", A),
  buff("unyielding", "Unyielding", A),
  buff("increase_charge_master", "Increase Charge Master", A),
  buff("stealth", "Stealth", A),
  buff("wolfram", "Wolfram", A),
  buff("protection", "Protection", A),
  buff("pet_protection", "Protection", A),
  buff("plus_protection", "Plus Protection", A),
  buff("preservation", "Preservation", A),
  buff("reduce_wind_cd", "Reduce Wind CD", A),
  buff("cp_shield", "CP Shield", A),
  buff("cp_shield_and_increase_purify", "CP Shield", A),
  buff("pet_cp_shield", "CP Shield", A),
  buff("serene_mind", "Serene Mind", A),
  buff("pet_serene_mind", "Serene Mind", A),
  buff("rage", "Rage", A),
  buff("crit_up_below_hp", "Increase Critical Chance", A),
  buff("kyubi_cloak", "Kurama Cloak", A),
  buff("dodge_up_below_hp", "Increase Dodge Chance", A),
  buff("solar_might", "Solar Might", A),
  buff("increase_accuracy", "Increase Accuracy", A),
  buff("attention", "Attention", A),
  buff("pet_attention", "Attention", A),
  buff("toad_attention", "Toad Spirit: Attention", A),
  buff("overload", "Overload", A),
  buff("titan_mode", "Titan Mode", A),
  buff("emberstep_demonic", "Emberstep Demonic", A),
  buff("taijutsu_strengthen", "Taijutsu Strengthen", A),
  buff("extreme_mode", "Extreme Mode", A),
  buff("damage_absorption", "Damage Absorption", A),
  buff("liquidation_armor", "Saiken Cloak", A),
  buff("guard", "Guard", A),
  buff("pet_guard", "Guard", A),
  buff("bloodfeed", "Bloodfeed", A),
  buff("pet_bloodfeed", "Bloodfeed", A),
  buff("toad_spirit", "Toad Spirit", A),
  buff("concentration", "Concentration", A),
  buff("pet_concentration", "Concentration", A),
  buff("plus_critical", "Critical Boost", A),
  buff("plus_flexible", "Flexible Boost", A),
  buff("plus_combustion", "Combustion Boost", A),
  buff("plus_purify", "Purify Boost", A),
  buff("plus_reactive", "Reactive Boost", A),
  buff("toad_concentration", "Toad Spirit: Concentration", A),
  buff("flame_armor", "Flame Armor", A),
  buff("lightning_armor", "Lightning Armor", A),
  buff("pet_lightning_armor", "Lightning Armor", A),
  buff("heavy_voltage", "Heavy Voltage", A),
  buff("overwhelm", "Overwhelm", A),
  buff("reduce_cp_consumption", "Reduce CP Consumption", A),
  buff("excitation", "Excitation", A),
  buff("plus_extra_hp", "Plus Extra HP", A),
  buff("reduce_attacker_cp", "Reduce Attacker CP", A),
  buff("dec_cp_attacker", "Reduce Attacker CP", A),
  buff("lava_shield", "Lava Shield", A),
  buff("breakthrough", "Breakthrough", A),
  buff("reactive_force", "Reactive Force", A),
  buff("increase_silhouette_chance", "Increase Silhouette Chance", A),
  buff("max_cp_up", "Max CP Up", A),
  buff("venom_spread", "Venom Spread", A),
  buff("cannot_reduced_cp", "CP Guard", A),
  buff("bleeding_protection", "Bleeding Protection", A),
  buff("rampage", "Rampage", N),
  buff("poison_protection", "Poison Protection", N),
  buff("power_up_battle", "Strengthen", N),
  buff("random_s16", "Bizarre", N),
  buff("wider", "Wider", N),
  buff("wellness", "Wellness", N),
  buff("evade", "Evade", N),
  buff("reflect", "Reflect", N),
};

// Rows run in three blocks, Immediately, AfterAttack, then Never, as the buffs do. Look-ups don't
// depend on the order, but iterating a table yields it. An id must not repeat: the index keeps the
// first position, so a second row could never be found by id, yet would still count in `size()`
// and turn up in iteration.
constexpr EffectEntry kDebuffs[] = {
  debuff("time_stop", "Time Stop", I, kLock),
  debuff("disperse", "Disperse", I),
  debuff("ultra_burning", "Ultra Burning", I),
  debuff("weapon_attack_penalty", "Weapon Attack Penalty", I),
  debuff("toxic_tooth", "Toxic Tooth", I, kLock | kAmountChange),
  debuff("chaos", "Chaos", I, kLock),
  debuff("pet_chaos", "Chaos", I, kLock),
  debuff("tease", "Tease", I, kLock),
  debuff("stun", "Stun", I, kLock),
  debuff("pet_stun", "Stun", I, kLock),
  debuff("locked", "Lock", I, kLock),
  debuff("skip_turn", "Skip Turn", I, kLock),
  debuff("sleep", "Sleep", I, kLock),
  debuff("pet_sleep", "Sleep", I, kLock),
  debuff("fear", "Fear", I, kLock),
  debuff("pet_fear", "Fear", I, kLock),
  debuff("suffocate", "Suffocate", I),
  debuff("restriction", "Restriction", I, kLock),
  debuff("pet_restriction", "Restriction", I, kLock),
  debuff("blaze", "Blaze", I),
  debuff("frostbite", "Frostbite", I),
  debuff("covid", "Covid", I),
  debuff("muddy", "Muddy", I),
  debuff("pet_muddy", "Muddy", I),
  debuff("demonic_curse", "Demonic Curse", I),
  debuff("flaming", "Flaming", I),
  debuff("wheel_flame", "Wheel Flame", I),
  debuff("cosmic_flame", "Cosmic Flame", I),
  debuff("burn", "Burn", I),
  debuff("fire_wall_burn", "Burn", I),
  debuff("pet_burn", "Burn", I),
  debuff("burning", "Burning", I),
  debuff("burningX", "Burning", I),
  debuff("soul_chain", "Soul Chains", I),
  debuff("azure_scorch", "Azure Scorch", I),
  debuff("reduce_hp", "Reduce HP", I),
  debuff("reduceHP", "Reduce HP", I),
  debuff("pet_reduce_hp", "Reduce HP", I),
  debuff("reduce_hp_cp", "Reduce HP & CP", I),
  debuff("prison", "Prison", I, kLock),
  debuff("pet_prison", "Prison", I, kLock),
  debuff("poison", "Poison", I),
  debuff("pet_poison", "Poison", I),
  debuff("infection", "Infection", I),
  debuff("ultra_poison", "Ultra Poison", I),
  debuff("barrier", "Barrier", I, kLock),
  debuff("frozen", "Frozen", I, kLock),
  debuff("pet_frozen", "Frozen", I, kLock),
  debuff("chill", "Chill", I, kLock),
  debuff("petrify", "Petrify", I, kLock),
  debuff("pet_petrify", "Petrify", I, kLock),
  debuff("charge_disable", "Charge Disabled", I),
  debuff("pet_charge_disable", "Charge Disabled", I),
  debuff("reduce_cp", "CP Reduce", I),
  debuff("reduceCP", "CP Reduce", I),
  debuff("reduce_ss", "Reduce SS", I),
  debuff("parasite", "Parasite", I),
  debuff("meridian_cut_off", "Meridian Cut-Off", I),
  debuff("pet_meridian_cut_off", "Meridian Cut-Off", I),
  debuff("disable_passives", "Passives Disabled", A),
  debuff("fast_forward", "Future Sentence", A),
  debuff("confinement", "Conefinement", A),
  debuff("oblivion", "Oblivion", A),
  debuff("decrease_charge", "Decrease Charge", A),
  debuff("reverse_charge", "Reverse Charging", A),
  debuff("decrease_critical_damage", "Decrease Critical Damage", A),
  debuff("snake_mark", "Snake Mark", A),
  debuff("negate", "Buff Negate", A),
  debuff("theft", "Theft", A),
  debuff("add_cooldown", "add_cooldown", A),
  debuff("transform", "Transform", A),
  debuff("bleeding", "Bleeding", A),
  debuff("pet_bleeding", "Bleeding", A),
  debuff("disable_passive_talent", "Disable Passive Talent", A),
  debuff("recoil_curse", "Recoil Curse", A),
  debuff("decrease_max_cp", "Decrease Max CP", A),
  debuff("darkness", "Darkness", A),
  debuff("pet_darkness", "Darkness", A),
  debuff("embrace", "Embrace", A),
  debuff("internal_injury", "Internal Injury", A),
  debuff("pet_internal_injury", "Internal Injury", A),
  debuff("hanyaoni", "Hanyaoni", A),
  debuff("disorient", "Disoriented", A),
  debuff("disorient_2", "Disoriented", A),
  debuff("pet_disorient", "Disoriented", A),
  debuff("dark_curse", "Dark Curse", A),
  debuff("vulnerable", "Vulnerable", A),
  debuff("pet_vulnerable", "Vulnerable", A),
  debuff("slug_sage", "Slug Sage", A),
  debuff("weaken_unpurify", "Weaken", A),
  debuff("weaken", "Weaken", A),
  debuff("pet_weaken", "Weaken", A),
  debuff("cp_burn", "CP Burn", A),
  debuff("reverse_healing", "Reverse Healing", A),
  debuff("kekkai", "Kekkai", A),
  debuff("bloodlust", "Bloodlust", A),
  debuff("numb", "Numb", A),
  debuff("pet_numb", "Numb", A),
  debuff("silhouette", "Silhouette", A),
  debuff("capture", "Capture", A),
  debuff("meridian_seal", "Meridian Seal", A, kLock),
  debuff("conduction", "Conduction", A),
  debuff("pet_conduction", "Conduction", A),
  debuff("ecstasy", "Ecstasy", A),
  debuff("pet_ecstasy", "Ecstasy", A),
  debuff("hemorrhage", "Hemorrhage", A),
  debuff("oil", "oil", A),
  debuff("cp_cost", "+ CP Consumption", A),
  debuff("expose_defence", "Expose Defence", A),
  debuff("blind", "Blind", A),
  debuff("pet_blind", "Blind", A),
  debuff("dismantle", "Dismantle", A),
  debuff("pet_dismantle", "Dismantle", A),
  debuff("meridian_injury", "Meridian Injury", A),
  debuff("slow", "Reduce Agility", A),
  debuff("slow_oil", "Reduce Agility", A),
  debuff("pet_slow", "Reduce Agility", A),
  debuff("decrease_purify_active", "Muddy", A),
  debuff("decrease_combustion_chance", "Chilly", A),
  debuff("decrease_critical_chance", "Decrease Critical Chance", A),
  debuff("distract", "Distract", A),
  debuff("pet_distract", "Distract", A),
  debuff("decrease_reactive_chance", "Decrease Reactive Chance", A),
  debuff("weak_body", "Weak Body", A),
  debuff("wind_faint", "Wind Faint", A),
  debuff("water_faint", "Water Faint", A),
  debuff("fire_faint", "Fire Faint", A),
  debuff("earth_faint", "Earth Faint", A),
  debuff("lightning_faint", "Lightning Faint", A),
  debuff("thunder_faint", "Thunder Faint", A),
  debuff("disable_weapon_effect", "Disable Weapon Effect", A),
  debuff("disable_items_effect", "Disable Item Effects", A),
  debuff("snake_shadow", "Snake Shadow", A),
  debuff("self_reduce_hp", "Reduce HP", N),
  debuff("ultra_bleeding", "Ultra Bleeding", N),
  debuff("boss_enraged", "Enraged", N),
  debuff("boss_fury", "Fury", N),
  debuff("labyrinth_rage", "Labyrinth Rage", N),
  debuff("isolate", "Isolate", N),
  debuff("clarify", "Clarify", N),
  debuff("botched", "Botched", N),
  debuff("unwell", "Unwell", N),
  debuff("holdback", "Holdback", N),
};

// Membership here is independent of the two tables. `purify` and `oblivion` are in both places, so
// they also have a name and a kind, while `heal` is only here: `getEffectName` gives none for it
// and `getEffectKind` gives None. `lock` in this list and the debuff `locked` are different ids.
constexpr std::string_view kInstant[] = {
  "increase_buff_duration",
  "add_cooldown_player",
  "toad_fire",
  "steal_buff",
  "sensation",
  "instant_kill",
  "add_buff_duration",
  "add_debuff_duration",
  "kill_instant_under",
  "absorb_hp_to_sp",
  "instant_drain_sp",
  "shield",
  "senju_mark",
  "increase_wind_cd",
  "drain_cp_stun",
  "drain_cp_injury",
  "increase_fire_cd",
  "increase_lightning_cd",
  "increase_earth_cd",
  "increase_water_cd",
  "absorb_buff",
  "revive_teammates",
  "pet_flame_eater",
  "pet_reduce_cd_random",
  "pet_oil_bottle",
  "set_single_cooldown",
  "set_all_cooldown",
  "random_add_cooldown",
  "pet_random_add_cooldown",
  "pet_ocean_atmosphere",
  "recover_hp_cp",
  "hpcp_up",
  "sacrifice_self_health",
  "sacrifice_self_health_chance",
  "lock",
  "heal",
  "kira_kuin",
  "pet_heal",
  "debuff_clear",
  "purify",
  "disperse",
  "disperse_all",
  "self_disperse_all",
  "oblivion",
  "add_cooldown",
  "instant_hp_recover",
  "instant_cp_recover",
  "insta_consume_all_cp",
  "plague",
  "instant_reduce_cp",
  "instant_reduce_hp",
  "insta_reduce_max_cp",
  "reduce_hp_as_damage",
  "insta_reduce_curr_hp",
  "insta_reduce_max_hp",
  "insta_reduce_max_hpcp",
  "instant_reduce_ss",
  "drain_cp_with_attack",
  "drain_hp_with_attack",
  "insta_drain_hp",
  "current_hp_drain",
  "current_cp_drain",
  "hp_drain",
  "cp_drain",
  "pet_drain_HpCp",
  "drain_HpCp",
  "double_cp_consumption",
  "damage_to_hp",
  "rapid_cooldown",
  "reduce_cd",
  "pet_reduce_cd",
  "pet_cp_drain",
  "pet_hp_drain",
  "pet_sp_drain",
  "attack_reduce_gen_cooldown",
  "torment_spirits",
};

// Narrower than the `kLock` flag: 24 debuffs carry the flag and 18 of them are listed.
// `time_stop`, `toxic_tooth`, `tease`, `skip_turn`, `barrier` and `meridian_seal` have the flag
// but are not members. Neither is derived from the other, so a new debuff that takes turns away
// needs a decision on both.
constexpr std::string_view kLockEffects[] = {
  "sleep",   "pet_sleep",   "frozen", "pet_frozen", "chill",       "stun",
  "locked",  "pet_stun",    "fear",   "pet_fear",   "prison",      "pet_prison",
  "petrify", "pet_petrify", "chaos",  "pet_chaos",  "restriction", "pet_restriction",
};

// Each of these has the countdown type Never, but the reverse doesn't hold: `poison_protection`,
// `power_up_battle`, `random_s16`, `self_reduce_hp`, `boss_enraged`, `boss_fury` and
// `labyrinth_rage` are Never too and are not listed. The list therefore can't be replaced by a
// test of the countdown type.
constexpr std::string_view kNoDuration[] = {
  "ultra_bleeding", "rampage", "isolate", "wider",   "clarify",  "botched",
  "wellness",       "unwell",  "evade",   "reflect", "holdback",
};

// The ids without an entry are `pet_parasite`, `pet_reduce_hp_cp`, `pet_peace` and
// `pet_reduce_cp`. `contains` still answers true for them, since a list never consults the tables,
// but a caller can't count on finding a name for every member.
constexpr std::string_view kNoTurnText[] = {
  "cp_burn",
  "snake_shadow",
  "meditation",
  "suffocate",
  "illuminated_chakra_mode",
  "regeneration",
  "sp_regen",
  "regenHP",
  "pet_regeneration",
  "parasite",
  "pet_parasite",
  "restoration",
  "pet_restoration",
  "reduce_hp_cp",
  "pet_reduce_hp_cp",
  "cosmic_flame",
  "burn",
  "flaming",
  "demonic_curse",
  "burning",
  "pet_burn",
  "fire_wall_burn",
  "reduce_hp",
  "reduceHP",
  "pet_reduce_hp",
  "poison",
  "pet_poison",
  "ultra_poison",
  "peace",
  "pet_peace",
  "reduce_cp",
  "reduceCP",
  "pet_reduce_cp",
  "reduce_ss",
  "blaze",
  "burningX",
  "frostbite",
  "covid",
  "azure_scorch",
  "soul_chain",
};

}  // namespace

// The returned views point at string literals, so they stay valid for the whole run and can be
// kept.
std::string_view countdownText(EffectCountdown type) {
  // There is no default label, so a compiler that checks switches over enums can warn when an
  // enumerator is added without a text here.
  switch (type) {
    case EffectCountdown::Immediately: return "immediately";
    case EffectCountdown::Never: return "never";
    case EffectCountdown::AfterAttack: break;
  }
  // Reached for AfterAttack and for any value outside the enumerators, so the function returns a
  // text on every path. It is the same type that `getEffectDeductType` gives an unknown id.
  return "after_attack";
}

// Builds a sparse record in which a missing key stands for false. `stun` yields four keys with
// `add_in_array` true, `poison` yields three, and `toxic_tooth` yields all five. The kind is not
// written, so a reader of the record has to ask `getEffectKind` with the id.
platform::Value EffectEntry::toValue() const {
  platform::Value v = platform::Value::object();
  v["effect"] = effect;
  v["effect_name"] = effect_name;
  v["duration_deduct"] = countdownText(duration_deduct);
  if (add_in_array) v["add_in_array"] = true;
  // The flag only says that the field exists; the value written is a plain 0.
  if (has_amount_change) v["amount_change"] = 0;
  return v;
}

namespace {

// The tables and lists, filled at compile time.
template <class T, const auto& Data>
const T& built() {
  // One constant exists for each pair of type and array. Being constexpr, it is ready before any
  // code runs, so calls from other static initialisers are fine. The object keeps a span into
  // `Data`, which works as a constant only because the arrays have static storage. Parentheses are
  // needed for the array to become a span through the explicit constructor. A list too long for
  // its slots reaches the `throw` in `IdSlots` during compilation and so stops the build.
  static constexpr T value(Data);
  // The static storage of `value` is what lets the accessors below hand out references that
  // outlive the call.
  return value;
}

}  // namespace

// 132 buffs need at least 264 slots, so the mask grows to 511 and all 512 are used; the 143
// debuffs need 286 and also end at 512. A table takes up to 256 entries, and the 257th fails to
// compile.
const EffectTable& Effects::all_buffs() { return built<EffectTable, kBuffs>(); }
const EffectTable& Effects::all_debuffs() { return built<EffectTable, kDebuffs>(); }
// Id lists have room for 128 members. These 76 need 152 slots and so use all 256, while the 18
// lock effects need 36 and use just 64.
const EffectIdList& Effects::immediately_affected_effects() { return built<EffectIdList, kInstant>(); }
const EffectIdList& Effects::lock_effects() { return built<EffectIdList, kLockEffects>(); }
const EffectIdList& Effects::dont_need_show_duration() { return built<EffectIdList, kNoDuration>(); }
const EffectIdList& Effects::dont_need_to_show() { return built<EffectIdList, kNoTurnText>(); }

// Shared by the three look-ups below, so they always agree on which entry an id means. The pointer
// leads into the constant arrays and must not be freed.
const EffectEntry* Effects::getBasicEffect(std::string_view id) {
  // A buff is settled by this first look-up; a debuff or an unknown id costs a second one. Because
  // no id is in both tables, the order affects only the cost. If an id were ever added to both,
  // the buff would hide the debuff here.
  if (const EffectEntry* e = all_buffs().find(id)) return e;
  return all_debuffs().find(id);
}

// An empty name and no name are different results: `debuff_clear_next_turn` returns an optional
// that holds an empty text, while an unknown id returns nullopt. Test the optional itself, not the
// length of the text.
std::optional<std::string_view> Effects::getEffectName(std::string_view id) {
  if (const EffectEntry* e = getBasicEffect(id)) return e->effect_name;
  return std::nullopt;
}

EffectCountdown Effects::getEffectDeductType(std::string_view id) {
  const EffectEntry* e = getBasicEffect(id);
  // An unknown id gets a usable type instead of an error. `peace` has an entry and gives
  // Immediately, whereas `pet_peace` has none and gives AfterAttack, because the prefix is not
  // stripped before the search.
  return e ? e->duration_deduct : EffectCountdown::AfterAttack;
}

EffectKind Effects::getEffectKind(std::string_view id) {
  const EffectEntry* e = getBasicEffect(id);
  // None is reserved for ids without an entry, since the builders only ever set Buff or Debuff. A
  // caller can therefore use it as a test for whether an id is in the catalogue.
  return e ? e->kind : EffectKind::None;
}

// Makes a new object on each call, so one unit's record can be changed while the constant entry
// stays as it is. Unlike `toValue`, it writes the same set of keys for every effect, so code that
// reads a copy needs no check for missing fields.
platform::Value Effects::copyEffect(const EffectEntry& e) {
  platform::Value v = platform::Value::object();
  v["effect"] = e.effect;
  v["effect_name"] = e.effect_name;
  v["duration_deduct"] = countdownText(e.duration_deduct);
  // Written even when false: a copy of `poison` has the key with false, where `toValue` would
  // leave it out.
  v["add_in_array"] = e.add_in_array;
  v["chaos_duration"] = 0;
  // `has_amount_change` is not consulted here, so a copy alone doesn't show whether the entry
  // carries the field.
  v["amount_change"] = 0;
  // Entries hold no number of turns, only how turns are counted, so the length of the effect has
  // to be set on the copy afterwards.
  v["duration"] = 0;
  v["calc_type"] = "percent";
  // The amounts start as numbers, not as absent keys. The caller fills in those its effect uses,
  // and the rest stay 0.
  for (const char* amount :
       { "amount", "amount_prc", "amount_hp", "amount_cp", "amount_protection", "amount_duration" })
    v[amount] = 0;
  v["reduce_type"] = "MAX";
  v["no_disperse"] = false;
  v["already_deducted"] = true;
  v["no_protect"] = false;
  return v;
}

}  // namespace dw
