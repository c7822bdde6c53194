/*
 * Pins down the catalogue of battle effects: two tables, one of buffs and one of debuffs, that
 * give an id its kind, countdown, name and flags, and several fixed id lists that answer
 * membership only. The tests compare exact counts and sets, so adding, moving or retyping an entry
 * means changing the figures here too. Lookups are exact and case-sensitive, and an unknown id
 * gets defaults instead of an error. The last tests check that id lists built at compile time
 * answer alike at run time, and what a blank effect record contains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "Combat/Effects.h"

namespace dw {
namespace {

using platform::Value;
// One-letter names for the countdowns keep the tables of cases below readable.
constexpr EffectCountdown I = EffectCountdown::Immediately;
constexpr EffectCountdown A = EffectCountdown::AfterAttack;
constexpr EffectCountdown N = EffectCountdown::Never;

// Walks both tables with one shared set of seen ids, so an id may not appear twice in a table nor
// once in each.
TEST(EffectCatalogue, TablesHoldEveryEffectOnceByKindAndCountdown) {
  std::map<std::pair<EffectKind, EffectCountdown>, int> counts;
  std::set<std::string_view> seen;
  for (const EffectTable* table : { &Effects::all_buffs(), &Effects::all_debuffs() }) {
    for (const EffectEntry& e : *table) {
      SCOPED_TRACE(std::string(e.effect));
      EXPECT_TRUE(seen.insert(e.effect).second) << "listed twice";
      // Compares addresses, not contents: the lookup has to lead back to this very entry.
      EXPECT_EQ(table->find(e.effect), &e);
      ++counts[{ e.kind, e.duration_deduct }];
    }
  }
  // The totals agree with the breakdown below: 25 + 99 + 8 buffs make 132, and 59 + 74 + 10
  // debuffs make 143.
  EXPECT_EQ(Effects::all_buffs().size(), 132u);
  EXPECT_EQ(Effects::all_debuffs().size(), 143u);
  const std::map<std::pair<EffectKind, EffectCountdown>, int> expected = {
    { { EffectKind::Buff, I }, 25 },   { { EffectKind::Buff, A }, 99 },   { { EffectKind::Buff, N }, 8 },
    { { EffectKind::Debuff, I }, 59 }, { { EffectKind::Debuff, A }, 74 }, { { EffectKind::Debuff, N }, 10 },
  };
  // Comparing whole maps also catches a pairing that should not exist, such as an entry of kind
  // None, because it would add a key.
  EXPECT_EQ(counts, expected);
}

// Asks every lookup about the same id and checks that the answers agree. An id outside the
// catalogue has kind None, counts down after the attack, and has neither a name nor an entry.
TEST(EffectCatalogue, LookupsByIdGiveKindCountdownAndName) {
  struct Case {
    const char* id;
    EffectKind kind;
    EffectCountdown countdown;
    const char* name;  // nullptr: no name
  };
  // Names are not unique: "muddy" and "decrease_purify_active" are both shown as "Muddy", and
  // three ids share "Reduce HP". An effect can therefore be identified by its id but not by its
  // name.
  const Case cases[] = {
    { "burn", EffectKind::Debuff, I, "Burn" },
    { "pet_burn", EffectKind::Debuff, I, "Burn" },
    { "rampage", EffectKind::Buff, N, "Rampage" },
    { "inflict_burn", EffectKind::None, A, nullptr },  // unknown ids count down after the attack
    { "Stun", EffectKind::None, A, nullptr },  // letter case matters
    { "stun", EffectKind::Debuff, I, "Stun" },
    { "debuff_clear_next_turn", EffectKind::Buff, I, "" },
    { "add_cooldown", EffectKind::Debuff, A, "add_cooldown" },
    { "oil", EffectKind::Debuff, A, "oil" },
    { "confinement", EffectKind::Debuff, A, "Conefinement" },
    { "muddy", EffectKind::Debuff, I, "Muddy" },
    { "decrease_purify_active", EffectKind::Debuff, A, "Muddy" },
    { "reduce_hp", EffectKind::Debuff, I, "Reduce HP" },
    { "reduceHP", EffectKind::Debuff, I, "Reduce HP" },
    { "self_reduce_hp", EffectKind::Debuff, N, "Reduce HP" },
    { "toad_attention", EffectKind::Buff, A, "Toad Spirit: Attention" },
    { "liquidation_armor", EffectKind::Buff, A, "Saiken Cloak" },
    { "power_up_battle", EffectKind::Buff, N, "Strengthen" },
    { "strengthen", EffectKind::Buff, A, "Strengthen" },
    { "cp_cost", EffectKind::Debuff, A, "+ CP Consumption" },
    { "holdback", EffectKind::Debuff, N, "Holdback" },
    { "meridian_seal", EffectKind::Debuff, A, "Meridian Seal" },
    { "bleeding_protection", EffectKind::Buff, A, "Bleeding Protection" },
    { "snake_shadow", EffectKind::Debuff, A, "Snake Shadow" },
    // instant effects that are entries too: named and typed, though never stored as records
    { "purify", EffectKind::Buff, I, "Purify" },
    { "disperse", EffectKind::Debuff, I, "Disperse" },
    { "shield", EffectKind::Buff, I, "Shield" },
    { "oblivion", EffectKind::Debuff, A, "Oblivion" },
    { "", EffectKind::None, A, nullptr },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Effects::getEffectKind(c.id), c.kind);
    EXPECT_EQ(Effects::getEffectDeductType(c.id), c.countdown);
    // The optional separates two cases: "debuff_clear_next_turn" is a known effect with an empty
    // name, while "Stun" is unknown and has no name at all.
    const auto name = Effects::getEffectName(c.id);
    // An assertion that ends the test, because the next line reads the optional and must not do so
    // when it is empty.
    ASSERT_EQ(name.has_value(), c.name != nullptr);
    if (c.name) { EXPECT_EQ(*name, c.name); }
    const EffectEntry* entry = Effects::getBasicEffect(c.id);
    ASSERT_EQ(entry != nullptr, c.kind != EffectKind::None);
    if (entry) { EXPECT_EQ(entry->effect, c.id); }
  }
  // These texts are what the JSON form of an effect carries as duration_deduct, as the last test
  // shows.
  EXPECT_EQ(countdownText(I), "immediately");
  EXPECT_EQ(countdownText(A), "after_attack");
  EXPECT_EQ(countdownText(N), "never");
}

// Checks the flag in both directions: each of the 24 ids listed must carry it, and no other entry
// in either table may.
TEST(EffectCatalogue, LockFlagOnExactlyTheTurnTakingDebuffs) {
  const std::set<std::string_view> flagged = { "time_stop",  "toxic_tooth", "chaos",           "pet_chaos",
                                               "tease",      "stun",        "pet_stun",        "locked",
                                               "skip_turn",  "sleep",       "pet_sleep",       "fear",
                                               "pet_fear",   "restriction", "pet_restriction", "prison",
                                               "pet_prison", "barrier",     "frozen",          "pet_frozen",
                                               "chill",      "petrify",     "pet_petrify",     "meridian_seal" };
  for (const EffectTable* table : { &Effects::all_buffs(), &Effects::all_debuffs() }) {
    for (const EffectEntry& e : *table) {
      SCOPED_TRACE(std::string(e.effect));
      EXPECT_EQ(e.add_in_array, flagged.contains(e.effect));
      EXPECT_EQ(e.has_amount_change, e.effect == "toxic_tooth");
    }
  }
  // The loop above sees only ids that are in the tables. This one catches a listed id that is
  // missing from them, or that has become a buff.
  for (std::string_view id : flagged) EXPECT_EQ(Effects::getEffectKind(id), EffectKind::Debuff) << id;
}

// Samples each list with ids that belong and ids that must not, several of them close to a member:
// "lock" is an instant effect but "locked" is not, and "pet_drain_hpcp" differs from its member
// only in letter case.
TEST(EffectCatalogue, FixedListsAnswerMembership) {
  struct Case {
    const EffectIdList& list;
    const char* name;
    size_t size;
    std::vector<const char*> members;
    std::vector<const char*> others;
  };
  const Case cases[] = {
    { Effects::immediately_affected_effects(),
      "instant",
      76,
      { "increase_buff_duration", "sensation", "shield", "purify", "disperse", "add_cooldown", "torment_spirits",
        "pet_drain_HpCp", "lock" },
      { "stun", "burn", "locked", "pet_drain_hpcp" } },
    { Effects::lock_effects(),
      "lock",
      18,
      { "sleep", "pet_restriction", "chill", "locked" },
      { "time_stop", "barrier", "tease", "skip_turn", "meridian_seal" } },
    { Effects::dont_need_show_duration(),
      "no duration",
      11,
      { "ultra_bleeding", "holdback", "reflect" },
      { "rampage_", "burn" } },
    { Effects::dont_need_to_show(),
      "no turn text",
      40,
      { "cp_burn", "pet_parasite", "soul_chain", "burningX" },
      { "bleeding", "stun" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.list.size(), c.size);
    // A list's size counts repeated ids as well, so the right size alone would not rule out a
    // duplicate. The set does.
    std::set<std::string_view> distinct(c.list.begin(), c.list.end());
    EXPECT_EQ(distinct.size(), c.size);
    for (const char* id : c.members) EXPECT_TRUE(c.list.contains(id)) << id;
    for (const char* id : c.others) EXPECT_FALSE(c.list.contains(id)) << id;
  }
  // Every lock effect is a flagged debuff; the instant list and the turn-text list reach outside the catalogue.
  for (std::string_view id : Effects::lock_effects()) {
    // The lock list is narrower than the flag: 18 ids against 24. "time_stop" and "barrier", for
    // example, are flagged but are not lock effects.
    const EffectEntry* e = Effects::getBasicEffect(id);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_TRUE(e->add_in_array) << id;
  }
  // Keeps the ids of a list that the catalogue also knows, so the overlap can be compared as a
  // set, whatever the order of the list.
  auto inCatalogue = [](const EffectIdList& list) {
    std::set<std::string_view> ids;
    for (std::string_view id : list)
      if (Effects::getBasicEffect(id)) ids.insert(id);
    return ids;
  };
  // Only 11 of the 76 instant ids are catalogue entries, so code that takes an id from this list
  // cannot count on getBasicEffect finding it.
  EXPECT_EQ(inCatalogue(Effects::immediately_affected_effects()),
            (std::set<std::string_view> { "shield", "senju_mark", "pet_ocean_atmosphere", "debuff_clear", "purify",
                                          "rapid_cooldown", "reduce_cd", "pet_reduce_cd", "disperse", "oblivion",
                                          "add_cooldown" }));
  // 36 of the 40 ids are entries; the other four are known to the list alone.
  EXPECT_EQ(inCatalogue(Effects::dont_need_to_show()).size(), 36u);
}

// Lists of constant ids are filled by the compiler and asked at run time: both must read an id alike, whatever its
// length against the eight-byte steps of the hash, and near misses (a letter more or less, another last letter, a
// repeat) must stay apart.
constexpr std::string_view kNearMisses[] = {
  "",
  "a",
  "abcdefg",
  "abcdefgh",
  "abcdefgi",
  "abcdefghi",
  "abcdefgh_",
  "burn",
  "pet_burn",
  "pet_burn_",
  "abcdefghijklmnop",
  "abcdefghijklmnoq",
  "abcdefghijklmnopq",
  "illuminated_chakra_mode",
  "illuminated_chakra_modE",
  "burn",
};
// Being constexpr, the list and its hashes are worked out by the compiler, while the test below
// asks it with strings made at run time.
constexpr EffectIdList kNearMissList(kNearMisses);
// Proves that lookup works during compilation as well: a broken compile-time path stops the build
// instead of failing a test. The id refused differs from two members only in its last letter.
static_assert(kNearMissList.contains("abcdefgh") && !kNearMissList.contains("abcdefgj"));

// If the two ways of hashing read an id differently, a member would be looked for in the wrong
// place and reported missing, though the list holds it.
TEST(EffectCatalogue, ConstantListsAnswerAtRunTimeAsTheCompilerFilledThem) {
  for (std::string_view id : kNearMisses) {
    const std::string asked(id);  // made at run time, read through the run-time hash
    EXPECT_TRUE(kNearMissList.contains(asked)) << asked;
    // Three near misses for each id: one letter longer, the first letter dropped, and the last
    // letter replaced. The empty id has no letter to drop or replace, so it gets one-letter
    // strings instead.
    for (const std::string& other : { asked + "x", asked.empty() ? std::string("x") : asked.substr(1),
                                      asked.empty() ? std::string("?") : asked.substr(0, asked.size() - 1) + "?" }) {
      // A variant can itself be a member: "a" without its first letter is the empty id, which is
      // in the list. Such variants are skipped, as refusing them would be wrong.
      if (std::find(std::begin(kNearMisses), std::end(kNearMisses), other) == std::end(kNearMisses)) {
        EXPECT_FALSE(kNearMissList.contains(other)) << other;
      }
    }
  }
  EXPECT_EQ(kNearMissList.size(), std::size(kNearMisses));  // the repeat stays in the list, asked as one id
}

// Compares the two JSON forms of an entry. copyEffect writes a full record with each field
// present, whereas toValue writes only what the entry itself states.
TEST(EffectCatalogue, BlankCopiesTakeIdNameAndFlagsOnly) {
  struct Case {
    const char* id;
    const char* copy;  // JSON
  };
  // One entry with flags and one without. Apart from id, name, countdown and add_in_array the two
  // copies are identical: duration and amounts are 0, already_deducted is true, and amount_change
  // is present even for "strengthen", which lacks that flag.
  const Case cases[] = {
    { "toxic_tooth",
      R"({"effect":"toxic_tooth","effect_name":"Toxic Tooth","duration_deduct":"immediately","add_in_array":true,
           "chaos_duration":0,"amount_change":0,"duration":0,"calc_type":"percent","amount":0,"amount_prc":0,
           "amount_hp":0,"amount_cp":0,"amount_protection":0,"amount_duration":0,"reduce_type":"MAX",
           "no_disperse":false,"already_deducted":true,"no_protect":false})" },
    { "strengthen",
      R"({"effect":"strengthen","effect_name":"Strengthen","duration_deduct":"after_attack","add_in_array":false,
           "chaos_duration":0,"amount_change":0,"duration":0,"calc_type":"percent","amount":0,"amount_prc":0,
           "amount_hp":0,"amount_cp":0,"amount_protection":0,"amount_duration":0,"reduce_type":"MAX",
           "no_disperse":false,"already_deducted":true,"no_protect":false})" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const EffectEntry* e = Effects::getBasicEffect(c.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Effects::copyEffect(*e), Value::parse(c.copy));
  }
  // Here the flags decide which keys exist: both are set for "toxic_tooth", so add_in_array and
  // amount_change appear.
  EXPECT_EQ(Effects::getBasicEffect("toxic_tooth")->toValue(),
            Value::parse(R"({"effect":"toxic_tooth","effect_name":"Toxic Tooth","duration_deduct":"immediately",
                            "add_in_array":true,"amount_change":0})"));
  // With neither flag set, both keys are left out instead of being written as false or 0, so a
  // reader of this form must expect them to be missing.
  EXPECT_EQ(Effects::getBasicEffect("burn")->toValue(),
            Value::parse(R"({"effect":"burn","effect_name":"Burn","duration_deduct":"immediately"})"));
}

}  // namespace
}  // namespace dw
