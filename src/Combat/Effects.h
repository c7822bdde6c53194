#pragma once
// The effect catalogue: every buff and debuff a battle unit can carry, with the name players see, the countdown type
// by which the effect engine runs its turns down and, for the debuffs that can take a unit's turn away, the lock flag;
// beside it the fixed id lists the engine consults, the fixed questions it asks of an id, the names shown for
// records, the conversion of gear's passive trigger ids into the effects a weapon attack inflicts, and the rules
// that pick a floating text's clip and colour.
//
// What callers may rely on:
// - Everything here is compiled in and never changes while the program runs. Entries, tables, lists and the texts
//   they hand out live for the whole program, so views and pointers into them may be kept.
// - Look-ups may be made at any time, static initialisation included, and cost one hash look-up each.
// - Ids compare exactly, letter case included (`reduceHP` and `reduce_hp` are two entries).
// - No id stands in both tables. An id in neither has no name (callers show the id itself), kind None, and counts
//   down as "after_attack".
// - A name never identifies an effect ("Muddy" names both `muddy` and `decrease_purify_active`); only the id does.
// - The countdown type of a record is always its id's type here; a `duration_deduct` that a record carries itself is
//   for display only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/value/Value.h"

namespace dw {

// How an effect's turns run down at each of its unit's turn starts.
//   Immediately: an effect of N turns ticks at the unit's next N turn starts and stops being active at the countdown
//                of the N-th, before the unit acts (a stun of 1 turn costs exactly the next turn).
//   AfterAttack: stored with one turn more than given, so it holds through the unit's next N actions; removed at the
//                turn start where it stands at 1.
//   Never:       not counted down; it lasts until something removes it.
enum class EffectCountdown : uint8_t { Immediately, AfterAttack, Never };

// "immediately", "after_attack" or "never": the text that records carry in `duration_deduct`.
std::string_view countdownText(EffectCountdown type);

enum class EffectKind : uint8_t { None, Buff, Debuff };

struct EffectEntry {
  std::string_view effect;       // the id
  std::string_view effect_name;  // shown on floating texts, tooltip rows and debug pills; may be empty
  EffectCountdown duration_deduct;
  EffectKind kind;
  // The lock flag: the record takes part in the turn state made at turn start. Only debuffs carry the field, and
  // where they carry it it is true; false here means the entry has no such field.
  bool add_in_array;
  // Only `toxic_tooth` carries an `amount_change` (of 0).
  bool has_amount_change;

  // The entry as a record: `effect`, `effect_name`, `duration_deduct`, and `add_in_array` and `amount_change` where
  // the entry carries them.
  platform::Value toValue() const;
};

// One table, in catalogue order.
class EffectTable {
 public:
  explicit EffectTable(std::span<const EffectEntry> entries);
  const EffectEntry* find(std::string_view id) const;
  bool contains(std::string_view id) const { return find(id) != nullptr; }
  size_t size() const { return m_entries.size(); }
  std::span<const EffectEntry> entries() const { return m_entries; }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

 private:
  std::span<const EffectEntry> m_entries;
  std::unordered_map<std::string_view, const EffectEntry*> m_index;
};

// A fixed ordered list of ids; membership is what the engine asks.
class EffectIdList {
 public:
  explicit EffectIdList(std::span<const std::string_view> ids);
  bool contains(std::string_view id) const;
  size_t size() const { return m_ids.size(); }
  std::span<const std::string_view> ids() const { return m_ids; }
  auto begin() const { return m_ids.begin(); }
  auto end() const { return m_ids.end(); }

 private:
  std::span<const std::string_view> m_ids;
  std::unordered_set<std::string_view> m_members;
};

class Effects {
 public:
  // The 132 buffs and the 143 debuffs.
  static const EffectTable& all_buffs();
  static const EffectTable& all_debuffs();

  // Instant effects (76 ids, 11 of them also catalogue entries): applied once, at once, never stored as a record.
  static const EffectIdList& immediately_affected_effects();
  // Lock effects (18 debuffs): a unit holding an active record of one of them is locked and cannot copy a skill.
  static const EffectIdList& lock_effects();
  // Shown without a turn count (11 ids): the turn-start text is the name alone; tooltips carry no turns.
  static const EffectIdList& dont_need_show_duration();
  // No name-and-turns text at turn start (40 ids, 4 of them without an entry); their per-turn changes still show.
  static const EffectIdList& dont_need_to_show();

  // The entry's name, from the buffs first; none for an id in neither table.
  static std::optional<std::string_view> getEffectName(std::string_view id);
  // The entry itself, buffs first; nullptr for an id in neither table.
  static const EffectEntry* getBasicEffect(std::string_view id);
  // The id's countdown type; AfterAttack for an id in neither table.
  static EffectCountdown getEffectDeductType(std::string_view id);
  // Which table holds the id; None for neither.
  static EffectKind getEffectKind(std::string_view id);

  // A new blank per-unit copy of an entry: `effect`, `effect_name`, `duration_deduct` from the entry, `add_in_array`
  // from the entry (else false), `chaos_duration` 0, every amount 0 (`amount_change` too), `duration` 0, `calc_type`
  // "percent", `reduce_type` "MAX", `no_disperse` false, `already_deducted` true, `no_protect` false.
  static platform::Value copyEffect(const EffectEntry& entry);

