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
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  std::string_view effect;  // the id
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

// The ids' hash for the fixed tables below: the same figure at compile time, where the tables are filled, and at
// run time, where they are asked. Eight bytes at a time, so an id of twenty letters costs three steps.
constexpr uint64_t idHash(std::string_view id) {
  auto word = [&](size_t at, size_t count) {
    uint64_t w = 0;
    if (!std::is_constant_evaluated() && count == 8 && std::endian::native == std::endian::little) {
      std::memcpy(&w, id.data() + at, 8);  // the same word as the byte by byte reading below
      return w;
    }
    for (size_t i = 0; i < count; ++i) w |= uint64_t(static_cast<unsigned char>(id[at + i])) << (8 * i);
    return w;
  };
  auto mix = [](uint64_t h, uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  };
  uint64_t h = id.size();
  if (id.size() < 8) return mix(h, word(0, id.size()));
  for (size_t at = 0; at + 8 < id.size(); at += 8) h = mix(h, word(at, 8));
  return mix(h, word(id.size() - 8, 8));  // the last eight bytes, overlapping the step before where they must
}

// Open-addressed slots over a fixed sequence of ids, filled when it is made (at compile time for the catalogue's
// own data): a slot holds an id's position plus one, 0 is empty. At most half the slots are used, so a look-up
// reads one slot or two and compares at most the ids that share them.
template <class Slot, size_t Slots>
class IdSlots {
 public:
  template <class IdAt>
  constexpr IdSlots(size_t count, IdAt idAt) {
    if (count > Slots / 2 || count >= size_t(Slot(~Slot(0)))) throw "IdSlots: too many ids for the room";
    while (m_mask + 1 < 2 * count) m_mask = m_mask * 2 + 1;
    for (size_t i = 0; i < count; ++i) {
      const std::string_view id = idAt(i);
      size_t at = idHash(id) & m_mask;
      while (m_slots[at] != 0) {
        if (idAt(m_slots[at] - 1) == id) break;  // a repeated id keeps its first position
        at = (at + 1) & m_mask;
      }
      if (m_slots[at] == 0) m_slots[at] = static_cast<Slot>(i + 1);
    }
  }

  // The position of the id, or -1.
  template <class IdAt>
  constexpr std::ptrdiff_t find(std::string_view id, IdAt idAt) const {
    for (size_t at = idHash(id) & m_mask;; at = (at + 1) & m_mask) {
      const Slot slot = m_slots[at];
      if (slot == 0) return -1;
      if (idAt(slot - 1) == id) return slot - 1;
    }
  }

 private:
  Slot m_slots[Slots] = {};
  size_t m_mask = 1;
};

// One table, in catalogue order.
class EffectTable {
 public:
  constexpr explicit EffectTable(std::span<const EffectEntry> entries)
      : m_entries(entries), m_index(entries.size(), [entries](size_t i) { return entries[i].effect; }) {}
  constexpr const EffectEntry* find(std::string_view id) const {
    const std::ptrdiff_t at = m_index.find(id, [this](size_t i) { return m_entries[i].effect; });
    return at < 0 ? nullptr : &m_entries[static_cast<size_t>(at)];
  }
  constexpr bool contains(std::string_view id) const { return find(id) != nullptr; }
  constexpr size_t size() const { return m_entries.size(); }
  constexpr std::span<const EffectEntry> entries() const { return m_entries; }
  constexpr auto begin() const { return m_entries.begin(); }
  constexpr auto end() const { return m_entries.end(); }

 private:
  std::span<const EffectEntry> m_entries;
  IdSlots<uint16_t, 512> m_index;
};

// A fixed ordered list of ids; membership is what the engine asks. Made from constant data it is filled at compile
// time and costs nothing at run time but its look-ups.
class EffectIdList {
 public:
  constexpr explicit EffectIdList(std::span<const std::string_view> ids)
      : m_ids(ids), m_members(ids.size(), [ids](size_t i) { return ids[i]; }) {}
  constexpr bool contains(std::string_view id) const {
    return m_members.find(id, [this](size_t i) { return m_ids[i]; }) >= 0;
  }
  constexpr size_t size() const { return m_ids.size(); }
  constexpr std::span<const std::string_view> ids() const { return m_ids; }
  constexpr auto begin() const { return m_ids.begin(); }
  constexpr auto end() const { return m_ids.end(); }

 private:
  std::span<const std::string_view> m_ids;
  IdSlots<uint8_t, 256> m_members;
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
  static bool doesEffectDecreaseCP(std::string_view id);  // CP loss
  static bool doesEffectIncreaseCP(std::string_view id);  // CP gain
  static bool doesEffectDecreaseSP(std::string_view id);  // SP loss; also cuts maximum SP when added
  static bool doesEffectIncreaseSP(std::string_view id);  // SP gain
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