  // --- classification -------------------------------------------------------------------------------------------
  // Fixed questions about an id; each answers true for the listed members only (ids compared exactly).
  // Turn-start ticks:
  static bool doesEffectDecreaseHealth(std::string_view id);  // HP loss (`inquisitor`, a buff, is one)
  static bool doesEffectIncreaseHealth(std::string_view id);  // HP gain
  static bool doesEffectDecreaseCP(std::string_view id);      // CP loss
  static bool doesEffectIncreaseCP(std::string_view id);      // CP gain
  static bool doesEffectDecreaseSP(std::string_view id);      // SP loss; also cuts maximum SP when added
  static bool doesEffectIncreaseSP(std::string_view id);      // SP gain
  // Maximum changes when the effect is added:
  static bool doesEffectIncreaseMaxHealth(std::string_view id);
  static bool doesEffectIncreaseMaxCP(std::string_view id);
  static bool doesEffectIncreaseMaxSP(std::string_view id);  // false for every id
  static bool doesEffectDecreaseMaxCP(std::string_view id);
  static bool doesEffectDecreaseMaxHP(std::string_view id);
  // The buff replaces the battle background while it lasts.
  static bool doesEffectChangeBackground(std::string_view id);
  // Turn-skipping effects: the turn state "stun"; "stun" itself is a member, so the state can be asked too.
  static bool doesEffectSkipTurns(std::string_view id);
  static bool doesEffectLowerReactiveForceChance(std::string_view id);
  // Purify leaves these debuffs in place and disperse these buffs; a record with `no_disperse` true is protected
  // whatever these answer, which is for the caller to check.
  static bool doesEffectCannotPurified(std::string_view id);
  static bool doesEffectCannotDisperse(std::string_view id);
  // Further questions of the same kind.
  static bool doesEffectDecreaseHealthAndCP(std::string_view id);
  static bool doesEffectInstantReduceCP(std::string_view id);
  static bool doesEffectIncreaseHealthAndCP(std::string_view id);  // false for every id
  static bool doesEffectIncreaseMaxHealthAndCP(std::string_view id);
  static bool doesEffectIncreaseCPForWholeTeam(std::string_view id);
  static bool doesEffectDrainHP(std::string_view id);
  static bool doesEffectLowerAgility(std::string_view id);
  static bool doesEffectInstantSkipTurns(std::string_view id);
  static bool isResistingDebuff(std::string_view id);
  static bool doesEffectSkipTurnsForFirstTime(std::string_view id);

  // --- display names ----------------------------------------------------------------------------------------------
  // The name to show for an effect record whose catalogue or record name is given: a missing record or an empty
  // name comes back unchanged; else the id's rename, then the record's non-empty `display_name` over it, then
  // " (Pet)" after it for an id beginning "pet_".
  static std::string displayNameFor(const platform::Value* record, std::string_view name);
  // "+ Add Cooldown" for `add_cooldown`, "Virus" for `covid`, "Debuff Clear" for `debuff_clear_next_turn`; none
  // for every other id.
  static std::optional<std::string_view> renamedFor(std::string_view id);

  // --- gear triggers --------------------------------------------------------------------------------------------
  // Weapon trigger id to active effect id (23 rows).
  static std::span<const std::pair<std::string_view, std::string_view>> WEAPON_EFFECT_ALIASES();
  // Whether a gear row of this id fires on a weapon attack: a weapon alias or one of the on-attack triggers.
  static bool doesEffectGoesToActiveAfterPassive(std::string_view id);
  // The active effect a passive trigger id inflicts: its weapon alias, else its passive-to-active row, else the id.
  static std::string convertPassiveToActiveEffect(std::string_view id);

  // --- floating texts -------------------------------------------------------------------------------------------
  // The two text clip classes of the battle art, each with a text child "txt".
  static constexpr std::string_view HEALING_CLIP = "healing";
  static constexpr std::string_view DAMAGE_CLIP = "damagedeal";
  static constexpr uint32_t BUFF_TEXT_COLOR = 0x00FF00;
  static constexpr uint32_t DEBUFF_TEXT_COLOR = 0xFF0000;
  // Words that, followed by a blank and an amount, make a text show as a heal ("HealMC 120").
  static std::span<const std::string_view> using_heal_mc_effects();
  // Texts coloured as buffs and as debuffs, compared once blanks, "!" and digits are taken out.
  static std::span<const std::string_view> buffEffectArray();
  static std::span<const std::string_view> debuffEffectArray();
  // HEALING_CLIP when a blank-separated word of the text is a heal marker word, else DAMAGE_CLIP.
  static std::string_view getMcModel(std::string_view text);
  // The first blank-separated word that reads as a number (an empty word, from two blanks in a row, reads as 0);
  // "0" when none does.
  static std::string getNumberFromText(std::string_view text);
  // Every catalogue name without its blanks, alone and followed by "+" (buffs) or "-" (debuffs).
  static const std::unordered_set<std::string>& getAllBuffsEffectNames();
  static const std::unordered_set<std::string>& getAllDebuffsEffectNames();
  // The colour a floating text takes, or none where it keeps its own. The key is the text without white space,
  // "!" and digits: green for a buff name, a buff text, or a buff name before the key's first "+"; otherwise red
  // for a debuff name or a debuff text. The buff `debuff_clear_next_turn` has an empty name, so a bare amount and
  // any key beginning with "+" turn green.
  static std::optional<uint32_t> textColorFor(std::string_view text);
};

}  // namespace dw
